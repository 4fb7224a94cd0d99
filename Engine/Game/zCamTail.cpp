/*
 * Trails a driven entity on a pole, an offset from the entity to the eye. Each update smooths the
 * entity's speed, derives the offsets, field of view and blur from it, and then swings the pole
 * part of the way toward where the eye was last frame. A sphere swept along the pole shortens it
 * where geometry is in the way, and the resulting eye position is stored for the next frame's
 * swing. The order matters: the speed blend sets the offsets the pole is built from, and the sweep
 * sets the share the eye is placed with.
 */
#include "Engine/Game/zCamTail.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xHavokQuery.h"
#include "Engine/Core/x/xMath.h"
#include "Engine/Game/zViewport.h"
#include "Source/Engine/Graphics/Viewport.h"
#include "Source/Engine/World/xOGModel.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint8_t kTailCamPriority = 0x81;
constexpr float kTailRestFov = kPi / 2.0f;
// At rest the pole is sqrt(5.5^2 + 1^2), about 5.59 long; with the fast offsets below it is about
// 10.02.
constexpr float kTailRestAt = -5.5f;
constexpr float kTailRestUp = 1.0f;
constexpr float kTailRestBlend = 0.5f;
// Speeds at and above this take the fast set of values; below it they blend by (speed / it)^2.
constexpr float kTailBlendSpeed = 30.0f;
constexpr float kTailFastFov = 1.92f;
constexpr float kTailFastAt = -10.0f;
constexpr float kTailFastUp = 0.6f;
// How far the smoothed speed may move toward the measured one, per second.
constexpr float kTailSpeedAccel = 10.0f;
// The share of the remaining gap closed per update call, not per second: from 0 toward 0.5 the
// blend goes to 0.05, then 0.095.
constexpr float kTailBlendRate = 0.1f;
// Motion blur at full speed, as the follow camera blurs.
constexpr float kTailFastBlur = 0.5f;
constexpr float kTailFastZoom = 1.0f;
constexpr float kTailRestMaskScale = 4.0f;
constexpr float kTailFastMaskScale = 2.3f;
constexpr float kTailCapAngle = kPi / 4.0f;
constexpr float kTailSphereRadius = 0.5f;
// The entity is gone at the near distance and whole from the far one.
constexpr float kTailFadeNear = 1.0f;
constexpr float kTailFadeFar = 2.0f;

float TailLength(const xVec3& v) { return std::sqrt(xVec3Dot(v, v)); }

float TailMix(float a, float b, float k) { return a + (b - a) * k; }

xVec3 TailCross(const xVec3& a, const xVec3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// The angle between two directions and the unit axis that turns a toward b; false when they are
// too short or parallel to have one.
bool TailTurn(const xVec3& a, const xVec3& b, xVec3& axis, float& angle) {
    const float la = TailLength(a), lb = TailLength(b);
    if (la < 1e-5f || lb < 1e-5f) return false;
    // Rounding can carry the cosine just past 1, where acos would return NaN.
    angle = std::acos(std::clamp(xVec3Dot(a, b) / (la * lb), -1.0f, 1.0f));
    const xVec3 c = TailCross(a, b);
    const float lc = TailLength(c);
    // Parallel and exactly opposite vectors have no cross product to take an axis from. The angle
    // has been written by now, the axis has not, so callers must heed the result.
    if (lc < 1e-6f) return false;
    axis = xVec3Scaled(c, 1.0f / lc);
    return true;
}

const xMat4x3* DriverMat(xEnt& ent) { return ent.frame ? &ent.frame->mat : ent.GetMat(); }

} // namespace

// Keeps the smallest distance and passes it on as the early-out limit. Contacts at 0.8, 0.3 and
// 0.6 leave 0.3; a negative distance, where the shape already overlaps, counts as 0. As the
// fraction starts at 1, contacts at 1 or beyond are ignored.
void zNearHitSphereCollector::addCdPoint(const PhysicsKit::CdPoint& point) {
    if (point.distance >= fraction) return;
    hit = true;
    fraction = std::max(point.distance, 0.0f);
    earlyOutDistance = fraction;
}

// Needed before each sweep because the collector is reused: the last frame's fraction would reject
// farther contacts, and its early-out limit would still be in force.
void zNearHitSphereCollector::Reset() {
    hit = false;
    fraction = 1.0f;
    earlyOutDistance = FLT_MAX;
}

void zCamTail::create() {
    xCam::create();
    coord_type = XCAM_COORD_CART;
    orient_type = XCAM_ORIENT_QUAT;
    flags |= kCamTail;
    cfg_common.priority = kTailCamPriority;
    fov = kTailRestFov;
    collisionFrac = 1.0f;
    tailToFollowBlend = kTailRestBlend;
    smoothSpeed = 0.0f;
    atOffset = kTailRestAt;
    upOffset = kTailRestUp;
    poleDist = std::sqrt(kTailRestAt * kTailRestAt + kTailRestUp * kTailRestUp);
    blurFactorBlend = 0.0f;
    blurZoomBlend = 0.0f;
    blurScaleBlend = kTailRestMaskScale;
    m_pitchAngle = 0.0f;
    m_zoom = 1.0f;
    driver = nullptr;
    m_lockTargetPos = nullptr;
}

// The driver is kept from before, since create clears it and start does not; it has to be set
// ahead of this call for the trail position to be seeded.
void zCamTail::start() {
    xCam::start();
    cfg_common.priority = kTailCamPriority;
    m_pitchAngle = 0.0f;
    m_zoom = 1.0f;
    m_lockTargetPos = nullptr;
    // The first frame trails straight behind.
    if (const xMat4x3* m = driver ? DriverMat(*driver) : nullptr) prevFollowPos = xVec3Sum(m->pos, SetTailPos(*m));
}

void zCamTail::stop() { xCam::stop(); }

void zCamTail::update(zScene*, float dt) {
    const xMat4x3* m = driver ? DriverMat(*driver) : nullptr;
    if (!m || dt <= 0.0f) return;
    // Speed comes from the distance between the entity's previous and current frame matrices; an
    // entity without a frame counts as standing still.
    const float speed = driver->frame ? TailLength(xVec3Difference(driver->frame->mat.pos, driver->frame->oldmat.pos)) / dt : 0.0f;
    const float step = kTailSpeedAccel * dt;
    // The limit works both ways: a jump in speed from 0 to 30 takes three seconds to come through,
    // and so does a sudden stop.
    smoothSpeed += std::clamp(speed - smoothSpeed, -step, step);
    BlendBySpeed();

    const xVec3 tail = SetTailPos(*m);
    const xVec3 follow = CapVector(UpdateFollowVec(m->pos, tail), tail, kTailCapAngle);
    xVec3 pole = tail;
    xVec3 axis;
    float angle = 0.0f;
    // The pole takes just a share of the turn from tail to follow: 40 degrees apart with a blend
    // of 0.5 gives 20. With no turn to make it stays the tail.
    if (TailTurn(tail, follow, axis, angle)) {
        xQuat to, turn;
        xQuatFromAxisAngle(&to, &axis, angle);
        xQuatSlerp(&turn, &g_IQ, &to, tailToFollowBlend);
        xMat3x3 r;
        xQuatToMat(&turn, &r);
        xVec3 turned;
        xMat3x3RMulVec(&turned, &r, &tail);
        pole = turned;
    }
    UpdateSphereCollisionMoveIn(m->pos, pole);
    const xVec3 eye = xVec3Sum(m->pos, xVec3Scaled(pole, collisionFrac));
    // The shortened eye position can be stored as it is, because UpdateFollowVec uses its
    // direction and restores the length.
    prevFollowPos = eye;
    FadeEntitySpecial(TailLength(xVec3Difference(eye, m->pos)));
    LookAtUsingTargetUp(eye, IsLocked() ? *m_lockTargetPos : m->pos, m->up);
    PushMotionBlur();
}

void zCamTail::BlendBySpeed() {
    // Squaring keeps the change small at low speed: at 15 the share is 225 / 900 = 0.25, which
    // gives an atOffset of -6.625 and a field of view near 1.66. A locked view uses the resting
    // values and no blur.
    const float k = IsLocked() ? 0.0f : std::min(smoothSpeed * smoothSpeed / (kTailBlendSpeed * kTailBlendSpeed), 1.0f);
    fov = TailMix(kTailRestFov, kTailFastFov, k);
    atOffset = TailMix(kTailRestAt, kTailFastAt, k);
    upOffset = TailMix(kTailRestUp, kTailFastUp, k);
    tailToFollowBlend += (kTailRestBlend * k - tailToFollowBlend) * kTailBlendRate;
    blurFactorBlend = kTailFastBlur * k;
    blurZoomBlend = kTailFastZoom * k;
    blurScaleBlend = TailMix(kTailRestMaskScale, kTailFastMaskScale, k);
    poleDist = std::sqrt(atOffset * atOffset + upOffset * upOffset);
}

// Despite the name this returns an offset from the entity, which callers add to its position.
xVec3 zCamTail::SetTailPos(const xMat4x3& m) const { return xVec3Sum(xVec3Scaled(m.at, atOffset), xVec3Scaled(m.up, upOffset)); }

xVec3 zCamTail::UpdateFollowVec(const xVec3& entityPos, const xVec3& tail) const {
    const xVec3 toLast = xVec3Difference(prevFollowPos, entityPos);
    const float len = TailLength(toLast);
    if (len < 1e-5f) return tail;
    return xVec3Scaled(toLast, TailLength(tail) / len);
}

xVec3 zCamTail::CapVector(const xVec3& v, const xVec3& limit, float maxAngle) {
    xVec3 axis;
    float angle = 0.0f;
    if (!TailTurn(limit, v, axis, angle) || angle <= maxAngle) return v;
    xVec3 capped;
    // The axis turns limit toward v, so a negative angle turns v back: at 60 degrees with a cap of
    // 45 it rotates by -15. The length is unchanged.
    xVec3RotateOnAxis(&capped, &v, &axis, maxAngle - angle);
    return capped;
}

void zCamTail::UpdateSphereCollisionMoveIn(const xVec3& entityPos, const xVec3& pole) {
    sphereCollector_.Reset();
    const xVec3 end = xVec3Sum(entityPos, pole);
    xHavok_SphereCastInSimWorldPerFace({entityPos.x, entityPos.y, entityPos.z, 0.0f}, {end.x, end.y, end.z, 0.0f}, kTailSphereRadius, sphereCollector_,
                                       eCameraLayer);
    // With no contact the fraction is still 1 and the whole pole is kept; a contact at 0.4 puts
    // the eye at two fifths of it.
    collisionFrac = sphereCollector_.fraction;
}

// Takes the distance left after collision, so a wall that pushes the eye in also fades the entity:
// 1.5 gives half alpha. The driver must be set, which update has checked.
void zCamTail::FadeEntitySpecial(float distance) const {
    if (!driver->ogModel) return;
    driver->ogModel->SetColorMulAlpha(std::clamp((distance - kTailFadeNear) / (kTailFadeFar - kTailFadeNear), 0.0f, 1.0f));
}

void zCamTail::LookAtUsingTargetUp(const xVec3& eye, const xVec3& target, const xVec3& up) {
    const xVec3 d = xVec3Difference(target, eye);
    xMat3x3 r;
    // Too close to have a direction: the view keeps its orientation.
    if (xMat3x3LookVec5(&r, d.x, d.y, d.z, &up) > 0.0f) xQuatFromMat(&spatial.orient.quat, &r);
    // The position is written even when the orientation was kept, so the eye goes on following.
    spatial.coord.cart = eye;
    refresh_mat();
}

void zCamTail::PushMotionBlur() const {
    Graphics::Viewport* viewport = zViewportGet3DViewport(viewportIndex);
    // Starts from a copy of the viewport's present settings, so the fields not set here keep their
    // values.
    Graphics::Viewport::MoBlurSettings blur = viewport->moBlurSettings;
    blur.enabled = blurFactorBlend > 0.0f;
    blur.blurAmt = blurFactorBlend;
    blur.zoomAmt = blurZoomBlend;
    blur.blurCenter = Math::Vector2(0.0f, 0.0f);
    blur.blurMaskScale = blurScaleBlend;
    viewport->AmendMoBlurSettings(blur);
}
