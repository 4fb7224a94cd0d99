/*
 * Runs the camera of a viewport. Each frame the group swaps an ended transient camera for its
 * successor, runs the primary, and copies its matrices, field of view and focus settings out; the
 * shake then works on the group's copy. A switch enters through transition_to, which cuts or has
 * get_blend put a blend camera between old and new, and ends in set_primary. Events of ended
 * blends wait in a small queue that is emptied last, because their links may switch cameras again.
 * The group must be created before it accepts a switch.
 */
#include "Engine/Core/x/xCam.h"

#include "Engine/Core/x/xCamBlend.h"
#include "Engine/Core/x/xCamTransition.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xMath.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zCamBinaryPOI.h"
#include "Engine/Game/zCamMG2P.h"
#include "Engine/Game/zCamMarker.h"
#include "Engine/Game/zCamTargetSpline.h"
#include "Engine/Game/zCameraFly.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Source/Engine/Graphics/DoFEffectSettings.h"

#include <cmath>
#include <new>
#include <utility>

namespace {

constexpr xMat4x3 kCamIdentity = {{{1.0f, 0.0f, 0.0f}, 0, {0.0f, 1.0f, 0.0f}, 0, {0.0f, 0.0f, 1.0f}, 0}, {0.0f, 0.0f, 0.0f}, 0};

// Half the side of the camera's collision box.
constexpr float kCamPhantomHalfSide = 0.05f;
// The physics property by which other code recognises the camera's phantom.
constexpr uint32_t kCamPhantomProperty = 8888;

void PositionFrom(xVec3& pos, xCamCoordType type, const xCamCoord& c) {
    switch (type) {
    case XCAM_COORD_CART: pos = c.cart; break;
    case XCAM_COORD_CYLINDER:
        // Theta 0 points along +Z and grows toward +X: from origin (0, 0, 0), dist 2, height 1 and
        // theta pi/2 the position is (2, 1, 0).
        pos = {c.cylinder.origin.x + c.cylinder.dist * std::sin(c.cylinder.theta), c.cylinder.origin.y + c.cylinder.height,
               c.cylinder.origin.z + c.cylinder.dist * std::cos(c.cylinder.theta)};
        break;
    case XCAM_COORD_SPHERE: {
        // Only the Z axis of the rotation is needed, so it is worked out directly instead of
        // building a matrix. This holds for a unit quaternion; the identity gives (0, 0, 1), which
        // puts the camera `dist` along +Z from the origin.
        const xQuat& q = c.sphere.dir;
        const xVec3 z = {2.0f * (q.v.x * q.v.z - q.v.y * q.s), 2.0f * (q.v.y * q.v.z + q.v.x * q.s),
                         1.0f - 2.0f * (q.v.x * q.v.x + q.v.y * q.v.y)};
        pos = {c.sphere.origin.x + c.sphere.dist * z.x, c.sphere.origin.y + c.sphere.dist * z.y, c.sphere.origin.z + c.sphere.dist * z.z};
        break;
    }
    default: break; // an unknown description leaves the position as it was
    }
}

void RotationFrom(xMat4x3& m, xCamOrientType type, const xCamOrient& o) {
    if (type == XCAM_ORIENT_QUAT) xQuatToMat(&o.quat, &m);
    else if (type == XCAM_ORIENT_EULER) xMat3x3Euler(&m, o.euler.yaw, o.euler.pitch, o.euler.roll);
}

// Into [0, 2pi) by whole turns.
float WrapTurns(float v) {
    // Worked in turns: -pi/2 is u = -0.25 and gives 0.75 of a turn, 3pi/2; 5pi is u = 2.5 and
    // gives half a turn, pi.
    const float u = v / kTwoPi;
    if (u < 0.0f) return kTwoPi * (1.0f + u - std::ceil(u));
    if (u >= 1.0f) return kTwoPi * (u - std::floor(u));
    return v;
}

// Stopped by the group: it no longer shows the camera.
void LetGo(xCam& cam) {
    // stop comes before the group is cleared because a stopping blend queues its event through its
    // group. The running test keeps stop, which has side effects in a blend, from being run on a
    // camera that has already stopped.
    if (cam.flags & kCamRunning) cam.stop();
    cam.group = nullptr;
}

} // namespace

// The difference is shifted by half a turn, wrapped and shifted back, so it becomes the signed
// short way. In degrees, 350 toward 10 at weight 0.5: -340 + 180 wraps to 200, less 180 is 20,
// half of it added to 350 is 360, which wraps to 0.
float xCamBlendAngle(float a, float b, float s) { return WrapTurns(a + s * (WrapTurns(b - a + kPi) - kPi)); }

void xCam::blend(float& out, float a, float b, float s) { out = (1.0f - s) * a + s * b; }

void xCam::blend(xVec3& out, const xVec3& a, const xVec3& b, float s) {
    blend(out.x, a.x, b.x, s);
    blend(out.y, a.y, b.y, s);
    blend(out.z, a.z, b.z, s);
}

void xCam::blend(xCamCoordCylinder& out, const xCamCoordCylinder& a, const xCamCoordCylinder& b, float s) {
    blend(out.origin, a.origin, b.origin, s);
    blend(out.dist, a.dist, b.dist, s);
    blend(out.height, a.height, b.height, s);
    out.theta = xCamBlendAngle(a.theta, b.theta, s);
}

void xCam::blend(xCamCoordSphere& out, const xCamCoordSphere& a, const xCamCoordSphere& b, float s) {
    blend(out.origin, a.origin, b.origin, s);
    blend(out.dist, a.dist, b.dist, s);
    xQuatSlerp(&out.dir, &a.dir, &b.dir, s);
}

// The order of the tests decides when several apply: a rail camera that carries the follow flag is
// named "follow", and a camera lent by a pool is named after the pool before the two-player test
// is reached.
const char* xCamKindName(const xCam& cam) {
    // A flight shows on its viewport in place of whatever the group holds.
    if (const zCameraFly* fly = globals.runningCameraFly; fly && cam.group && cam.group->viewportIndex == fly->viewportIndex) return "flythrough";
    if (cam.flags & kCamFollow) return "follow";
    if (cam.flags & kCamFirstPerson) return "firstperson";
    if (cam.flags & kCamBiplane) return "glide";
    if (cam.IsFixed()) return "fixed";
    if (cam.IsRail()) return "rail";
    // Kinds of the two-player camera: the point-of-interest and curve look-at cameras are the ones
    // their pools lend.
    if (POICamPool.Holds(&cam)) return "poi";
    if (sCamCurvePOIPool.Holds(&cam)) return "lookat";
    if (mg2pCamPool.Holds(&cam)) return "minigame";
    if (&cam == zCamMarkerNS::widget_cam) return "widget";
    if (cam.get_zCam2Player() == &cam) return "2player";
    if (cam.IsPlayerOrbit()) return "player";
    return "placed";
}

xVec3 xCamHorizontalAt(const xMat4x3& m) {
    const float x = m.at.x, z = m.at.z;
    const float l2 = x * x + z * z;
    // A length already close to 1 skips the square root, and the next test keeps a nearly vertical
    // direction from being divided by almost nothing. An at row of (0.6, 0.8, 0) gives (1, 0, 0).
    if (std::fabs(l2 - 1.0f) <= 0.00001f) return {x, 0.0f, z};
    if (l2 <= 0.00001f) return {0.0f, 0.0f, 0.0f};
    const float l = std::sqrt(l2);
    return {x / l, 0.0f, z / l};
}

void xCam::create() {
    flags = 0;
    coord_type = XCAM_COORD_INVALID;
    orient_type = XCAM_ORIENT_INVALID;
    group = nullptr;
    viewportIndex = 0;
    transitionID = 0;
    dofEnabled = false;
    dofBlur = 1.0f;
    dofNearFocusPoint = 0.0f;
    dofNearFocusFalloff = 0.0f;
    dofFarFocusPoint = 10000.0f;
    dofFarFocusFalloff = 0.0f;
}

void xCam::GetTargets(xVec3* a, xVec3* b) const {
    // The centre of the players that are not hidden.
    xVec3 sum{0.0f, 0.0f, 0.0f};
    int count = 0;
    globals.players.ForEach([&](const zPlayer* p) {
        if (p->hidden) return;
        sum = {sum.x + p->position[0], sum.y + p->position[1], sum.z + p->position[2]};
        ++count;
    });
    // With no visible player the sum is still zero, so both targets are the world origin and
    // nothing is divided by zero.
    const xVec3 centre = count ? xVec3Scaled(sum, 1.0f / static_cast<float>(count)) : sum;
    *a = centre;
    *b = centre;
}

void xCam::refresh_mat() {
    PositionFrom(mat.pos, coord_type, spatial.coord);
    RotationFrom(mat, orient_type, spatial.orient);
    // Without the flag the collision description is overwritten by the view's own, so anything a
    // camera put into `coll_spatial` is lost here.
    if (flags & kCamSeparateCollision) {
        PositionFrom(coll_mat.pos, coord_type, coll_spatial.coord);
        RotationFrom(coll_mat, orient_type, coll_spatial.orient);
    } else {
        coll_mat = mat;
        coll_spatial = spatial;
    }
}

xCam* xCam::do_transient_replacement() {
    xCam* c = this;
    while (c && (c->flags & kCamTransient)) {
        // The successor is asked for before the stop, since a blend names it from its weight. It
        // may be an ended blend as well, hence the loop; a camera that names itself is still busy
        // and stays.
        xCam* n = c->get_next();
        if (n == c) break;
        if (c->flags & kCamRunning) c->stop();
        // A null group also marks a blend camera as free for get_blend.
        c->group = nullptr;
        c = n;
    }
    return c;
}

// Without `share`, `viewport` must already be set, as the new binding takes it. With `share`, only
// a pointer to the other group's binding is held, so that binding has to outlive its use here.
void xCamGroup::create(xCamGroup* share) {
    if (share) {
        iCam = share->iCam;
        viewport = share->viewport;
        viewportIndex = share->viewportIndex;
        isExternalICam = true;
        fov_default = iCam ? iCam->fov : share->fov_default;
    } else {
        ownICam_ = iCamera{};
        ownICam_.frame = kCamIdentity;
        iCam = &ownICam_;
        isExternalICam = false;
        iCam->SetViewport(viewport);
        fov_default = globals.settings.CameraFOV;
        iCam->SetFOV(fov_default);
    }
    // The scene's memory level takes the blends back.
    for (xCamBlend*& blend : blend_cam) {
        void* memory = xMemAlloc(Memory::GlobalHeapMain, sizeof(xCamBlend), alignof(xCamBlend), eMemMgrTag_Camera);
        // A failed allocation leaves the slot null. The group still works with fewer slots, and
        // get_blend falls back to a cut when it finds none.
        blend = memory ? new (memory) xCamBlend() : nullptr;
        if (!blend) continue;
        blend->create();
        blend->owner = kCamBlendOwner;
        blend->cfg_common.priority = 255;
    }
    isCreated = true;
}

void xCamGroup::destroy() {
    // The primary goes first, while the blends still exist: it may be one of them, and its stop
    // writes to the two cameras it mixes.
    if (primary) LetGo(*primary);
    primary = nullptr;
    for (xCamBlend*& blend : blend_cam) {
        if (blend) blend->destroy();
        blend = nullptr;
    }
    iCam = nullptr;
    isExternalICam = false;
    // The physics world's rebuild at scene exit discards the phantom.
    phantomCamera = nullptr;
    isCreated = false;
    // Sent after `isCreated` is cleared, so a switch that an event's link asks of this group is
    // refused by transition_to.
    send_settled();
}

void xCamGroup::reset() {
    if (primary) LetGo(*primary);
    primary = nullptr;
    fov = fov_default;
    child_flags = 0;
    child_flags_mask = ~0;
    mat = kCamIdentity;
    coll_mat = kCamIdentity;
    // Matches the at row of the identity matrix set above.
    coll_atXZ = {0.0f, 0.0f, 1.0f};
    send_settled();
}

void xCamGroup::update(zScene* scene, float dt) {
    // Done before anything runs: a blend that reached its end last frame has shown its last mix,
    // and the camera it ended on is run directly from this frame on.
    primary = primary ? primary->do_transient_replacement() : nullptr;
    if (primary) show_primary(scene, dt);
    // The shake is given the group's matrix, not the camera's. While there is a primary, that
    // matrix is written afresh each frame, so one frame's shake does not feed into the next.
    if (shake.isActive) shake.Update(dt, mat);
    send_settled();
}

void xCamGroup::show_primary(zScene* scene, float dt) {
    primary->analog = analog;
    primary->pre_update(scene);
    primary->update(scene, dt);
    primary->post_update(scene);
    // An update may have switched the primary.
    primary->FinalAdjust(dt);
    mat = primary->mat;
    Graphics::DoFEffectSettings& dof = Graphics::GlobalDoFSettings;
    dof.enabled = primary->dofEnabled;
    dof.blurAmt = primary->dofBlur;
    // The falloff lies outside the sharp range on both sides. A near point of 5 with falloff 2
    // blurs from 3 to 5, and a far point of 20 with falloff 10 blurs from 20 to 30.
    dof.nearPlaneStart = primary->dofNearFocusPoint - primary->dofNearFocusFalloff;
    dof.nearPlaneEnd = primary->dofNearFocusPoint;
    dof.farPlaneStart = primary->dofFarFocusPoint;
    dof.farPlaneEnd = primary->dofFarFocusPoint + primary->dofFarFocusFalloff;
    coll_mat = primary->coll_mat;
    coll_atXZ = xCamHorizontalAt(coll_mat);
    fov = primary->fov;
}

bool xCamGroup::transition_to(xCam& cam, const xCamTransitionParams* params, bool forceRestart, bool forcePrimary) {
    if (!isCreated) return false;
    // Owners are compared, not addresses, so two instances for the same owner count as one camera.
    // A blend carries kCamBlendOwner instead, so while one is shown a request for a camera inside
    // it goes on to get_blend.
    const bool repeated = !forceRestart && primary && primary->owner == cam.owner;
    // The very camera shown, asked for again, goes on as it was.
    if (repeated && &cam == primary) return false;
    cam.viewportIndex = viewportIndex;
    cam.transitionID = params && params->mTransitionObject ? params->mTransitionObject->id : 0;
    if (repeated) {
        // Another instance of the camera already shown: the primary keeps running.
        cam.stop();
        cam.transitionID = 0;
        return false;
    }
    if (forceRestart || !params) set_primary(&cam, forcePrimary);
    else set_primary(get_blend(params->mTransitionObject, cam), false);
    return true;
}

xCam* xCamGroup::get_blend(xCamTransition* trans, xCam& cam) {
    // A transition object's time takes the place of the camera's own blend time. A time that is
    // zero, negative or not a number means a cut.
    const float time = trans ? trans->Time() : cam.cfg_common.blend_time;
    // A curve transition's weight moves with the players, so it never cuts here.
    const bool cut = !primary || (trans ? !trans->IsCurve() && !(time > 0.0f) : !(time > 0.0f));
    if (cut) {
        // No blend will be made whose stop could clear this, so it is cleared here.
        if (trans) trans->mActive = false;
        return &cam;
    }
    if (cam.group_flags & kCamGroupInBlend) {
        // Every blend above `cam` that leaves it turns around toward it.
        const xCam* below = &cam;
        // Example: a blend from A to B is asked for A. Its `dst` is B, so the ends swap and the
        // weight runs back. Asked for B instead, it already leads there and is left alone. In
        // nested blends the same test is made at each level, with the inner blend as the camera to
        // lead to.
        for (xCamBlend* b = cam.blender; b; below = b, b = b->blender) {
            if (b->dst == below) continue;
            std::swap(b->src, b->dst);
            b->bias->Reverse();
        }
        return primary;
    }
    xCamBlend* blend = nullptr;
    for (xCamBlend* slot : blend_cam)
        if (slot && !slot->group) {
            blend = slot;
            break;
        }
    if (!blend) return &cam;
    blend->blender = nullptr;
    cam.blender = blend;
    primary->blender = blend;
    // This flag stops set_primary from letting the old primary go, which has to keep running as
    // the source of the blend. The primary may be a blend too, and blends nest that way.
    primary->group_flags |= kCamGroupInBlend;
    cam.group_flags |= kCamGroupInBlend;
    blend->group_flags = kCamGroupTaken;
    blend->src = primary;
    blend->dst = &cam;
    blend->viewportIndex = viewportIndex;
    // Set here because the blend's start gives its group only to cameras that are not yet running.
    cam.group = this;
    if (trans && trans->mCamBlendBias) {
        blend->bias = trans->mCamBlendBias;
    } else {
        blend->bias = &blend->timeBias;
        blend->timeBias.blendTime = time;
    }
    blend->transition = trans;
    return blend;
}

xCamBlend* xCamGroup::find_blend(const xCam* cam) const {
    // Comparing addresses gives back the blend's own type without a cast from xCam.
    for (xCamBlend* blend : blend_cam)
        if (blend && blend == cam) return blend;
    return nullptr;
}

void xCamGroup::notify_when_settled(xCamTransition* transition, unsigned int event) {
    // With the queue full the event is sent at once rather than dropped.
    if (endedCount_ == kCamBlendSlots) {
        zEntEvent(transition, event, nullptr);
        return;
    }
    ended_[endedCount_++] = {transition, event};
}

void xCamGroup::send_settled() {
    while (endedCount_ > 0) {
        // The entry is copied and taken off the queue before it is sent. The event may come back
        // into this group and run this same loop, which must find neither this entry again nor a
        // half-moved queue.
        const EndedBlend first = ended_[0];
        --endedCount_;
        for (int i = 0; i < endedCount_; ++i) ended_[i] = ended_[i + 1];
        zEntEvent(first.transition, first.event, nullptr);
    }
}

void xCamGroup::remove(xCam& cam, bool) {
    if (cam.group != this) return;
    LetGo(cam);
    if (primary) {
        // The view is handed over before start, so that the camera can begin from what is on
        // screen.
        primary->group = this;
        primary->mat = mat;
        primary->coll_mat = coll_mat;
        primary->fov = fov_default;
        primary->viewportIndex = viewportIndex;
        primary->start();
    }
    send_settled();
}

void xCamGroup::set_primary(xCam* toCamera, bool force) {
    if (!force && primary == toCamera) return;
    // A primary that has just become part of a blend is skipped and keeps running. Otherwise its
    // own matrices replace the group's, which drops any shake from the view handed to the next
    // camera.
    if (primary && !(primary->group_flags & kCamGroupInBlend)) {
        LetGo(*primary);
        mat = primary->mat;
        coll_mat = primary->coll_mat;
        coll_atXZ = xCamHorizontalAt(coll_mat);
    }
    primary = toCamera;
    if (primary) {
        if (const xCamBlend* blend = find_blend(primary))
            Host::TracePrint(Host::Trace::Camera, "camera vp=%d switch %s blend %g", viewportIndex, xCamKindName(*blend->get_final_dest()),
                             static_cast<double>(blend->BlendTime()));
        else Host::TracePrint(Host::Trace::Camera, "camera vp=%d switch %s cut 0", viewportIndex, xCamKindName(*primary));
        primary->group = this;
        // These have to be set before start: a blend passes them on to those of its cameras that
        // it starts itself.
        primary->mat = mat;
        primary->coll_mat = coll_mat;
        primary->fov = fov_default;
        primary->start();
    }
    // Last, so that a link that switches cameras finds the new primary in place and started.
    send_settled();
}

void xCamGroup::CreatePhantom() {
    // Without a physics world there is nothing to put the box into.
    if (!xHavok_GetWorld()) return;
    // The box is centred on the group's current position, 0.1 on a side: x = 1 spans 0.95 to 1.05.
    const xVec3& p = mat.pos;
    phantomCamera = PhysicsKit::PhysicsPhantom::createAabb({p.x - kCamPhantomHalfSide, p.y - kCamPhantomHalfSide, p.z - kCamPhantomHalfSide},
                                                           {p.x + kCamPhantomHalfSide, p.y + kCamPhantomHalfSide, p.z + kCamPhantomHalfSide}, 0);
    if (!phantomCamera) return;
    xHavok_AddToSimWorld(phantomCamera);
    phantomCamera->addProperty(kCamPhantomProperty, 1);
}

// Takes the matrix as it stands, shake included, and xCamGroup::update does not call it. To match
// the frame's view it has to be called after that update.
void xCamGroup::UpdatePhantom() {
    if (!phantomCamera) return;
    const xVec3& p = mat.pos;
    phantomCamera->setAabb({p.x - kCamPhantomHalfSide, p.y - kCamPhantomHalfSide, p.z - kCamPhantomHalfSide},
                           {p.x + kCamPhantomHalfSide, p.y + kCamPhantomHalfSide, p.z + kCamPhantomHalfSide});
}
