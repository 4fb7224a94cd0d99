/*
 * Carries a game entity through one frame, using the frame matrix as the working copy of its
 * placement. xEntBeginUpdate loads that matrix from the model and clears the mode bits, physics
 * and the move step change it, force effects add to it, and xEntEndUpdate writes it back to the
 * model before evaluation. Movement is requested by filling a delta and setting its mode bit,
 * which xEntMotionToMatrix then applies. A request made before xEntBeginUpdate loses its bit, so
 * requests belong between the begin step and the motion step.
 */
#include "Engine/Core/x/xEntUpdate.h"

#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xFFX.h"
#include "Engine/Core/x/xMath.h"
#include "Engine/Core/x/xModel.h"
#include "Platform/Console/OS/OS.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kRootTolerance = 0.00001f;

PhysicsKit::PhysicsBody* FirstBody(xEnt* ent) { return ent->physicsObject.HasSystem() ? ent->physicsObject.GetRigidBody(0) : nullptr; }

// The first body's motion type as the update sees it: fixed without a body or with collision off.
PhysicsKit::MotionType UpdateMotionType(const xEnt* ent, const PhysicsKit::PhysicsBody* body) {
    return body && ent->collisionOn ? body->motionType() : PhysicsKit::MotionType::Fixed;
}

bool FollowsPhysics(xEnt* ent) {
    const PhysicsKit::PhysicsBody* body = FirstBody(ent);
    if (ent->physicsObject.physicsObjectType == xHavokPhysicsObject::SYSTEM) return true;
    const PhysicsKit::MotionType t = UpdateMotionType(ent, body);
    // A missing body counts as Fixed, so isActive is reached only with a body.
    return t != PhysicsKit::MotionType::Fixed && t != PhysicsKit::MotionType::Keyframed && body->isActive();
}

// The frame follows the bodies: the render root is posed from them and the frame takes it.
void FollowPhysics(xEnt* ent) {
    World::xOGModel* model = ent->GetAttachModel();
    if (!model || !ent->frame) {
        if (!ent->reportedNoFollow) {
            ent->reportedNoFollow = true;
            OSReport("entity 0x%016llX: physics moves it but it has no %s to follow with; skipped\n", static_cast<unsigned long long>(ent->id),
                     model ? "movement frame" : "model");
        }
        return;
    }
    xHavokPhysicsObject& physics = ent->physicsObject;
    const PhysicsKit::MotionType t = UpdateMotionType(ent, FirstBody(ent));
    if (physics.physicsObjectType == xHavokPhysicsObject::SYSTEM && model->hasSkeleton && t != PhysicsKit::MotionType::Keyframed) {
        xMat4x3 transform{};
        physics.GetTransform(transform);
        if (xMat4x3DiffersBeyond(transform, *xModelRoot(model), kRootTolerance)) {
            *xModelRoot(model) = transform;
            model->rootDirty |= 0x1;
        }
    }
    physics.MatchRenderedModelToPhysics(model, 1.0f, JointTransformSpace::MODEL_INV_BIND_SPACE, true);
    xMat4x3& mat = ent->frame->mat;
    const xMat4x3& root = *xModelRoot(model);
    const xVec3& scale = ent->pRigidBodyPostScale;
    // The root's axes are normalised first so that the body's scale replaces the scale the root
    // carried instead of multiplying it.
    xMat3x3Normalize(&mat, &root);
    xMat3x3MulScaleC(&mat, &mat, scale.x, scale.y, scale.z);
    mat.pos = root.pos;
    ent->pflags |= kEntMovesByFrame;
    // Plain assignment drops the delta bits set so far. The move flag above makes xEntMove run
    // this frame, which then applies only what is requested after this point.
    ent->frame->mode = kFrameMatSet;
}

// The matrix calls receive the accumulated rotation, not the step, so rot has to stay current.
// Outside Euler mode the step turns about rot.axis and drot.axis is not read: an angle of 0.5 with
// a step of 0.1 gives 0.6 about the same axis.
void ApplyRotation(xEntFrame* frame) {
    if (frame->mode & kFrameEuler) {
        frame->rot.axis.x += frame->drot.axis.x;
        frame->rot.axis.y += frame->drot.axis.y;
        frame->rot.axis.z += frame->drot.axis.z;
        xMat3x3Euler(&frame->mat, &frame->rot.axis);
    } else {
        const float angle = xAngleWrap(frame->rot.angle + frame->drot.angle);
        frame->rot.angle = angle;
        xMat3x3RotC(&frame->mat, frame->rot.axis.x, frame->rot.axis.y, frame->rot.axis.z, angle);
    }
    frame->drot.angle = 0.0f;
}

// v in the frame's own axes, turned into world space.
xVec3 ToWorldAxes(const xMat4x3& m, const xVec3& v) {
    xVec3 o{};
    xMat3x3RMulVec(&o, &m, &v);
    return o;
}

void MoveBy(xMat4x3* m, const xVec3& d) {
    m->pos.x += d.x;
    m->pos.y += d.y;
    m->pos.z += d.z;
}

} // namespace

void xEntUpdate(xEnt* ent, xScene* scene, float dt) {
    xEntBeginUpdate(ent, scene, dt);
    if (FollowsPhysics(ent)) FollowPhysics(ent);
    if ((ent->pflags & kEntIntegratesVel) && ent->frame) xEntApplyPhysics(ent, scene, dt);
    if ((ent->pflags & kEntMovesByFrame) && ent->frame) xEntMove(ent, scene, dt);
    // Effects run after the move so that their offsets land on the moved matrix, and before the
    // end step so that the model receives them.
    xFFXApplyOne(ent->ffx, ent, scene, dt);
    xEntEndUpdate(ent, scene, dt);
}

void xEntBeginUpdate(xEnt* ent, xScene*, float dt) {
    World::xOGModel* model = ent->ogModel;
    if (!model) return;
    if (ent->IsVisible() || xBaseIsA(ent, kPlayerTypeIndex)) xModelUpdate(model, dt);
    xEntFrame* frame = ent->frame;
    if (!frame) return;
    // Compares the end of the last frame with the end of the one before, so it must run before the
    // history is overwritten below.
    const bool moved = frame->oldmat.pos.x != frame->mat.pos.x || frame->oldmat.pos.y != frame->mat.pos.y || frame->oldmat.pos.z != frame->mat.pos.z;
    if (moved && ent->isDriving && !xBaseIsA(ent, kPlatformTypeIndex)) {
        const PhysicsKit::PhysicsBody* body = FirstBody(ent);
        if (body && body->mass() != 0.0f && UpdateMotionType(ent, body) != PhysicsKit::MotionType::Keyframed) ent->DriveMovedNoPass();
        else ent->DriveMoved();
    }
    frame->oldvel = frame->vel;
    frame->oldmat = frame->mat;
    frame->oldrot = frame->rot;
    // The model's matrix is the starting point, so a change made to it alone between frames is
    // picked up here.
    frame->mat = *xModelMat(model);
    frame->mode = 0;
}

void xEntEndUpdate(xEnt* ent, xScene*, float dt) {
    const bool player = xBaseIsA(ent, kPlayerTypeIndex);
    if (World::xOGModel* model = ent->ogModel) {
        if (ent->frame) *xModelMat(model) = ent->frame->mat;
        if (ent->IsVisible() || player) xModelEval(model);
    }
    if (!player) ent->UpdateRagdoll(dt, JointTransformSpace::MODEL_INV_BIND_SPACE, true);
}

void xEntMove(xEnt* ent, xScene* scene, float dt) {
    if (ent->move) ent->move(ent, scene, dt, ent->frame);
    xEntMotionToMatrix(ent, ent->frame);
    PhysicsKit::PhysicsBody* body = FirstBody(ent);
    if (body && body->hasProperty(kBodyPropertyKeyframeRelease)) {
        const auto release = static_cast<PhysicsKit::MotionType>(body->getProperty(kBodyPropertyKeyframeRelease));
        // Removing the property makes the release happen once; it waits until this frame's motion
        // has been applied.
        body->removeProperty(kBodyPropertyKeyframeRelease);
        ent->physicsObject.SetMotionType(release);
        ent->physicsObject.Activate();
    }
}

void xEntApplyPhysics(xEnt* ent, xScene*, float dt) {
    xEntFrame* frame = ent->frame;
    frame->dpos.x += frame->vel.x * dt;
    frame->dpos.y += frame->vel.y * dt;
    frame->dpos.z += frame->vel.z * dt;
    frame->mode |= kFrameDpos;
}

// Order matters for local deltas, which are turned by the matrix as it stands: with kFrameRotFirst
// a local step follows the axes after the turn, without it the axes before. The mode bits stay
// set, so zeroing the deltas is what keeps a second call in the same frame from moving the entity
// twice.
void xEntMotionToMatrix(xEnt*, xEntFrame* frame) {
    const bool rotates = (frame->mode & kFrameDrot) != 0;
    if (rotates && (frame->mode & kFrameRotFirst)) ApplyRotation(frame);
    const bool local = (frame->mode & kFrameLocal) != 0;
    if (frame->mode & kFrameDpos) {
        MoveBy(&frame->mat, local ? ToWorldAxes(frame->mat, frame->dpos) : frame->dpos);
        frame->dpos = g_O3;
    }
    if (frame->mode & kFrameDvel) {
        const xVec3 dvel = local ? ToWorldAxes(frame->mat, frame->dvel) : frame->dvel;
        frame->vel.x += dvel.x;
        frame->vel.y += dvel.y;
        frame->vel.z += dvel.z;
        frame->dvel = g_O3;
    }
    if (rotates && !(frame->mode & kFrameRotFirst)) ApplyRotation(frame);
}

// The matrix wins when both are given; with neither, nothing moves.
void xEntDefaultTranslate(xEnt* ent, xVec3* dpos, xMat4x3* dmat) {
    xMat4x3* mats[] = {ent->ogModel ? xModelMat(ent->ogModel) : nullptr, ent->frame ? &ent->frame->mat : nullptr};
    for (xMat4x3* m : mats) {
        if (!m) continue;
        if (dmat) xMat4x3Mul(m, m, dmat);
        else if (dpos) MoveBy(m, *dpos);
    }
}

// Here the position wins, the reverse of xEntDefaultTranslate, and the rotation is kept.
// Multiplying from `base` instead of the current matrix lets repeated calls replace the result,
// not pile up.
void xEntRedoTranslate(xEnt* ent, xVec3* pos, xMat4x3* base, xMat4x3* dmat) {
    xMat4x3* mats[] = {ent->ogModel ? xModelMat(ent->ogModel) : nullptr, ent->frame ? &ent->frame->mat : nullptr};
    for (xMat4x3* m : mats) {
        if (!m) continue;
        if (pos) m->pos = *pos;
        else if (dmat) xMat4x3Mul(m, base, dmat);
    }
}

void xEntReposition(xEnt& ent, const xMat4x3& mat) {
    if (ent.ogModel) *xModelMat(ent.ogModel) = mat;
    if (ent.frame) ent.frame->mat = mat;
}

bool xMat4x3Equals(const xMat4x3* a, const xMat4x3* b) {
    const xVec3* ra[] = {&a->right, &a->up, &a->at, &a->pos};
    const xVec3* rb[] = {&b->right, &b->up, &b->at, &b->pos};
    for (int i = 0; i < 4; ++i)
        if (ra[i]->x != rb[i]->x || ra[i]->y != rb[i]->y || ra[i]->z != rb[i]->z) return false;
    return true;
}

bool xEntTurnToFace(xEnt* ent, const xVec3* dir, float speedLimit, float dt) {
    xEntFrame* frame = ent->frame;
    // Without a frame there is nothing to turn, and a direction of no length names no facing: the
    // entity keeps the one it has.
    if (!frame || dir->length2() <= 0.00001f) return true;
    float len = 0.0f;
    xVec3 f{};
    v3normalize(len, &f, &frame->mat.at);
    const float d = f.x * dir->x + f.y * dir->y + f.z * dir->z;
    // 0.99999 is the cosine of about 0.26 degrees; closer than that counts as facing.
    if (d >= 1.0f - 0.00001f) return true;
    xVec3 axis{};
    axis.cross(f, *dir);
    v3normalize(len, &axis, &axis);
    float angle = std::acos(std::clamp(d, -1.0f, 1.0f));
    bool reached = true;
    // With a limit of 2 radians per second and dt 0.05 the step is at most 0.1, so a quarter turn
    // of 1.57 is cut to 0.1 and reported as not reached.
    if (angle > speedLimit * dt) {
        angle = speedLimit * dt;
        reached = false;
    }
    const xVec3& r = frame->rot.axis;
    // ApplyRotation turns about rot.axis, so the step changes sign when the needed axis points the
    // other way.
    if (r.x * axis.x + r.y * axis.y + r.z * axis.z < 0.0f) angle = -angle;
    frame->drot.axis = g_O3;
    frame->drot.angle = angle;
    frame->mode |= kFrameDrot;
    return reached;
}
