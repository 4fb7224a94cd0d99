/*
 * A camera that shows a weighted mix of two others. get_blend fills in the two cameras, the bias
 * and the transition, and start must follow before the first update. Each update advances the
 * weight, runs both cameras, mixes their descriptions and lens values, and builds the matrices
 * from the result. Once the bias is no longer active, get_next names the camera at the nearer end,
 * and stop releases the other one and reports to the transition object. Either camera may be a
 * blend itself.
 */
#include "Engine/Core/x/xCamBlend.h"

#include "Engine/Core/x/xCamTransition.h"
#include "Engine/Core/x/xMath.h"
#include "Engine/Core/x/xQuat.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zPlayerConstrainer.h"

#include <algorithm>
#include <cmath>

namespace {

// Sent to the transition object whose blend reached its end.
constexpr unsigned int kEventCameraTransitionDone = 0x6CB500F8;
constexpr unsigned int kEventCurveTransitionAtStart = 0xCABC33F6;
constexpr unsigned int kEventCurveTransitionAtEnd = 0xDC49EA47;

// A camera's position as a cylinder about its origin; a camera of neither kind sits at the origin
// of a cylinder of no size.
xCamCoordCylinder CylinderOf(const xCam& cam, const xCamSpatialInfo& info, const xMat4x3& m) {
    // The kind of mixing is chosen once, in start, so a camera whose description differs later
    // still has to be read as a cylinder here.
    if (cam.coord_type == XCAM_COORD_CYLINDER) return info.coord.cylinder;
    if (cam.coord_type != XCAM_COORD_SPHERE) return {m.pos, 0.0f, 0.0f, 0.0f};
    const xCamCoordSphere& sphere = info.coord.sphere;
    const xQuat& q = sphere.dir;
    const xVec3 offset = xVec3Scaled({2.0f * (q.v.x * q.v.z - q.v.y * q.s), 2.0f * (q.v.y * q.v.z + q.v.x * q.s),
                                      1.0f - 2.0f * (q.v.x * q.v.x + q.v.y * q.v.y)},
                                     sphere.dist);
    // The angle takes x before z because a cylinder's x is dist sin theta. An offset of (3, 4, 0)
    // becomes dist 3, height 4, theta pi/2.
    return {sphere.origin, std::sqrt(offset.x * offset.x + offset.z * offset.z), offset.y, xatan2(offset.x, offset.z)};
}

// A camera's orientation as a quaternion; a camera without a valid description by its matrix.
xQuat QuatOf(const xCam& cam, const xCamSpatialInfo& info, const xMat4x3& m) {
    if (cam.orient_type == XCAM_ORIENT_QUAT) return info.orient.quat;
    xQuat q;
    if (cam.orient_type == XCAM_ORIENT_EULER) {
        xMat3x3 r;
        xMat3x3Euler(&r, info.orient.euler.yaw, info.orient.euler.pitch, info.orient.euler.roll);
        xQuatFromMat(&q, &r);
    } else {
        xQuatFromMat(&q, &m);
    }
    return q;
}

// A camera's orientation as yaw, pitch and roll; a camera without a valid description by its matrix.
xCamOrientEuler EulerOf(const xCam& cam, const xCamSpatialInfo& info, const xMat4x3& m) {
    if (cam.orient_type == XCAM_ORIENT_EULER) return info.orient.euler;
    xMat3x3 r = m;
    if (cam.orient_type == XCAM_ORIENT_QUAT) xQuatToMat(&info.orient.quat, &r);
    xVec3 a;
    xMat3x3GetEuler(&r, &a);
    return {a.x, a.y, a.z};
}

// A camera a blend lets go of leaves its group.
void ReleaseFromBlend(xCam& cam) {
    if (cam.flags & kCamRunning) cam.stop();
    cam.group = nullptr;
}

float Mix(float a, float b, float s) { return (1.0f - s) * a + s * b; }

} // namespace

void xCamBlend::create() {
    xCam::create();
    // Set after the base create, which clears the flags. Being transient is what makes
    // do_transient_replacement ask this camera for its successor.
    flags = kCamTransient;
    timeBias.mIsBiDirectional = false;
}

void xCamBlend::start() {
    for (xCam* c : {src, dst}) {
        // A camera already running, usually the source, goes on undisturbed. One that is not
        // starts from the view set_primary gave this blend.
        if (c->flags & kCamRunning) continue;
        c->group = group;
        c->mat = mat;
        c->coll_mat = coll_mat;
        c->fov = fov;
        c->start();
    }
    cfg_common.priority = std::max(src->cfg_common.priority, dst->cfg_common.priority);
    // Only a kind both cameras share is mixed as that kind; every other pair mixes points and turns.
    coord_type = src->coord_type == XCAM_COORD_CYLINDER && dst->coord_type == XCAM_COORD_CYLINDER ? XCAM_COORD_CYLINDER : XCAM_COORD_CART;
    orient_type = src->orient_type == XCAM_ORIENT_EULER && dst->orient_type == XCAM_ORIENT_EULER ? XCAM_ORIENT_EULER : XCAM_ORIENT_QUAT;
    // One camera with its own collision view is enough: the mix then needs a separate one too, or
    // refresh_mat would copy the drawn view over it.
    if ((src->flags | dst->flags) & kCamSeparateCollision) flags |= kCamSeparateCollision;
    else flags &= ~kCamSeparateCollision;
    bias->Start(viewportIndex);
    flags |= kCamRunning;
}

void xCamBlend::stop() {
    for (xCam* c : {src, dst}) {
        c->group_flags &= ~kCamGroupInBlend;
        c->blender = nullptr;
    }
    blender = nullptr;
    // Completion and the nearer end are read before any camera is released. A weight can complete
    // at 0 as well as at 1; at 0 the source is the camera that stays.
    const bool completed = bias->DidComplete();
    const bool atSource = bias->GetBias() < 0.5f;
    if (!completed) {
        // Cut away before its end: neither camera is shown any more.
        ReleaseFromBlend(*src);
        ReleaseFromBlend(*dst);
    } else {
        // The camera that stays keeps running and keeps its group, since do_transient_replacement
        // shows it next without a new start.
        ReleaseFromBlend(atSource ? *dst : *src);
    }
    if (transition) {
        transition->mActive = false;
        if (completed) {
            const unsigned int event =
                transition->IsCurve() ? (atSource ? kEventCurveTransitionAtStart : kEventCurveTransitionAtEnd) : kEventCameraTransitionDone;
            // Queued while there is a group, because at this point the group has not yet put the
            // successor in place.
            if (group) group->notify_when_settled(transition, event);
            else zEntEvent(transition, event, nullptr);
        }
        transition = nullptr;
    }
    transitionID = 0;
    flags &= ~kCamRunning;
}

void xCamBlend::pre_update(zScene* scene) {
    src->pre_update(scene);
    dst->pre_update(scene);
}

void xCamBlend::post_update(zScene* scene) {
    // Both cameras have been mixed by now, so what they change here does not reach this frame's
    // view.
    src->post_update(scene);
    dst->post_update(scene);
}

void xCamBlend::update(zScene* scene, float dt) {
    bias->Update(dt);
    const float s = bias->GetBias();
    // An inner blend that has ended gives way to the camera it ended on.
    src = src->do_transient_replacement();
    dst = dst->do_transient_replacement();
    for (xCam* c : {src, dst}) {
        // The group hands its stick input and the final adjustment to the primary only, so the
        // blend passes both on to its two cameras.
        c->analog = analog;
        c->update(scene, dt);
        c->FinalAdjust(dt);
    }
    blend_coord(s);
    blend_orient(s);
    fov = Mix(src->fov, dst->fov, s);
    dofBlur = Mix(src->dofBlur, dst->dofBlur, s);
    dofNearFocusPoint = Mix(src->dofNearFocusPoint, dst->dofNearFocusPoint, s);
    dofNearFocusFalloff = Mix(src->dofNearFocusFalloff, dst->dofNearFocusFalloff, s);
    // A camera without depth of field may still hold the default far point of 10000. Mixed halfway
    // toward 20 that would give 5010, so the target's values are taken whole unless both use the
    // effect.
    if (src->dofEnabled && dst->dofEnabled) {
        dofFarFocusPoint = Mix(src->dofFarFocusPoint, dst->dofFarFocusPoint, s);
        dofFarFocusFalloff = Mix(src->dofFarFocusFalloff, dst->dofFarFocusFalloff, s);
    } else {
        dofFarFocusPoint = dst->dofFarFocusPoint;
        dofFarFocusFalloff = dst->dofFarFocusFalloff;
    }
    dofEnabled = dst->dofEnabled;
    // Must follow the mixing and precede the adjustments below, which work on the finished matrix
    // and would otherwise be overwritten.
    refresh_mat();
    // Leaving a rail or point-of-interest camera, the mixed view keeps the players in frame.
    if (src->IsRail() || src->IsPOI()) {
        if (dst->IsPOI()) zPlayerConstrainer::AdjustCameraPosition(mat);
        if (dst->IsPOI() || dst->IsRail()) zPlayerConstrainer::AdjustCameraMatrix(mat);
    }
}

xCam* xCamBlend::get_next() {
    if (bias->IsActive()) return this;
    return bias->GetBias() < 0.5f ? src : dst;
}

xCam* xCamBlend::find_camera(uint64_t id) {
    // The blend's own owner is not compared, so a search finds one of the mixed cameras and not
    // the blend.
    xCam* found = src->find_camera(id);
    return found ? found : dst->find_camera(id);
}

void xCamBlend::blend_coord(float s) {
    switch (coord_type) {
    case XCAM_COORD_CART:
        // Uses the matrices both cameras have just built, so it works whatever kind of description
        // each of them has.
        blend(spatial.coord.cart, src->mat.pos, dst->mat.pos, s);
        blend(coll_spatial.coord.cart, src->coll_mat.pos, dst->coll_mat.pos, s);
        break;
    case XCAM_COORD_CYLINDER:
        blend(spatial.coord.cylinder, CylinderOf(*src, src->spatial, src->mat), CylinderOf(*dst, dst->spatial, dst->mat), s);
        blend(coll_spatial.coord.cylinder, CylinderOf(*src, src->coll_spatial, src->coll_mat), CylinderOf(*dst, dst->coll_spatial, dst->coll_mat),
              s);
        break;
    case XCAM_COORD_SPHERE:
        blend(spatial.coord.sphere, src->spatial.coord.sphere, dst->spatial.coord.sphere, s);
        blend(coll_spatial.coord.sphere, src->coll_spatial.coord.sphere, dst->coll_spatial.coord.sphere, s);
        break;
    default: break;
    }
}

void xCamBlend::blend_orient(float s) {
    const struct {
        xCamSpatialInfo& out;
        const xCamSpatialInfo &a, &b;
        const xMat4x3 &ma, &mb;
    } pairs[] = {{spatial, src->spatial, dst->spatial, src->mat, dst->mat},
                 {coll_spatial, src->coll_spatial, dst->coll_spatial, src->coll_mat, dst->coll_mat}};
    // The view and the collision view go through the same steps. The collision result counts only
    // with kCamSeparateCollision, as refresh_mat otherwise replaces it.
    for (const auto& p : pairs) {
        if (orient_type == XCAM_ORIENT_QUAT) {
            const xQuat a = QuatOf(*src, p.a, p.ma), b = QuatOf(*dst, p.b, p.mb);
            xQuatSlerp(&p.out.orient.quat, &a, &b, s);
        } else if (orient_type == XCAM_ORIENT_EULER) {
            const xCamOrientEuler a = EulerOf(*src, p.a, p.ma), b = EulerOf(*dst, p.b, p.mb);
            // Each angle takes its own short way round, so a yaw from 350 to 10 degrees passes
            // through 0 and not through 180.
            p.out.orient.euler = {xCamBlendAngle(a.yaw, b.yaw, s), xCamBlendAngle(a.pitch, b.pitch, s), xCamBlendAngle(a.roll, b.roll, s)};
        }
    }
}
