/*
 * Reacts to a hit in one of two ways, chosen once in Begin from the type of the physics object and
 * kept in ragdoll_. In ragdoll mode the action hands itself to the entity as listener: the
 * callbacks launch the bodies, keep the character proxy with them and settle them at the end,
 * while Update only times the recovery. Otherwise Update waits out the record's delay, pushes the
 * dog through the steering once and leaves the rest to the base reaction.
 */
#include "Engine/Game/zNPCDogBTHitAction.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCDogBTSupport.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Schema/NPCActions.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"

static_assert(zNPCDogBTHitAction::kTypeID == 0x6ECDC14D);

bool zNPCDogBTHitAction::InRagdollMode() const { return ragdoll_; }

float zNPCDogBTHitAction::KnockbackSpeed() const {
    const auto* rec = reinterpret_cast<const Zozu::Action_NPC_Dog_Hit*>(actionAsset);
    return rec ? static_cast<float>(rec->KnockbackSpeed) : 0.0f;
}

xVec3 zNPCDogBTHitAction::Backwards() const {
    const zNPCEntity* body = npcBase ? npcBase->npcEntity : nullptr;
    // Without a body or frame the facing is taken as straight up; flattened, that has no length,
    // so the result is the +X fallback.
    const xVec3 at = body && body->frame ? body->frame->mat.at : xVec3{0.0f, 1.0f, 0.0f};
    return zNPCDogNormalized({-at.x, 0.0f, -at.z}, {1.0f, 0.0f, 0.0f});
}

void zNPCDogBTHitAction::Begin() {
    zNPCBTHitAction::Begin();
    zNPCEntity* body = npcBase ? GetNPCEntity() : nullptr;
    ragdoll_ = body && body->physicsObject.physicsObjectType == xHavokPhysicsObject::SYSTEM;
    if (ragdoll_) {
        // The record's knockback delay plays no part in this mode; the launch comes from
        // RagdollTransitioningOn.
        body->SetInRagdoll(kRagdollBlend, this);
    } else {
        knockbackApplied = false;
        stopControl.headingCalcType = eHeadingCalcType_UsePreviousFrameHeading;
    }
    timer = 0.0f;
}

eTaskState zNPCDogBTHitAction::Update(float dt) {
    zNPCEntity* body = npcBase ? GetNPCEntity() : nullptr;
    if (InRagdollMode()) {
        const float before = timer;
        timer += dt;
        if (timer <= kRagdollTime) return eTaskState_Running;
        // The earlier time picks out the one update that crosses the limit. Going from 3.99 to
        // 4.02 starts the recovery; the next update has 4.02 as its earlier time and only waits
        // for the ragdoll to be fully off.
        if (before <= kRagdollTime) {
            body->SetOutOfRagdoll(kRagdollBlend);
            return eTaskState_Running;
        }
        return body->GetRagdollState() == RAGDOLL_OFF ? eTaskState_Complete : eTaskState_Running;
    }
    if (!knockbackApplied) {
        timer += dt;
        const auto* rec = reinterpret_cast<const Zozu::Action_NPC_Dog_Hit*>(actionAsset);
        const float delay = rec ? static_cast<float>(rec->KnockbackDelay) : 0.0f;
        // The test is strict, so even a delay of 0 needs an update with a positive dt. The timer
        // stops once the knockback is applied.
        if (timer > delay) {
            const xVec3 d = Backwards();
            const float speed = KnockbackSpeed();
            // The old motion is wiped so that it does not add to or eat into the knockback.
            if (body && body->frame) body->frame->oldvel = body->frame->dvel = body->frame->vel = {0.0f, 0.0f, 0.0f};
            if (zNPCSteering* steering = npcBase ? GetNPCSteering() : nullptr) {
                // Added to the accumulator, not assigned, so pushes from elsewhere are kept.
                // Backwards has no Y part, which makes this one horizontal.
                steering->externalVelocityAccum.x += d.x * speed;
                steering->externalVelocityAccum.y += d.y * speed;
                steering->externalVelocityAccum.z += d.z * speed;
            }
            knockbackApplied = true;
        }
    }
    return StepReaction(dt) ? eTaskState_Complete : eTaskState_Running;
}

void zNPCDogBTHitAction::End() {
    zNPCBTHitAction::End();
    zNPCEntity* body = npcBase ? GetNPCEntity() : nullptr;
    // Cut short while the ragdoll still runs: it ends without this action, whose block is about to
    // be freed, so the collision the fully-off callback would restore is restored here.
    if (!body || body->ragdollListener != this) return;
    if (body->GetRagdollState() != RAGDOLL_OFF) body->SetOutOfRagdoll(kRagdollBlend);
    body->ragdollListener = nullptr;
    if (body->GetCharacterProxy()) body->SetPhantomLayer(eNPCLayer);
}

void zNPCDogBTHitAction::RagdollTransitioningOn(xEnt*) {
    zNPCEntity* body = npcBase ? npcBase->npcEntity : nullptr;
    if (!body) return;
    if (body->GetCharacterProxy()) {
        // The proxy stops colliding before the bodies are launched, and RagdollFullyOff or End
        // puts its layer back.
        body->SetPhantomLayer(eNoCollisionLayer);
        body->DriveDetach();
    }
    const xVec3 d = Backwards();
    const float speed = KnockbackSpeed();
    body->physicsObject.SetLinearVelocity({d.x * speed, d.y * speed, d.z * speed}, xHavokPhysicsObject::APPLY_ALL_BODIES);
}

void zNPCDogBTHitAction::RagdollPreRenderableUpdate(xEnt* ent, float& blend) {
    RagdollCallbackListener::RagdollPreRenderableUpdate(ent, blend);
    zNPCEntity* body = npcBase ? npcBase->npcEntity : nullptr;
    PhysicsKit::PhysicsCharacterProxy* proxy = body ? body->GetCharacterProxy() : nullptr;
    const PhysicsKit::PhysicsBody* first = body ? body->physicsObject.GetRigidBody(0) : nullptr;
    // Following the first body keeps the proxy where the dog has tumbled to, so it does not get
    // its collision back at the place of the hit.
    if (proxy && first) proxy->setPosition(first->position());
}

void zNPCDogBTHitAction::RagdollFullyOff(xEnt*) {
    zNPCEntity* body = npcBase ? npcBase->npcEntity : nullptr;
    if (!body) return;
    xHavokPhysicsObject& physics = body->physicsObject;
    // Both velocities are zeroed before the bodies become Fixed, so none of the tumble's speed is
    // left on them.
    physics.SetLinearVelocity({0.0f, 0.0f, 0.0f}, xHavokPhysicsObject::APPLY_ALL_BODIES);
    physics.SetAngularVelocity({0.0f, 0.0f, 0.0f}, xHavokPhysicsObject::APPLY_ALL_BODIES);
    physics.SetCollisionFilter(eNoCollisionLayer);
    physics.SetMotionType(PhysicsKit::MotionType::Fixed, xHavokPhysicsObject::APPLY_ALL_BODIES);
    if (body->GetCharacterProxy()) body->SetPhantomLayer(eNPCLayer);
}
