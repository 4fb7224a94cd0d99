// The ragdoll blend of an entity whose physics object is a multi-body system.
#include "Engine/Core/x/RagdollCallbackListener.h"
#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xModel.h"

namespace {

// Scales the three axis rows and leaves `pos` alone, so the scale does not move the model.
void RowsTimes(xMat4x3& m, const xVec3& s) {
    m.right *= s.x;
    m.up *= s.y;
    m.at *= s.z;
}

// The pose of the bodies, upright: the facing kept level, the scale of the render root, at the
// place the body came to rest.
xMat4x3 Upright(const xEnt* ent, const World::xOGModel* model) {
    xMat4x3 t{};
    ent->physicsObject.GetTransform(t);
    // Crossing with the down axis drops the tilt of `at`: (0, 0.6, 0.8) gives (0.8, 0, 0),
    // normalised to (1, 0, 0). The second cross product then gives a level forward of (0, 0, 1).
    xVec3 left{};
    left.cross(t.at, g_NY3);
    float len = 0.0f;
    v3normalize(len, &left, &left);
    xVec3 forward{};
    forward.cross(left, g_Y3);
    v3normalize(len, &forward, &forward);
    xMat4x3 m{};
    m.right = left;
    m.up = g_Y3;
    m.at = forward;
    m.pos = t.pos;
    xVec3 scale{};
    // The rows built above have unit length, so the render root's scale has to be put back. It is
    // read here, before the caller overwrites that root.
    xMat3x3GetScale(xModelRoot(model), &scale);
    RowsTimes(m, scale);
    return m;
}

void FixBodies(xHavokPhysicsObject& physics) {
    physics.SetMotionType(PhysicsKit::MotionType::Fixed);
    physics.SetLinearVelocity({});
    physics.SetAngularVelocity({});
    physics.SetCollisionFilter(eNoCollisionLayer);
}

} // namespace

void RagdollCallbackListener::RagdollPreRenderableUpdate(xEnt* ent, float&) {
    World::xOGModel* model = ent->ogModel;
    if (!model) return;
    const RagdollState s = ent->GetRagdollState();
    // `UpdateRagdoll` calls this after advancing the state, so the last frame of a blend out
    // arrives as `RAGDOLL_OFF` and still needs the upright pose.
    if (s == RAGDOLL_TRANSITION_OFF || s == RAGDOLL_OFF) {
        const xMat4x3 m = Upright(ent, model);
        *xModelRoot(model) = m;
        if (ent->frame) ent->frame->mat = m;
        *xModelMat(model) = m;
    } else {
        *xModelRoot(model) = *xModelMat(model);
    }
}

void xEnt::SetInRagdoll(float blendIn, RagdollCallbackListener* listener) {
    if (physicsObject.physicsObjectType != xHavokPhysicsObject::SYSTEM) return;
    ragdollState = RAGDOLL_TRANSITION_ON;
    ragdollListener = listener;
    // Negative means unset: with no time remaining the ragdoll stays on until `SetOutOfRagdoll` is
    // called.
    ragdollTotalBlendOutTime = -1.0f;
    ragdollStateOnTimeRemaining = -1.0f;
    ragdollTotalBlendInTime = blendIn;
    // Zero marks the first frame of a transition; the bodies are switched to dynamic by the next
    // `UpdateRagdoll`, not here.
    ragdollCurrentBlendTime = 0.0f;
}

void xEnt::SetOutOfRagdoll(float blendOut) {
    if (physicsObject.physicsObjectType == xHavokPhysicsObject::NONE) return;
    ragdollState = RAGDOLL_TRANSITION_OFF;
    ragdollTotalBlendInTime = -1.0f;
    ragdollTotalBlendOutTime = blendOut;
    ragdollCurrentBlendTime = 0.0f;
}

void xEnt::SetInRagdollForDuration(float blendIn, float blendOutTime, float timeInRagdoll, RagdollCallbackListener* listener) {
    SetInRagdoll(blendIn, listener);
    // Must follow `SetInRagdoll`, which resets both times to -1.
    ragdollStateOnTimeRemaining = timeInRagdoll;
    ragdollTotalBlendOutTime = blendOutTime;
}

void xEnt::UpdateRagdoll(float dt, JointTransformSpace space, bool applyInvBindMat) {
    const RagdollState s = ragdollState;
    if (s == RAGDOLL_OFF) return;
    float blend = 1.0f;
    if (s == RAGDOLL_TRANSITION_ON || s == RAGDOLL_TRANSITION_OFF) {
        const bool on = s == RAGDOLL_TRANSITION_ON;
        const bool first = ragdollCurrentBlendTime == 0.0f;
        if (on && first) {
            physicsObject.SetCollisionFilter(eDynamicSimpleObjLayer);
            physicsObject.SetMotionType(PhysicsKit::MotionType::Dynamic);
            physicsObject.Activate();
            // Starts the bodies from the pose on screen, so the ragdoll takes over without a jump.
            if (ogModel) physicsObject.MatchPhysicsToRenderedModel(ogModel, space);
        }
        // A reference, so that finishing a blend clears only its own total and a stored blend-out
        // time survives the blend in.
        float& total = on ? ragdollTotalBlendInTime : ragdollTotalBlendOutTime;
        if (first && ragdollListener) {
            if (on) ragdollListener->RagdollTransitioningOn(this);
            else ragdollListener->RagdollTransitioningOff(this);
        }
        ragdollCurrentBlendTime += dt;
        // A total of zero or less finishes at once and never reaches the division. With a total of
        // 0.5 and 0.2 elapsed, blend is 0.4 going in and, inverted below, 0.6 going out.
        if (ragdollCurrentBlendTime < total) {
            blend = ragdollCurrentBlendTime / total;
        } else {
            total = -1.0f;
            if (on) {
                ragdollState = RAGDOLL_ON;
                if (ragdollListener) ragdollListener->RagdollFullyOn(this);
            } else {
                FixBodies(physicsObject);
                ragdollState = RAGDOLL_OFF;
                if (ragdollListener) ragdollListener->RagdollFullyOff(this);
            }
        }
        if (!on) blend = 1.0f - blend;
    } else if (ragdollStateOnTimeRemaining > 0.0f) {
        ragdollStateOnTimeRemaining -= dt;
        if (ragdollStateOnTimeRemaining <= 0.0f) SetOutOfRagdoll(ragdollTotalBlendOutTime < 0.0f ? 0.0f : ragdollTotalBlendOutTime);
    }
    // The listener gets `blend` by reference and may change it before the pose is applied.
    if (ragdollListener) ragdollListener->RagdollPreRenderableUpdate(this, blend);
    if (ogModel) physicsObject.MatchRenderedModelToPhysics(ogModel, blend, space, applyInvBindMat);
    if (ragdollListener) ragdollListener->RagdollPostRenderableUpdate(this);
    // Reads the field, not `s`, since the state may have changed this frame; the listener is
    // dropped only after its last callback.
    if (ragdollState == RAGDOLL_OFF) ragdollListener = nullptr;
    xEntTraceChange(this);
}
