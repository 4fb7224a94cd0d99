#pragma once
// The base of every game widget: its pose in the UI space (1280 x 720 units centred on the screen, y
// upwards), its anchoring to a side of the screen or to another widget, its visibility, focus and
// selection, the start and end of its motions, its event handling and the signals it fires through
// its links. The shared state of the widget layer lives here too.

#include "Engine/Core/x/xColor.h"
#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Schema/RecordMembers.h"
#include "Source/Engine/Math/Matrix.h"

#include <cstdint>

namespace Zozu {
struct EventAny;
struct UI_Motion;
struct zUI;

/// What a pause shows.
enum ePauseType : int { PAUSE_NORMAL = 0, PAUSE_STATS = 1, PAUSE_JOIN = 2, PAUSE_UPGRADE = 3, PAUSE_MAINMENU = 4 };
} // namespace Zozu

using zUIPauseType = Zozu::ePauseType;
using enum Zozu::ePauseType;

struct zUIMotionFrame;

/// The widgets' layout space: 1280 units across and 720 down, centred on the screen, y upwards.
constexpr float kUILayoutWidth = 1280.0f;
constexpr float kUILayoutHeight = 720.0f;

/// The events widgets handle (ids are the hashes of the names without blanks).
constexpr unsigned int kEventUIVisible = 0x27858BA2;
constexpr unsigned int kEventUIInvisible = 0xAE72E9E5;
constexpr unsigned int kEventUIFocusOn = 0x08FA27BB;
constexpr unsigned int kEventUIFocusOff = 0x980250DF;
constexpr unsigned int kEventUISelect = 0x7D0F0CB4;
constexpr unsigned int kEventUIUnselect = 0x80BC88B9;
constexpr unsigned int kEventUIFocusOnSelect = 0xF9F2A2BC;
constexpr unsigned int kEventUIFocusOffUnselect = 0xF72073ED;
constexpr unsigned int kEventUIShow = 0xBE78B459;
constexpr unsigned int kEventUIHide = 0xC1424617;
constexpr unsigned int kEventUIFlipVisibility = 0x33C046EF;
constexpr unsigned int kEventUIReset = 0x60C0731F;
constexpr unsigned int kEventUIResetWidget = 0x389E01C0;
constexpr unsigned int kEventUIResetMotion = 0x7D3E0C05;
constexpr unsigned int kEventUIBrighten = 0xC664E98B;
constexpr unsigned int kEventUIUnbrighten = 0x4EF394B8;
constexpr unsigned int kEventUISetMotion = 0x4345E174;

/// The UI manager gathers every scene object of the widget types 192 to 198 as a zUI and drives it only through the virtual DoSetup, DoReset, DoUpdate, DoRender and DoExit below.
class zUI : public World::xOGEntity {
public:
    /// Where a widget is anchored: a side or corner of the screen, or another widget.
    enum eAnchorType : uint32_t { TopLeft = 0, Top = 1, TopRight = 2, Left = 3, Center = 4, Right = 5, BottomLeft = 6, Bottom = 7, BottomRight = 8, Widget = 9 };

    /// Behaviour bits of the record's `flags`.
    static constexpr uint32_t kFlagVisible = 0x0001;          ///< visible after reset
    static constexpr uint32_t kFlagFocused = 0x0002;          ///< focused after reset
    static constexpr uint32_t kFlagSelected = 0x0004;         ///< selected after reset
    static constexpr uint32_t kFlagVisibleFocuses = 0x0008;   ///< Visible also gives focus
    static constexpr uint32_t kFlagInvisibleUnfocuses = 0x0010; ///< Invisible also takes it
    static constexpr uint32_t kFlagInputWithoutFocus = 0x0020; ///< reads the pads without focus
    static constexpr uint32_t kFlagSelectMotion = 0x0040;     ///< Select plays the selected motion
    static constexpr uint32_t kFlagUnselectMotion = 0x0080;   ///< Unselect plays the unselected motion
    static constexpr uint32_t kFlagFocusShows = 0x0100;       ///< focus on and off also show and hide
    static constexpr uint32_t kFlagBrightened = 0x0200;       ///< brightened after reset
    static constexpr uint32_t kFlagAutoMenu = 0x0400;         ///< the d-pad moves focus along the record's ids
    static constexpr uint32_t kFlagSelectResets = 0x0800;     ///< Select resets the pose first
    static constexpr uint32_t kFlagUnselectResets = 0x1000;   ///< Unselect resets the pose first
    static constexpr uint32_t kFlagSelectLoops = 0x2000;      ///< the selected motion loops
    static constexpr uint32_t kFlagUnselectLoops = 0x4000;    ///< the unselected motion loops
    static constexpr uint32_t kFlagInputInSystemMessage = 0x8000; ///< reads the pads while a system message shows
    /// Base flag: the manager draws the widget while a cinematic runs.
    static constexpr uint16_t kBaseDrawnInCinematics = 0x0008;

    /// The pose.
    struct State {
        Math::Vector4 position; ///< z is the drawing depth
        Math::Vector4 scale;    ///< x width factor, y height factor
        Math::Vector4 rotation; ///< Euler angles in radians; z turns in the screen's plane
        xColor color;
        uint8_t brightness;
        uint8_t pad[3];
    };

    /// Pad input reaches widgets.
    static bool bAllowInput;
    /// The select button reaches widgets; the manager decides it every frame.
    static bool bAllowSelectInput;
    /// Screen width over height times the UI viewport's pixel aspect; 0 until the first pose reset.
    static float aspect_ratio;

    virtual uint64_t GetSortKey() const = 0;
    virtual bool Blends() const { return true; }
    virtual bool IsUIText() { return false; }
    virtual bool IsForceHDR() { return forcehdr; }
    virtual bool IsRestoreFocus() { return restoreFocus; }
    virtual void SetX(float x);
    virtual void SetY(float y);
    virtual void SetWidth(float width) { current.scale.data.x = width; }
    virtual void SetHeight(float height) { current.scale.data.y = height; }
    virtual void SetRotation(float radians) { current.rotation.data.z = radians; }
    virtual void SetBrightness(unsigned char brightness) { current.brightness = brightness; }
    virtual void SetColor(xColor color);
    /// The position in screen units: the parent's rotation applies, never its position.
    virtual float GetX() const;
    virtual float GetY() const;
    virtual float GetWidth() const { return current.scale.data.x; }
    virtual float GetHeight() const { return current.scale.data.y; }
    virtual float GetRotation() const { return current.rotation.data.z; }
    virtual uint8_t GetBrightness() const { return current.brightness; }
    virtual xColor GetColor() const { return current.color; }
    /// Resolves the motions and sets the defaults; a widget type then points the links at its record.
    virtual void DoInit();
    virtual void DoSetup() {}
    /// The pose, then visibility, focus, selection and brightening from the record, with no signal.
    virtual void DoReset();
    /// The pose from the record, anchored.
    virtual void DoResetMotion();
    virtual void DoHandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params);
    virtual void DoRender() const = 0;
    /// Pad input, then the running motion's time.
    virtual void DoUpdate(float dt);
    virtual void DoExit() {}
    /// Captures the pose motion frames apply to.
    virtual void DoInitMotion() { startMovement = current; }
    virtual void DoApplyMotionFrame(const zUIMotionFrame* frame);
    virtual void FocusOn();
    virtual void FocusOff();
    virtual void Select();
    virtual void Unselect();
    virtual void Visible();
    virtual void Invisible();

    /// Handles the event itself, then sends it along every enabled link whose source event it is.
    void Signal(xBase* from, unsigned int event);
    /// Whether a start press on the game port (0 to 3) may activate its controller for the rest of the frame.
    static void SetAllowPadActivationThisFrame(int port, bool allow);
    /// Moves focus to the widget of one of the record's auto-menu ids, passing over locked ones up and down.
    void AutoMenu(Zozu::uid Zozu::zUI::* direction, unsigned int signal);
    /// Widget to screen, with and without the widget's own scale.
    void GetTransform(Math::Matrix43& out) const;
    void GetNoScaleTransform(Math::Matrix43& out) const;

    /// Evaluates the running motion at `motionTime` and applies it.
    void ApplyMotion();
    /// The distance covered at `motionTime` along a trapezoid speed profile (`time` is not read).
    float CalcAcceleratedDistance(float time, float dist, float start, float end, float accel, float decel) const;
    /// The motion time a game value gives a parameter-driven motion.
    static float GetParameterizedMotionTime(float totalTime, unsigned short parameterType, uint64_t parameterWidget);

    uint32_t UIViewportMask = 0; ///< the viewports that draw it (`Graphics::VisibilityMask`)
    const Zozu::zUI* asset = nullptr;
    State current = {};
    State startMovement = {};
    const Zozu::UI_Motion* selectedMotion = nullptr;
    const Zozu::UI_Motion* unselectedMotion = nullptr;
    int port = -1;          ///< the controller port whose input it handled last
    zUI* parent = nullptr;  ///< the widget it is anchored to
    bool visible = false;
    bool focus = false;
    bool lastFocus = false;
    bool selected = false;
    bool brighten = false;
    bool hdrPass = false;
    bool locked = false;    ///< motions frozen; menu navigation passes over it
    bool forcehdr = false;
    bool restoreFocus = false;
    const Zozu::UI_Motion* motion = nullptr;
    float motionTime = 0.0f;
    bool motionFiredEvent = false;
    bool motionLoop = false;

private:
    /// The pad input pass of the frame's update, when the widget may read the pads.
    void ReadPads();
    /// Starts a motion from the current pose and evaluates its first frame.
    void StartMotion(const Zozu::UI_Motion* m, bool loop);
    /// Evaluates a running motion at its end; it stays the running motion unless it finishes.
    void EndMotion();
    /// The same, then no motion runs.
    void StopMotion();
    /// The parent's world transform without scale applied to `local`.
    void ToParent(Math::Matrix43& local) const;
    /// The live widget of an id that may be this one's parent without closing a loop of parents.
    zUI* ResolveParent(uint64_t id) const;
    /// Prints the position and opacity lines for what changed since they were last printed.
    void TracePose();
    float tracedX = 0.0f, tracedY = 0.0f;
    uint8_t tracedAlpha = 0;
    bool traced = false;
};

/// Sets up a widget made from its record: base fields, record, event callback, then DoInit and DoReset.
void zUI_Init(::zUI* widget, const Zozu::zUI* record);
/// The event callback of every widget.
void UIEventHandler(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);
/// What receives every signal's matching links in place of the normal sends (null: none).
using zUICustomSignalHandler = void (*)(::zUI* from, unsigned long long destination, unsigned int event, Zozu::EventAny* params, void* user);
void zUISetCustomSignalHandler(zUICustomSignalHandler handler, void* user);
/// The widget of a live object, or null when it is none.
::zUI* zUIFrom(xBase* object);
/// The handle of the blob holding a widget's record: its own, or for a widget made outside the asset
/// pipeline (the loading screen's) the one whose blob is that record; null when none holds it.
World::EntityHandleBase* zUIRecordHandle(const ::zUI* widget);

void zUISetPauseType(zUIPauseType type);
zUIPauseType zUIGetPauseType();
