// The entity's side of the drive links: taking passengers by its frame matrix, and being placed as a
// passenger when its driver moves.
#include "Engine/Core/x/xEnt.h"

#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Game/zNeoDrivenLink.h"
#include "Platform/Console/OS/OS.h"

namespace {

// The comparison is exact: an all-zero matrix means that no relative motion is accumulated. The
// identity set by DrivePrep does not count as zero.
bool AllZero(const xMat4x3& m) {
    const xVec3* rows[] = {&m.right, &m.up, &m.at, &m.pos};
    for (const xVec3* r : rows)
        if (r->x != 0.0f || r->y != 0.0f || r->z != 0.0f) return false;
    return true;
}

xMat4x3 IdentityMatrix() {
    xMat4x3 m{};
    m.right = {1, 0, 0};
    m.up = {0, 1, 0};
    m.at = {0, 0, 1};
    return m;
}

// Position by `base`, rotation turned about the vertical axis by `turn` when `yaw`; the model takes the frame.
void PlaceByBase(xEnt* ent, const xMat4x3& base, bool yaw, float turn) {
    xMat4x3& mat = ent->frame->mat;
    const xVec3 pos = mat.pos;
    xMat4x3ToWorld(&mat.pos, &base, &pos);
    if (yaw) xMat3x3RMulRotY(&mat, &mat, turn);
    if (ent->ogModel) *xModelMat(ent->ogModel) = mat;
}

} // namespace

// The lengths are measured before orthonormalising, which loses them, and put back afterwards.
// This removes the skew that matrix products leave while keeping the entity's scale.
void xEntKeepRowLengths(xMat4x3& mat) {
    xVec3 scale{};
    xMat3x3GetScale(&mat, &scale);
    xMat4x3Orthonormalize(&mat, &mat);
    xMat3x3MulScaleC(&mat, &mat, scale.x, scale.y, scale.z);
}

// Makes the first rigid body follow the model. Does nothing without a body or a model.
void xEntDriveBodies(xEnt* ent, float dt) {
    xHavokPhysicsObject& physics = ent->physicsObject;
    PhysicsKit::PhysicsBody* body = physics.HasSystem() ? physics.GetRigidBody(0) : nullptr;
    if (!body || !ent->ogModel) return;
    const xMat4x3& model = *xModelMat(ent->ogModel);
    xMat3x3 rotation{};
    // A quaternion can only be taken from unit rows, so the model's scale is removed first.
    xMat3x3Normalize(&rotation, &model);
    xQuat q{};
    xQuatFromMat(&q, &rotation);
    xQuatNormalize(&q, &q);
    if (body->motionType() != PhysicsKit::MotionType::Keyframed) {
        // The former motion type is stored with the body before it becomes keyframed. An existing
        // property is kept, so the type stored first survives.
        if (!body->hasProperty(kBodyPropertyKeyframeRelease)) body->addProperty(kBodyPropertyKeyframeRelease, static_cast<uint64_t>(body->motionType()));
        physics.SetMotionType(PhysicsKit::MotionType::Keyframed);
    }
    physics.UpdateKeyframedMotion(dt, {model.pos.x, model.pos.y, model.pos.z}, {q.v.x, q.v.y, q.v.z, q.s});
}

xMat4x3* xEnt::DriveGetCurMat() { return frame ? &frame->mat : nullptr; }

bool xEnt::DrivePrep(World::xOGEntity*) {
    // Identity is the neutral start for relative moves multiplied in later. Without a frame the
    // call still returns true.
    if (frame) frame->accumRelMat = IdentityMatrix();
    return true;
}

void xEnt::DriveAttach(World::xOGEntity* passenger, uint32_t linkFlags) {
    if (!frame) {
        OSReport("entity 0x%016llX: has no frame to carry a passenger by; attach refused\n", static_cast<unsigned long long>(id));
        return;
    }
    // The link receives the inverse of the frame matrix, which takes world positions into this
    // entity's space. isDriving is set only when the link was accepted.
    xMat4x3 inverse{};
    xMat4x3Invert(&inverse, &frame->mat);
    if (zNeoDrivenLink::AddChild(this, passenger, &inverse, linkFlags, xMat3x3GetYaw(frame->mat))) isDriving = true;
}

// Here this entity is itself the child to remove; the overload removes the given passenger.
void xEnt::DriveDetach() { zNeoDrivenLink::RemoveChild(this); }

void xEnt::DriveDetach(World::xOGEntity* passenger) { zNeoDrivenLink::RemoveChild(passenger); }

void xEnt::DriveCauseMove(xMat4x3* parent, xMat4x3* relMat, xMat4x3* lastMat, xMat4x3* oldMat, bool rotate, bool yaw, float givenYaw, float dt) {
    if (!frame) return;
    xMat4x3 invRel{};
    // lastMat takes world space into the driver's former space, so its inverse yields the former
    // yaw. With a new yaw of 0.5 and a former one of 0.3 the passenger turns by 0.2.
    xMat4x3Invert(&invRel, lastMat);
    const float newYaw = yaw ? xMat3x3GetYaw(*parent) : 0.0f;
    const float lastYaw = yaw ? xMat3x3GetYaw(invRel) : 0.0f;
    const PhysicsKit::PhysicsBody* body = physicsObject.HasSystem() ? physicsObject.GetRigidBody(0) : nullptr;
    const bool accumZero = AllZero(frame->accumRelMat);
    // A keyframed body is still followed as dynamic once a motion accumulates relative moves.
    const bool dynamic = body && body->mass() != 0.0f && (!accumZero || body->motionType() != PhysicsKit::MotionType::Keyframed);
    // A whole rotation goes through a translate function with the full matrix. Otherwise only the
    // position follows the matrix, plus a turn about the vertical when yaw is set.
    const bool whole = rotate && !yaw;
    xMat4x3 base{};
    if (dynamic) {
        // A dynamic passenger is moved from where it stands now by the driver's change since its
        // last matrix.
        xMat4x3Mul(&base, lastMat, parent);
        if (whole) (transl ? transl : xEntDefaultTranslate)(this, nullptr, &base);
        else PlaceByBase(this, base, yaw, newYaw - lastYaw);
    } else {
        xMat4x3Mul(&base, relMat, parent);
        xMat4x3 start = *oldMat;
        // Other passengers are placed anew from their saved matrix, with their own accumulated
        // motion applied ahead of it, so errors do not build up from frame to frame.
        if (!accumZero) xMat4x3Mul(&start, &frame->accumRelMat, oldMat);
        if (whole) {
            xEntRedoTranslate(this, nullptr, &start, &base);
        } else {
            frame->mat = start;
            PlaceByBase(this, base, yaw, newYaw - (accumZero ? lastYaw : givenYaw));
        }
    }
    // The row lengths are repaired before the body reads its target. The body is driven from the
    // model, which PlaceByBase has already written.
    xEntKeepRowLengths(frame->mat);
    xEntDriveBodies(this, dt);
}
