#pragma once
// The scene object that owns one UI movie: it plays and stops the movie by counted requests, hands it
// the controllers every frame, turns level events into script calls, answers the movie's commands and
// reports the movie's end to its dispatcher. It is a widget: the UI manager sets it up, resets,
// updates and exits it with the scene's other widgets.

#include "Engine/Game/zUI.h"
#include "Engine/Schema/UIWidget.h"
#include "Source/Engine/World/ScaleformOGAsset.h"

#include <cstdint>

namespace xRumble {
class emitterBase;
}
namespace World {
class ScaleformBlobEntity;
}

/// Type index of UI movie objects.
constexpr uint32_t kScaleformTypeIndex = 198;

/// What a movie is for, as its record says.
enum MovieType : uint32_t {
    MovieTypeNormal = 0,
    MovieTypePointers = 1,
    MovieTypeSystem = 2,
    MovieTypeLoadScreen = 3,
    MovieTypePause = 4,
};

/// Events the movie object takes or sends.
constexpr unsigned int kScaleformEventPlay = 0x0ACC48B8;
constexpr unsigned int kScaleformEventStop = 0x0B3550F2;
constexpr unsigned int kScaleformEventPause = 0x85151A66;
constexpr unsigned int kScaleformEventUnpause = 0x26B1D67D;
constexpr unsigned int kScaleformEventResetButton = 0x5A138445;
constexpr unsigned int kScaleformEventEnablePause = 0x5D13683F;
constexpr unsigned int kScaleformEventDisablePause = 0x48DE9A7E;
constexpr unsigned int kScaleformEventEnablePointers = 0xCB5A45D5;
constexpr unsigned int kScaleformEventDisablePointers = 0x59DCA4FA;
constexpr unsigned int kScaleformEventHidePointers = 0x31D838EC;
constexpr unsigned int kScaleformEventSignInChanged = 0xB91F39D5;
constexpr unsigned int kScaleformEventSaveDone = 0x715338DA;
constexpr unsigned int kScaleformEventSaveFailed = 0xC46D20ED;
constexpr unsigned int kScaleformEventSaveDisabled = 0x3FECFE14;
constexpr unsigned int kScaleformEventSlotsRefreshed = 0x611F16F2;
constexpr unsigned int kScaleformEventGuideClosed = 0x80AEA888;
constexpr unsigned int kScaleformEventClearInput = 0x8E652991;
constexpr unsigned int kScaleformEventUIVisible = 0x27858BA2;
constexpr unsigned int kScaleformEventUIInvisible = 0xAE72E9E5;

/// A pad-mask bit that stands for the UI manager's active pads.
constexpr unsigned int kScaleformUseActivePads = 0x80;
/// The pointer position that hides a port's cursor.
constexpr float kScaleformOffScreen = -10.0f;
/// The front-end menu's scene, where returning to the title and quitting lead.
constexpr char kScaleformMenuScenePath[] = "MNUS";
/// Bytes kept of a sound name sent to the named sounds.
constexpr int kScaleformSoundNameBytes = 64;

class zScaleform : public ::zUI, public World::ScaleformOGAsset {
public:
    enum eScaleformStatus : uint32_t { eStatus_Stopped = 0, eStatus_Paused = 1, eStatus_Playing = 2 };

    // Scene life, as a widget.
    void DoInit() override;
    void DoSetup() override;
    /// The widget's reset, then visible again.
    void DoReset() override;
    /// The movie's own frame: no widget input or motion runs.
    void DoUpdate(float dt) override;
    void DoExit() override;
    /// The movie's events, then the widget's handling of every event.
    void DoHandleEvent(xBase* from, unsigned int toEvent, Zozu::EventAny* params) override;
    /// The record's id: what the UI manager sorts equal depths by.
    uint64_t GetSortKey() const override;
    /// Nothing: the movie layer draws the movie.
    void DoRender() const override {}

    // Movie control.
    /// Asks for the movie; false when the request waits for the previous view to go.
    bool Play();
    /// Releases one request; the last one stops the movie. A release without a request is ignored.
    void Stop();
    /// The coordinator holds no view for this object (always so without a movie asset).
    bool IsStopped();
    /// Hands the movie the buttons of its pads and the pointers of its ports.
    void ReadInput(bool initState);
    /// The next front-end menu is a first boot again.
    static void SetFirstBoot();
    /// Pauses or resumes the current scene's pause-screen movies while a console message shows.
    static void PauseMoviesForTRC(bool pause);

    // What the movie layer calls.
    void sendEvent(void* view, const char* command, const char* args) override;
    void externalInterface(GFxValue* result, void* view, const char* methodName, const GFxValue* args, unsigned int argCount) override;
    Graphics::Rect2D refreshViewport() override;
    void stopMovie() override;
    void movieStopped() override;
    int getDisplayLayer() override;
    uint32_t traceId() const override { return static_cast<uint32_t>(id); }

    /// The record, or an all-zero one for an object made without a record.
    const Zozu::zScaleformAsset& Record() const;

    unsigned int curPads = 0;
    unsigned int curPointers = 0;
    World::ScaleformBlobEntity* ngScaleform = nullptr;
    const Zozu::xBaseAsset* dispatcher = nullptr;
    xBase* soundArray = nullptr;
    xRumble::emitterBase* rumbleEmitter = nullptr;
    zScaleform* pointers = nullptr;
    unsigned int playerPort = 0;
    unsigned int stoppedMovieCounter = 0;
    bool moviePlaying = false;
    eScaleformStatus status = eStatus_Stopped;
    int playRefCount = 0;
    int pointerActiveLastFrame = 0;
    bool deferPlayMovie = false;
    bool disableGameRendering = false;
    zScaleform* quadMovies[4] = {};
    zScaleform* parentMovie = nullptr;
    bool enableCheatEntry = false;
    char soundName[kScaleformSoundNameBytes] = {}; ///< the last sound name sent, as the event's parameter
};

namespace zScaleformNS {
/// The front-end menu shows its first-boot screens; cleared by the commands that start a game.
extern bool firstBoot;
/// Every event of a movie object goes through its DoHandleEvent.
void ScaleformEventWrapper(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params);
} // namespace zScaleformNS

/// Initialises an existing object from its record (null: an object without a record).
void zScaleform_Init(zScaleform* object, const Zozu::zScaleformAsset* asset);
