#include "Engine/Core/x/xCam.h"

#include "Engine/Core/x/xBase.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Source/Engine/Graphics/DoFEffectSettings.h"

#include <cmath>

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
        pos = {c.cylinder.origin.x + c.cylinder.dist * std::sin(c.cylinder.theta), c.cylinder.origin.y + c.cylinder.height,
               c.cylinder.origin.z + c.cylinder.dist * std::cos(c.cylinder.theta)};
        break;
    case XCAM_COORD_SPHERE: {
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

} // namespace

const char* xCamKindName(const xCam& cam) {
    if (cam.flags & kCamFollow) return "follow";
    if (cam.flags & kCamFirstPerson) return "firstperson";
    if (cam.flags & kCamBiplane) return "glide";
    if (cam.IsFixed()) return "fixed";
    return "placed";
}

xVec3 xCamHorizontalAt(const xMat4x3& m) {
    const float x = m.at.x, z = m.at.z;
    const float l2 = x * x + z * z;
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
    const xVec3 centre = count ? xVec3Scaled(sum, 1.0f / static_cast<float>(count)) : sum;
    *a = centre;
    *b = centre;
}

void xCam::refresh_mat() {
    PositionFrom(mat.pos, coord_type, spatial.coord);
    RotationFrom(mat, orient_type, spatial.orient);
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
        xCam* n = c->get_next();
        if (n == c) break;
        if (c->flags & kCamRunning) c->stop();
        c->group = nullptr;
        c = n;
    }
    return c;
}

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
    isCreated = true;
}

void xCamGroup::destroy() {
    if (primary) {
        if (primary->flags & kCamRunning) primary->stop();
        primary->group = nullptr;
    }
    primary = nullptr;
    iCam = nullptr;
    isExternalICam = false;
    // The physics world's rebuild at scene exit discards the phantom.
    phantomCamera = nullptr;
    isCreated = false;
}

void xCamGroup::reset() {
    if (primary) {
        if (primary->flags & kCamRunning) primary->stop();
        primary->group = nullptr;
    }
    primary = nullptr;
    fov = fov_default;
    child_flags = 0;
    child_flags_mask = ~0;
    mat = kCamIdentity;
    coll_mat = kCamIdentity;
    coll_atXZ = {0.0f, 0.0f, 1.0f};
}

void xCamGroup::update(zScene* scene, float dt) {
    primary = primary ? primary->do_transient_replacement() : nullptr;
    if (!primary) return;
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
    cam.viewportIndex = viewportIndex;
    cam.transitionID = params && params->mTransitionObject ? params->mTransitionObject->id : 0;
    if (!forceRestart && primary && primary->owner == cam.owner) {
        // A repeated request for the camera already shown: the primary keeps running.
        cam.stop();
        cam.transitionID = 0;
        return false;
    }
    // Blends between cameras are not made yet: every switch is a cut.
    set_primary(&cam, forceRestart || !params ? forcePrimary : false);
    return true;
}

void xCamGroup::remove(xCam& cam, bool) {
    if (cam.group != this) return;
    if (cam.flags & kCamRunning) cam.stop();
    cam.group = nullptr;
    if (!primary) return;
    primary->group = this;
    primary->mat = mat;
    primary->coll_mat = coll_mat;
    primary->fov = fov_default;
    primary->viewportIndex = viewportIndex;
    primary->start();
}

void xCamGroup::set_primary(xCam* toCamera, bool force) {
    if (!force && primary == toCamera) return;
    if (primary && !(primary->group_flags & kCamGroupInBlend)) {
        if (primary->flags & kCamRunning) primary->stop();
        primary->group = nullptr;
        mat = primary->mat;
        coll_mat = primary->coll_mat;
        coll_atXZ = xCamHorizontalAt(coll_mat);
    }
    primary = toCamera;
    if (!primary) return;
    Host::TracePrint(Host::Trace::Camera, "camera vp=%d switch %s cut 0", viewportIndex, xCamKindName(*primary));
    primary->group = this;
    primary->mat = mat;
    primary->coll_mat = coll_mat;
    primary->fov = fov_default;
    primary->start();
}

void xCamGroup::CreatePhantom() {
    // Without a physics world there is nothing to put the box into.
    if (!xHavok_GetWorld()) return;
    const xVec3& p = mat.pos;
    phantomCamera = PhysicsKit::PhysicsPhantom::createAabb({p.x - kCamPhantomHalfSide, p.y - kCamPhantomHalfSide, p.z - kCamPhantomHalfSide},
                                                           {p.x + kCamPhantomHalfSide, p.y + kCamPhantomHalfSide, p.z + kCamPhantomHalfSide}, 0);
    if (!phantomCamera) return;
    xHavok_AddToSimWorld(phantomCamera);
    phantomCamera->addProperty(kCamPhantomProperty, 1);
}

void xCamGroup::UpdatePhantom() {
    if (!phantomCamera) return;
    const xVec3& p = mat.pos;
    phantomCamera->setAabb({p.x - kCamPhantomHalfSide, p.y - kCamPhantomHalfSide, p.z - kCamPhantomHalfSide},
                           {p.x + kCamPhantomHalfSide, p.y + kCamPhantomHalfSide, p.z + kCamPhantomHalfSide});
}
