/*
 * Keeps the state UI widgets share: a pose split into scale, rotation and position, a colour, and
 * the visible, focus and selected flags. zUI_Init ties a widget to its record and DoReset rebuilds
 * the state from it, with positions made relative to a parent widget or shifted for the screen's
 * shape. DoHandleEvent turns events into changes of flags and motions; Signal does the same and
 * then passes the event along the widget's links, so one widget can drive others. Transforms are
 * built on demand by climbing the parent chain, which must stay free of loops.
 */
#include "Engine/Game/zUI.h"

#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zUIMgr.h"
#include "Engine/Game/zUIMotion.h"
#include "Engine/Schema/EventActionLegacy.h"
#include "Engine/Schema/UIWidget.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Graphics/Display.h"
#include "Source/Engine/Graphics/Renderable.h"
#include "Source/Engine/Graphics/View.h"
#include "Source/Engine/Graphics/Viewport.h"
#include "Source/Engine/Util/RecordCheck.h"
#include "Source/Engine/World/EntityManager.h"

bool zUI::bAllowInput = true;
// Zero means not measured yet. AspectRatio tries again while it is zero and keeps the first
// positive result, so a later change of screen size is not noticed unless this is set back to
// zero.
float zUI::aspect_ratio = 0.0f;

namespace {

// The widget kinds' type indices, from text to the UI movie object.
constexpr uint32_t kTypeFirstWidget = 192, kTypeLastWidget = 198;
// The 4:3 layout the records are authored for: half-width and half-height in UI units.
constexpr float kHalfWidth43 = 480.0f, kHalfHeight43 = 360.0f;
constexpr float kFourThirds = 4.0f / 3.0f;
// Anchored widgets move outwards by this share of the extra room another aspect gives.
constexpr float kAnchorShare = 0.9f;

zUICustomSignalHandler gSignalHandler = nullptr;
void* gSignalUser = nullptr;
zUIPauseType gPauseType = PAUSE_NORMAL;
// Signals nest when a link's receiver signals in turn; records that signal each other in a ring
// would nest without end, so nesting stops at the event chain's depth.
int gSignalDepth = 0;

// The widget record of an id, when that blob is a widget record that holds the common part.
const Zozu::zUI* FindWidgetRecord(uint64_t id) {
    const World::EntityManager* manager = World::GetEntityManager();
    const World::EntityHandleBase* handle = manager ? manager->FindHandle(id) : nullptr;
    if (!handle || handle->typeID < kTypeFirstWidget || handle->typeID > kTypeLastWidget) return nullptr;
    const Domains::BlobRecord record = handle->Record();
    return record.bytes >= sizeof(Zozu::zUI) ? reinterpret_cast<const Zozu::zUI*>(record.data) : nullptr;
}

// The motion record of an id, or null when the id is 0 or names no motion record.
const Zozu::UI_Motion* FindMotion(uint64_t id) {
    const World::EntityManager* manager = World::GetEntityManager();
    return id && manager ? static_cast<const Zozu::UI_Motion*>(manager->FindRecord(id, kUIMotionTypeIndex, sizeof(Zozu::UI_Motion))) : nullptr;
}

// Screen width over height times the UI viewport's pixel aspect; 0 while the screen or that viewport
// is not there yet.
float MeasureAspect() {
    const Graphics::ScreenView* screen = Graphics::g_mainScreenView;
    const int width = Graphics::Display::GetScreenWidth(), height = Graphics::Display::GetScreenHeight();
    if (!screen || width <= 0 || height <= 0) return 0.0f;
    for (int i = 0; i < screen->viewportCount; ++i) {
        const Graphics::Viewport* viewport = screen->viewports[i];
        if (viewport && viewport->viewportIndex == Graphics::Viewport::VIEWPORT_UI && viewport->pixel_aspect > 0.0f)
            return static_cast<float>(width) / static_cast<float>(height) * viewport->pixel_aspect;
    }
    return 0.0f;
}

// Until the screen can be measured the layout is taken as 4:3, which moves no widget.
float AspectRatio() {
    if (zUI::aspect_ratio == 0.0f) zUI::aspect_ratio = MeasureAspect();
    return zUI::aspect_ratio > 0.0f ? zUI::aspect_ratio : kFourThirds;
}

// The horizontal or vertical shift of a widget anchored to a side of the screen.
void AnchorToScreen(uint32_t anchor, Math::Vector4& position) {
    const float aspect = AspectRatio();
    if (aspect > kFourThirds) {
        // Negative here: at 16:9 it is 0.9 * (480 - 360 * 16 / 9) = 0.9 * (480 - 640) = -144, so
        // left anchors go 144 units left and right anchors 144 right. Plain top and bottom anchors
        // stay.
        const float shift = kAnchorShare * (kHalfWidth43 - kHalfHeight43 * aspect);
        if (anchor == zUI::TopLeft || anchor == zUI::Left || anchor == zUI::BottomLeft) position.data.x += shift;
        else if (anchor == zUI::TopRight || anchor == zUI::Right || anchor == zUI::BottomRight) position.data.x -= shift;
    } else if (aspect < kFourThirds) {
        // Negative as well: at 5:4 it is 0.9 * (360 - 480 / 1.25) = 0.9 * (360 - 384) = -21.6.
        // Taking it from y raises y by 21.6 for the top anchors, and adding it lowers y as much
        // for the bottom ones.
        const float shift = kAnchorShare * (kHalfHeight43 - kHalfWidth43 / aspect);
        if (anchor == zUI::TopLeft || anchor == zUI::Top || anchor == zUI::TopRight) position.data.y -= shift;
        else if (anchor == zUI::BottomLeft || anchor == zUI::Bottom || anchor == zUI::BottomRight) position.data.y += shift;
    }
}

Math::Matrix43 RecordTransform(const Zozu::zUI& record) {
    Math::Matrix43 m;
    // The copy runs from the first row on into the other two, so it relies on the rows lying back
    // to back as twelve floats, with the position in each row's fourth.
    float* out = &m.v[0].data.x;
    for (int i = 0; i < 12; ++i) out[i] = record.Transform[i].Get();
    return m;
}

xColor ColorOf(uint32_t rgba) {
    return {static_cast<uint8_t>(rgba >> 24), static_cast<uint8_t>(rgba >> 16), static_cast<uint8_t>(rgba >> 8), static_cast<uint8_t>(rgba)};
}

// The rotation of the Euler angles (x pitch, y yaw, z roll) with a position.
Math::Matrix43 Pose(const Math::Vector4& rotation, const Math::Vector4& position) {
    Math::Matrix43 m;
    // Yaw goes first, then pitch, then roll. DoResetMotion reads the angles back with GetEuler in
    // this same order, and the two must agree.
    m.MakeEulerInternal(rotation.data.y, rotation.data.x, rotation.data.z);
    m.SetPos(position.data.x, position.data.y, position.data.z);
    return m;
}

} // namespace

zUI* zUIFrom(xBase* object) {
    return object && object->typeID >= kTypeFirstWidget && object->typeID <= kTypeLastWidget ? static_cast<zUI*>(object) : nullptr;
}

void zUI_Init(zUI* widget, const Zozu::zUI* record) {
    xBaseInit(widget, &record->base);
    // The record is kept by pointer and must outlive the widget. It is set before DoInit and
    // DoReset because both read it.
    widget->asset = record;
    widget->eventFunc = &UIEventHandler;
    widget->DoInit();
    widget->DoReset();
}

void UIEventHandler(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) { static_cast<zUI*>(to)->DoHandleEvent(from, event, params); }

// With a handler set, Signal hands it each link that fires in place of sending the event; null
// brings direct delivery back.
void zUISetCustomSignalHandler(zUICustomSignalHandler handler, void* user) {
    gSignalHandler = handler;
    gSignalUser = user;
}

World::EntityHandleBase* zUIRecordHandle(const zUI* widget) {
    if (!widget || !widget->asset) return nullptr;
    if (widget->handle) return widget->handle;
    World::EntityManager* manager = World::GetEntityManager();
    World::EntityHandleBase* holder = manager ? manager->FindHandle(widget->asset->base.id.Get()) : nullptr;
    // A handle found by id counts only if it holds the very record this widget uses; another blob
    // under the same id gives null.
    return holder && static_cast<const void*>(holder->Record().data) == static_cast<const void*>(widget->asset) ? holder : nullptr;
}

void zUISetPauseType(zUIPauseType type) { gPauseType = type; }
zUIPauseType zUIGetPauseType() { return gPauseType; }

void zUI::DoInit() {
    selectedMotion = FindMotion(asset->selectedMotion.Get());
    unselectedMotion = FindMotion(asset->unselectedMotion.Get());
    hdrPass = false;
    locked = false;
    port = -1;
    restoreFocus = true;
    UIViewportMask = Graphics::VISIBILITY_MASK_UI;
}

void zUI::DoReset() {
    DoResetMotion();
    const uint32_t flags = asset->flags.Get();
    // The flags are written straight from the record without calling Visible, FocusOn or Select,
    // so a reset signals nothing and starts no motion.
    visible = (flags & kFlagVisible) != 0;
    focus = (flags & kFlagFocused) != 0;
    selected = (flags & kFlagSelected) != 0;
    brighten = (flags & kFlagBrightened) != 0;
}

void zUI::DoResetMotion() {
    Math::Matrix43 m = RecordTransform(*asset);
    // The transform gives the widget's size and place: one that is not finite leaves the widget at
    // the layout's centre at its own size.
    if (!Util::RecordFinite("UI widget", id, "Transform", &m.v[0].data.x, 12)) m = Math::_matIdentity;
    // Scale is read first and then taken out of the matrix, since the angles can be read only from
    // a pure rotation.
    const Math::Vector scale = m.GetScale();
    current.scale.data.x = scale.GetScalarX();
    current.scale.data.y = scale.GetScalarY();
    current.scale.data.z = scale.GetScalarZ();
    current.position.data.x = m.v[0].data.w;
    current.position.data.y = m.v[1].data.w;
    current.position.data.z = m.v[2].data.w;
    Math::Matrix43 rotation;
    Math::SafeNormalize(rotation, m, Math::_matIdentity, 0.0f);
    rotation.GetEuler(current.rotation.data.y, current.rotation.data.x, current.rotation.data.z);

    const uint32_t anchor = asset->anchor.Get();
    if (anchor == Widget) {
        // Positions are stored absolute; anchored to another widget they become relative to it. A
        // widget whose anchor names no widget record is left unanchored.
        const uint64_t anchorId = asset->anchorWidget.Get();
        if (const Zozu::zUI* anchorRecord = FindWidgetRecord(anchorId)) {
            // Only the anchor's recorded position is subtracted, not its rotation or its present
            // place: an x of 300 against an anchor at 100 becomes 200.
            const Math::Matrix43 anchorPose = RecordTransform(*anchorRecord);
            current.position.data.x -= anchorPose.v[0].data.w;
            current.position.data.y -= anchorPose.v[1].data.w;
            current.position.data.z -= anchorPose.v[2].data.w;
            parent = ResolveParent(anchorId);
        } else {
            parent = nullptr;
        }
    } else {
        AnchorToScreen(anchor, current.position);
    }
    current.color = ColorOf(asset->color.Get());
    current.brightness = asset->brightness;
    // The motion is dropped, not ended: EndMotion would apply its last pose over the one just read
    // from the record.
    motion = nullptr;
    motionTime = 0.0f;
    motionFiredEvent = false;
    TracePose();
}

// Null also comes back when the scene has no such object or it is no widget. A widget anchored to
// itself is caught on the first step of the walk.
zUI* zUI::ResolveParent(uint64_t id) const {
    zUI* candidate = zUIFrom(zSceneFindObject(id));
    // Every parent is checked as it is taken, so the chain above the candidate has no loop of its
    // own and ends; it must not come back to this widget.
    for (const zUI* up = candidate; up; up = up->parent) {
        if (up == this) {
            OSReport("ui 0x%016llX: anchoring to 0x%016llX would make a loop of parents; left unanchored\n",
                     static_cast<unsigned long long>(id), static_cast<unsigned long long>(this->id));
            return nullptr;
        }
    }
    return candidate;
}

void zUI::SetX(float x) {
    current.position.data.x = x;
    TracePose();
}

void zUI::SetY(float y) {
    current.position.data.y = y;
    TracePose();
}

void zUI::SetColor(xColor color) {
    current.color = color;
    TracePose();
}

// Prints only what changed since the last print, or everything the first time. Nine significant
// digits are enough to give back the exact float.
void zUI::TracePose() {
    if (!Host::TraceOn(Host::Trace::Ui)) return;
    const float x = current.position.data.x, y = current.position.data.y;
    if (!traced || x != tracedX || y != tracedY)
        Host::TracePrint(Host::Trace::Ui, "ui pos 0x%016llX %.9g %.9g", static_cast<unsigned long long>(id), static_cast<double>(x), static_cast<double>(y));
    if (!traced || current.color.a != tracedAlpha) Host::TracePrint(Host::Trace::Ui, "ui alpha 0x%016llX %d", static_cast<unsigned long long>(id), current.color.a);
    tracedX = x;
    tracedY = y;
    tracedAlpha = current.color.a;
    traced = true;
}

void zUI::ToParent(Math::Matrix43& local) const {
    if (!parent) return;
    Math::Matrix43 up;
    // The parent adds its own parent in turn, so this climbs the whole chain; it ends because
    // ResolveParent refuses loops. A parent's scale is left out, so enlarging it does not enlarge
    // its children.
    parent->GetNoScaleTransform(up);
    Math::Mul(local, up, local);
}

void zUI::GetNoScaleTransform(Math::Matrix43& out) const {
    out = Pose(current.rotation, current.position);
    ToParent(out);
}

void zUI::GetTransform(Math::Matrix43& out) const {
    const Math::Matrix43 pose = Pose(current.rotation, current.position);
    Math::Mul(out, Math::MATRIX_OP_SCALE, pose, Math::Vector(current.scale.data.x, current.scale.data.y, current.scale.data.z));
    ToParent(out);
}

float zUI::GetX() const {
    if (!parent) return current.position.data.x;
    Math::Matrix43 m;
    parent->GetNoScaleTransform(m);
    const Math::Vector4& p = current.position;
    return p.data.x * m.v[0].data.x + p.data.y * m.v[1].data.x + p.data.z * m.v[2].data.x;
}

float zUI::GetY() const {
    if (!parent) return current.position.data.y;
    Math::Matrix43 m;
    parent->GetNoScaleTransform(m);
    const Math::Vector4& p = current.position;
    return p.data.x * m.v[0].data.y + p.data.y * m.v[1].data.y + p.data.z * m.v[2].data.y;
}

void zUI::Signal(xBase* from, unsigned int event) {
    if (gSignalDepth >= kEventChainMaxDepth) {
        OSReport("ui 0x%016llX: signal 0x%08X dropped, signals nest %d deep\n", static_cast<unsigned long long>(id), event, kEventChainMaxDepth);
        return;
    }
    Host::TracePrint(Host::Trace::Ui, "ui signal 0x%016llX 0x%08X", static_cast<unsigned long long>(id), event);
    ++gSignalDepth;
    // The widget reacts before its links run. It gets no parameters this way, so a signalled
    // kEventUISetMotion stops the motion.
    DoHandleEvent(from, event, nullptr);
    // The header is read again for every link: a handler may point the links elsewhere.
    for (uint32_t i = 0; linkArray && i < linkArray->EventLinksArray.count.Get(); ++i) {
        const auto& link = reinterpret_cast<const Zozu::LinkAssetBaseNew*>(linkArray->EventLinksArray.data.Get())[i];
        if (link.disabled || static_cast<unsigned int>(link.srcEvent.type.Get()) != event) continue;
        const auto dstEvent = static_cast<unsigned int>(link.dstEvent.type.Get());
        auto* params = reinterpret_cast<Zozu::EventAny*>(link.dstEvent.v.Get());
        // A handler gets the destination's id even if the scene has no such object; without a
        // handler, a link to an absent object is passed over.
        if (gSignalHandler) gSignalHandler(this, link.dstAssetID.Get(), dstEvent, params, gSignalUser);
        else if (xBase* destination = zSceneFindObject(link.dstAssetID.Get())) zEntEvent(from, 0, destination, dstEvent, params, FE_YES);
    }
    // Every path after the increment must come through here, or the depth would creep up until all
    // signals are dropped.
    --gSignalDepth;
}

void zUI::DoHandleEvent(xBase*, unsigned int event, Zozu::EventAny* params) {
    switch (event) {
    case kEventUIVisible: Visible(); break;
    case kEventUIInvisible: Invisible(); break;
    case kEventUIFocusOn: FocusOn(); break;
    case kEventUIFocusOff: FocusOff(); break;
    case kEventUISelect: Select(); break;
    case kEventUIUnselect: Unselect(); break;
    // The compound events change the whole state first and signal after, so the links run by these
    // signals find the widget finished. Signal puts each event through DoHandleEvent again, so the
    // state methods run twice and must stand that.
    case kEventUIFocusOnSelect:
        FocusOn();
        Select();
        Signal(this, kEventUIFocusOn);
        Signal(this, kEventUISelect);
        break;
    case kEventUIFocusOffUnselect:
        FocusOff();
        Unselect();
        Signal(this, kEventUIFocusOff);
        Signal(this, kEventUIUnselect);
        break;
    case kEventUIShow:
        Visible();
        FocusOn();
        Select();
        Signal(this, kEventUIVisible);
        Signal(this, kEventUIFocusOn);
        Signal(this, kEventUISelect);
        break;
    case kEventUIHide:
        FocusOff();
        Unselect();
        Invisible();
        Signal(this, kEventUIFocusOff);
        Signal(this, kEventUIUnselect);
        Signal(this, kEventUIInvisible);
        break;
    case kEventUIFlipVisibility:
        if (visible) {
            Invisible();
            Signal(this, kEventUIInvisible);
        } else {
            Visible();
            Signal(this, kEventUIVisible);
        }
        break;
    case kEventReset:
    case kEventUIReset:
    case kEventUIResetWidget: DoReset(); break;
    case kEventUIResetMotion: DoResetMotion(); break;
    case kEventUIBrighten: brighten = true; break;
    case kEventUIUnbrighten: brighten = false; break;
    case kEventEnable: baseFlags |= kBaseEnabled; break;
    case kEventDisable: baseFlags &= static_cast<uint16_t>(~kBaseEnabled); break;
    case kEventUISetMotion: {
        // Without parameters the event just stops the motion. With them, a nonzero param1 goes
        // back to the record's pose while zero finishes the old motion, and a nonzero param0 makes
        // the new one loop.
        const auto* set = static_cast<const Zozu::EventActionLegacy*>(params);
        if (!set) {
            StopMotion();
            break;
        }
        if (set->param1.Get() != 0.0f) DoResetMotion();
        else {
            motionLoop = false;
            EndMotion();
        }
        // An id that names no motion record ends the motion and starts none.
        if (const Zozu::UI_Motion* next = FindMotion(set->paramWidgetAssetID.Get())) StartMotion(next, set->param0.Get() != 0.0f);
        else {
            motion = nullptr;
            motionTime = 0.0f;
        }
        break;
    }
    default: break;
    }
}

void zUI::StartMotion(const Zozu::UI_Motion* m, bool loop) {
    DoInitMotion();
    motionTime = 0.0f;
    motion = m;
    motionFiredEvent = false;
    motionLoop = loop;
    // Applied at once at time 0, so the first pose does not wait for the next DoUpdate.
    ApplyMotion();
}

// Puts the motion at its full length and applies it. Callers replace or drop the motion
// afterwards, and those that may start another clear motionLoop first.
void zUI::EndMotion() {
    if (!motion) return;
    motionTime = motion->totalTime.Get();
    ApplyMotion();
}

void zUI::StopMotion() {
    EndMotion();
    motionTime = 0.0f;
    motion = nullptr;
}

void zUI::Visible() {
    uiAnyActive = true;
    visible = true;
    // Focus is set directly: FocusOn could call Visible again, and with both flags set the two
    // would call each other without end.
    if (asset->flags.Get() & kFlagVisibleFocuses) focus = true;
}

void zUI::Invisible() {
    visible = false;
    if (asset->flags.Get() & kFlagInvisibleUnfocuses) focus = false;
}

void zUI::FocusOn() {
    focus = true;
    // Without this flag, gaining focus does not show the widget. With it, the widget also shows
    // itself and tells its links, which FocusOff mirrors by hiding.
    if (!(asset->flags.Get() & kFlagFocusShows)) return;
    Visible();
    Signal(this, kEventUIVisible);
}

void zUI::FocusOff() {
    focus = false;
    if (!(asset->flags.Get() & kFlagFocusShows)) return;
    Invisible();
    Signal(this, kEventUIInvisible);
}

void zUI::Select() {
    selected = true;
    const uint32_t flags = asset->flags.Get();
    if (flags & kFlagSelectMotion) {
        // A flagged motion whose record was not found changes nothing, and whatever is running
        // goes on.
        if (!selectedMotion) return;
        if (flags & kFlagSelectResets) DoResetMotion();
        else {
            motionLoop = false;
            EndMotion();
        }
        StartMotion(selectedMotion, (flags & kFlagSelectLoops) != 0);
    } else if (flags & kFlagUnselectMotion) {
        // Only unselecting has a motion here, so selecting brings whatever is running to its end
        // pose and drops it.
        StopMotion();
    }
}

// The mirror of Select: the unselect flags choose the motion, and a widget with only a select
// motion has its running motion stopped.
void zUI::Unselect() {
    selected = false;
    const uint32_t flags = asset->flags.Get();
    if (flags & kFlagUnselectMotion) {
        if (!unselectedMotion) return;
        if (flags & kFlagUnselectResets) DoResetMotion();
        else {
            motionLoop = false;
            EndMotion();
        }
        StartMotion(unselectedMotion, (flags & kFlagUnselectLoops) != 0);
    } else if (flags & kFlagSelectMotion) {
        StopMotion();
    }
}

void zUI::DoUpdate(float dt) {
    ReadPads();
    // Pads are read even for a widget without a motion, and the motion is looked at only
    // afterwards, so a change made while reading counts in the same frame.
    if (!motion) return;
    motionTime += dt;
    ApplyMotion();
}
