#pragma once
// The in-level cinematic: plays an engine cinematic (animated models and a camera track) in the running
// scene with the game frozen, the letterbox in, input off and the master sound paused, while two PID
// controllers keep the picture's and the game's time in step with its soundtrack. Each cinematic
// seen becomes skippable; the table of seen cinematics is saved with the game.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zPIDController.h"
#include "Engine/Game/zSoundAsset.h"
#include "Engine/Schema/EventAny.h"
#include "Source/Engine/World/CinematicBlobEntity.h"

#include <cstdint>

class xSerial;
class xScreenFade;
struct zCinematicSyncTable;

namespace Zozu {
struct zCinematicAsset;

/// The cinematic-done event's parameter record: whether the end came from a reset.
struct EventNotifyCinematicDone : EventAny {
    uint8_t shouldReset = 0;
    uint8_t pad[3] = {};
};
static_assert(sizeof(EventNotifyCinematicDone) == 4);
} // namespace Zozu

/// Sent to a cinematic and to whoever started it when it has ended or could not start.
constexpr unsigned int kEventCinematicDone = 0x1F8336DF;
/// The events a cinematic takes.
constexpr unsigned int kEventCinematicPlay = 0x0ACC48B8;
constexpr unsigned int kEventCinematicPause = 0x85151A66;
/// Type index of in-level cinematics.
constexpr uint32_t kCinematicTypeIndex = 98;
/// Entries of the seen-cinematic table.
constexpr int kCineSkipEntries = 64;
/// Frames between restarts of a soundtrack that has started but does not sound yet.
constexpr int kCinematicSoundWaitFrames = 10;

/// The ids of the cinematics seen since the scene began or a save was loaded; 0 marks an empty entry.
extern uint64_t gCineSkipTable[kCineSkipEntries];

enum eCinematicStatus : int32_t {
    eStatus_Stopped = 0,
    eStatus_Started_WaitingOnSound = 1,
    eStatus_Started_PlayingNoSound = 2,
    eStatus_Started_Playing = 3,
};

class zCinematic : public World::xOGEntity, public World::IHackCinematicCallbackSink {
public:
    /// A cinematic still current ends as if stopped (done events included); its soundtrack goes.
    ~zCinematic() override;
    void Init(const Zozu::zCinematicAsset* record);
    /// Finds the engine cinematic; one whose clip table cannot be read is refused with a report and
    /// the object stays without one (a play then only answers with the done event).
    void Setup();
    void Reset();
    /// Starts the cinematic for `from` (told when it ends); answers at once with the done event when
    /// it cannot start.
    void Play(xBase* from);
    void Pause();
    /// Resumes the engine cinematic of the current cinematic.
    void Unpause();
    void Stop();
    /// Takes the letterbox away at once.
    void StopPostponed();
    /// One frame of the current cinematic: the soundtrack's start, the picture's time and its sync.
    void Timestep(float dt);
    void HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params);
    /// The end: the done events, then the camera, the input and the sound are given back.
    void Stopped(bool shouldReset) override;

    /// The current clip of the picture: its id, index and frame within it, and the frame counted from
    /// 1. Only `frame` is written when no clip holds it.
    void GetCurrentClipAndFrame(uint64_t& clipId, uint32_t& clipIdx, uint32_t& frameInClip, uint32_t& frame) const;
    /// 0 without a soundtrack or when it failed, 1 started but not audible yet, 2 audible.
    int GetCinematicSoundStatus() const;
    /// The soundtrack's position in seconds; 0 when unavailable.
    float GetSoundTime() const;

    zSoundAsset assetSound;
    const Zozu::zCinematicAsset* asset = nullptr;
    World::CinematicBlobEntity* ngCinematic = nullptr;
    xBase* caller = nullptr;
    bool skippable = false;
    float totalTime = 0.0f;
    float runningTime = 0.0f;
    int32_t runningFrame = 0;
    uint32_t currentClipIdx = 0;
    bool fadingAtEnd = false;
    xVec3 gameCamPos{};
    eCinematicStatus status = eStatus_Stopped;
    int32_t tryNumber = 0;
    int32_t soundLoadingWaitCounter = 0;
    const zCinematicSyncTable* cinematicSyncTable = nullptr;
    zPIDController soundVideoSyncPID;
    zPIDController soundGameTimeSyncPID;
    float gameTimeMultiplier = 1.0f; ///< scale of the game's frame time while this cinematic is current

private:
    void SetStatus(eCinematicStatus next);
    /// The picture starts (with sound or without) and the status becomes `next`.
    void StartPicture(eCinematicStatus next);
    /// Stops the soundtrack, pauses the master again and plays it from the start.
    void RestartSound();
    /// The locators of the clip the picture is in play their effects.
    void PlayClipEffects();
    void FollowSound(float dt);
    /// The end fade's "Start Fade", once, half a second before the end.
    void StartEndFade();
    /// Draws the time-code line for this frame ("ShowTimecodeDuringCinematics").
    void DrawTimecode(float dt) const;
};

/// The time-code line of a playing cinematic: its running time and frame, minutes, seconds and frame
/// within the second at 30 frames a second, and the frame time when the frame ran longer than a video frame.
void zCinematicTimecodeText(char* out, unsigned long size, float runningTime, int32_t runningFrame, float dt);
/// Finds the two cinematic screen fades and empties the seen table.
void zCinematic_SceneInit();
/// Writes and reads the seen table.
void zCinematic_Save(xSerial* s);
void zCinematic_Load(xSerial* s);
/// The end fade and the start fade found at scene initialisation; null when the scene has none.
xScreenFade* zCinematic_EndFade();
xScreenFade* zCinematic_StartFade();
