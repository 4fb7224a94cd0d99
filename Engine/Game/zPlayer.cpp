// Waits for the player framework: no control is off, no character is picked and the switcher has
// nothing to switch. A player's initialisation takes what the scene needs of its record; its model,
// animation, inputs, callbacks, tuning and physics wait for the framework.
#include "Engine/Game/zPlayer.h"

#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Schema/EntityRecords.h"

namespace {
// Bits the initialisation sets in the player flags besides visibility.
constexpr uint32_t kPlayerFlagsOnInit = 0x50000 | 0x8;
constexpr uint32_t kPlayerBaseType = 72;
} // namespace

bool zPlayer::AllControlOff() { return false; }

PhysicsKit::PhysicsBody* zPlayer::GetRigidBody() const { return physicsObject ? physicsObject->GetRigidBody(0) : nullptr; }

void zPlayer::ImpartVelocity(const xVec3& v) {
    accumulatedExternalVelocity.x += v.x;
    accumulatedExternalVelocity.y += v.y;
    accumulatedExternalVelocity.z += v.z;
}

void zPlayer::ImpartImpulse(const xVec3& impulse) {
    if (pWeight <= 0.0f) return;
    ImpartVelocity({impulse.x / pWeight, impulse.y / pWeight, impulse.z / pWeight});
}

void zPlayer::ImpartForce(const xVec3& force) {
    if (pWeight <= 0.0f) return;
    accumulatedExternalAcceleration.x += force.x / pWeight;
    accumulatedExternalAcceleration.y += force.y / pWeight;
    accumulatedExternalAcceleration.z += force.z / pWeight;
}
void zVYRNPlayer::PickACombatPlayer() {}
void zVYRNPlayer::PickASlidePlayer() {}
void zPlayerSwitcher::Update(float, int) {}

void zVYRNPlayer::Init(const Zozu::xEntPlayerAsset* record) {
    asset = record;
    xBaseInit(this, &record->ent.base);
    baseType = kPlayerBaseType;
    baseFlags |= kBaseEnabled;
    for (int axis = 0; axis < 3; ++axis) position[axis] = record->ent.Pos[axis];
    flags |= kPlayerEntVisible;
    zPlayerFlags = kPlayerFlagsOnInit | kPlayerFlagVisible;
}
