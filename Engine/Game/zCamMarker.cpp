/*
 * Eases one shared widget camera to points given by records. A start event copies its record into
 * the shared settings, switches the widget in if it is out, and sets up a move that update() then
 * carries out frame by frame. A new start replaces the move under way, beginning from the view
 * shown at that moment. The end event and the reset both take the widget out of its group. The
 * scene-enter call must come first, as it makes the widget; without one, events do nothing.
 */
#include "Engine/Game/zCamMarker.h"

#include "Engine/Core/x/xMath.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zViewport.h"

#include <cstring>
#include <new>

namespace zCamMarkerNS {
zCamWidget* widget_cam = nullptr;
bool activated = false;
Zozu::xCamAsset static_cam_asset{};
} // namespace zCamMarkerNS

using namespace zCamMarkerNS;

namespace {

constexpr uint8_t kWidgetPriority = 0xC0;
constexpr float kWidgetDegToRad = kPi / 180.0f;
// The record's field-of-view factor multiplies this many degrees.
constexpr float kWidgetBaseFovDegrees = 75.0f;

// The start event's parameter: the id of the entity to keep in sight.
uint64_t TargetIdOf(const Zozu::EventAny* params) {
    if (!params) return 0;
    uint64_t id = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(params);
    // The first byte is the highest: six zero bytes, then 01 and 02, give 0x102.
    for (int i = 0; i < 8; ++i) id = id << 8 | bytes[i];
    return id;
}

// Only a live entity with a matrix can be looked at; a stored record or any other object cannot.
xEnt* LiveEntity(uint64_t id) {
    xBase* object = id ? zSceneFindObject(id) : nullptr;
    if (!object || !(object->baseFlags & kBaseIsEntity)) return nullptr;
    auto* ent = static_cast<xEnt*>(object);
    return ent->GetMat() ? ent : nullptr;
}

xCamGroup& WidgetGroup() { return zViewportGetCamera(widget_cam->viewportIndex)->camGroup; }

void Start(const zStaticCameraObject& object, const Zozu::EventAny* params) {
    if (!widget_cam) return;
    const Zozu::camera_param_asset& a = *object.asset;
    xEnt* target = LiveEntity(TargetIdOf(params));
    static_cam_asset.pos.x = a.x.Get();
    static_cam_asset.pos.y = a.y.Get();
    static_cam_asset.pos.z = a.z.Get();
    static_cam_asset.trans_time = a.blend_time.Get();
    // Degrees here, turned into radians where the widget reads it: a factor of 0.8 gives 60.
    static_cam_asset.FOV = kWidgetBaseFovDegrees * a.end_fov.Get();
    zCamWidget& widget = *widget_cam;
    if (!activated) {
        // The group is given no blend of its own, so the motion seen is the widget's ease alone.
        widget.cfg_common.blend_time = 0.0f;
        zViewportGetCamera(0)->camGroup.transition_to(widget, nullptr, true, false);
        activated = true;
    }
    widget.asset = &static_cam_asset;
    widget.target_ent = target;
    widget.end_time = static_cam_asset.trans_time.Get();
    // Both restart together: a last_s of 0.9 left from an earlier move, against a new s of 0.1,
    // would make the slerp share in update() -8.
    widget.time = 0.0f;
    widget.last_s = 0.0f;
    widget.BuildEndFrame();
    // A widget not yet running has no view to ease from; start() then takes the start values
    // itself, because transitioning is set below.
    if (widget.flags & kCamRunning) {
        if (widget.end_time <= 0.0f) widget.JumpToEnd();
        else widget.BeginEase();
    }
    widget.transitioning = true;
}

void TakeOut(bool force) {
    xCamGroup& group = WidgetGroup();
    group.remove(*widget_cam, force);
    // Taking the primary out of its group starts it again from the group's view; the widget would stay
    // on screen for good, so the viewport goes back to its own camera.
    if (group.primary == widget_cam) zViewportGetCamera(widget_cam->viewportIndex)->zCamSetCamera(0, false);
}

// The view blends out over the last started record's time. activated stays set here; stop() clears
// it.
void End() {
    if (!activated || !widget_cam) return;
    widget_cam->cfg_common.blend_time = static_cam_asset.trans_time.Get();
    TakeOut(false);
}

} // namespace

// The halves meet at 0.5 with the same slope, so the speed does not jump: 0.25 gives 0.125 and
// 0.75 gives 0.875. t is not clamped.
float zCamWidgetEase(float t) { return t <= 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t); }

void zCamWidget::create() {
    xCam::create();
    coord_type = XCAM_COORD_CART;
    orient_type = XCAM_ORIENT_QUAT;
    transitioning = false;
    asset = nullptr;
    target_ent = nullptr;
    cfg_common.priority = kWidgetPriority;
    cfg_common.blend_time = 0.0f;
}

void zCamWidget::start() {
    xCam::start();
    activated = true;
    // The handed view arrives in mat; the position and quaternion are taken from it so that the
    // ease starts from what is on screen.
    spatial.coord.cart = mat.pos;
    xQuatFromMat(&spatial.orient.quat, &mat);
    if (transitioning) {
        if (end_time <= 0.0f) {
            JumpToEnd();
            return;
        }
        start_fov = fov;
        start_loc = spatial.coord.cart;
        start_dir = spatial.orient.quat;
        end_fov = asset ? asset->FOV.Get() * kWidgetDegToRad : fov;
    }
    refresh_mat();
}

void zCamWidget::stop() {
    activated = false;
    transitioning = false;
    target_ent = nullptr;
    xCam::stop();
}

void zCamWidget::BuildEndFrame() {
    if (target_ent) {
        const xVec3& t = target_ent->GetMat()->pos;
        // Points from the target back to the widget's present position, not its destination, so
        // the end rotation shifts as the widget moves and has to be rebuilt each frame.
        const xVec3 away{mat.pos.x - t.x, mat.pos.y - t.y, mat.pos.z - t.z};
        xMat3x3LookVec(&end_mat, &away);
    } else {
        // The record has no axes to give: the widget keeps the rotation it has.
        static_cast<xMat3x3&>(end_mat) = static_cast<const xMat3x3&>(mat);
    }
    if (asset) end_mat.pos = {asset->pos.x.Get(), asset->pos.y.Get(), asset->pos.z.Get()};
    xQuatFromMat(&end_dir, &end_mat);
}

void zCamWidget::JumpToEnd() {
    mat = end_mat;
    if (asset) fov = asset->FOV.Get() * kWidgetDegToRad;
    spatial.coord.cart = mat.pos;
    xQuatFromMat(&spatial.orient.quat, &mat);
    refresh_mat();
}

void zCamWidget::BeginEase() {
    start_fov = fov;
    start_loc = spatial.coord.cart;
    start_dir = spatial.orient.quat;
    end_fov = asset ? asset->FOV.Get() * kWidgetDegToRad : fov;
}

void zCamWidget::update(zScene*, float dt) {
    // A move of no time has already been shown by JumpToEnd().
    if (!(end_time > 0.0f)) return;
    time += dt;
    BuildEndFrame();
    // time keeps growing after the end, so every later frame lands here with a fresh end frame,
    // and a moving target stays in sight.
    if (time >= end_time) {
        JumpToEnd();
        return;
    }
    const float t = time / end_time;
    const float s = zCamWidgetEase(t);
    // The share of the turn still left, since start_dir becomes the last shown rotation each
    // frame: from s 0.2 to 0.6 it is 0.4 / 0.8 = 0.5. Position and field of view use s itself, as
    // their start values stay fixed.
    const float u = (s - last_s) / (1.0f - last_s);
    fov = start_fov + s * (end_fov - start_fov);
    const xVec3& e = end_mat.pos;
    spatial.coord.cart = {start_loc.x + s * (e.x - start_loc.x), start_loc.y + s * (e.y - start_loc.y), start_loc.z + s * (e.z - start_loc.z)};
    xQuat q;
    xQuatSlerp(&q, &start_dir, &end_dir, u);
    spatial.orient.quat = q;
    start_dir = q;
    last_s = s;
    refresh_mat();
}

World::Entity* Zozu::camera_param_asset::Create(World::EntityHandleBase* handle, camera_param_asset* asset) {
    if (!World::xOGEntityRecordFits(handle, asset)) return nullptr;
    zStaticCameraObject* object = World::xOGEntityNew<zStaticCameraObject>(handle);
    if (!object) return nullptr;
    xBaseInit(object, &asset->base);
    object->eventFunc = zStaticCameraAsset_EventCB;
    object->asset = asset;
    return object;
}

// The end event ignores which object received it: the shared widget goes out whichever record
// brought it in.
void zStaticCameraAsset_EventCB(xBase*, xBase* to, unsigned int toEvent, Zozu::EventAny* params) {
    if (toEvent == kEventStaticCameraStart) Start(*static_cast<zStaticCameraObject*>(to), params);
    else if (toEvent == kEventStaticCameraEnd) End();
}

void zCamMarkerSceneEnter() {
    void* memory = xMemAlloc(Memory::GlobalHeapMain, sizeof(zCamWidget), alignof(zCamWidget), eMemMgrTag_Camera);
    widget_cam = memory ? new (memory) zCamWidget() : nullptr;
    if (widget_cam) widget_cam->create();
    // The new widget is in no group yet, so the next start must switch it in.
    activated = false;
}

void zCamMarkerReset() {
    if (activated && widget_cam) TakeOut(true);
    activated = false;
}
