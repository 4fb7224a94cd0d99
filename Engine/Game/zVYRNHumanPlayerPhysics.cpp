// The humans' physics: a capsule phantom on the players' layer with a character proxy that walks it
// through the world and the game-level contact listener on the proxy; the ragdoll's bodies from the
// model's collision mesh.
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokCollectors.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Game/zVYRNHumanPlayer.h"
#include "Engine/Game/zVYRNPlayerCharacterProxyCollisionListener.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Physics/CharacterProxySolver.h"
#include "Source/Engine/System/Time.h"
#include "Source/Engine/World/ModelPrototypeEntity.h"
#include "Source/Engine/World/xOGModel.h"

#include <cmath>

namespace {

// The capsule's ends stand this much above the feet plus its radius.
constexpr float kHumanCapsuleLift = 0.04f;
// The steepest ground a human stands on: 45 degrees.
constexpr float kHumanMaxSlope = 0.7853982f;
// The planes the listener may add to a solve.
constexpr int kHumanUserPlanes = 7;
static_assert(Physics::CharacterProxySolver::kMaxExtraPlanes >= kHumanUserPlanes, "the solver takes fewer listener planes than a human adds");

} // namespace

void zVYRNHumanPlayer::MakeProxy(PhysicsKit::PhysicsWorld& world, float radius) {
    capRadius = radius;
    const float r = capRadius, h = GetCapsuleHeight();
    PhysicsKit::PhysicsShape* capsule =
        PhysicsKit::PhysicsShape::createCapsule(PhysicsKit::Vec3{0.0f, r + kHumanCapsuleLift, 0.0f}, PhysicsKit::Vec3{0.0f, h - r + kHumanCapsuleLift, 0.0f}, r);
    if (capsule && MakeCharacterProxy(world, capsule, kHumanMaxSlope)) ListenForRipples();
}

void zVYRNHumanPlayer::MakeRagdollBodies() {
    const World::ModelPrototypeEntity* proto = ogModel ? ogModel->mModelArt.protoEnt : nullptr;
    const World::CollisionMeshBlobEntity* mesh = proto ? World::CollisionMeshOf(proto) : nullptr;
    if (physicsObject.HasSystem() || !mesh) return;
    if (!physicsObject.CreateFromPackedData(&ogModel->mModelArt.model, mesh, PhysicsKit::Transform{}, pWeight, 1.0f, 1.0f, 1.0f, 1.0f,
                                            PhysicsKit::MotionQuality::Moving, PhysicsKit::MotionType::Dynamic, eNoCollisionLayer,
                                            PhysicsKit::Vec3{1.0f, 1.0f, 1.0f}, &id)) {
        physicsObject.Cleanup();
        return;
    }
    physicsObject.SetOwner(static_cast<xBase*>(this));
    xHavok_AddToSimWorld(physicsObject.physicsSystem);
    // They are made at the world's origin: until he falls into his ragdoll they neither move nor
    // collide there, as when a ragdoll has ended.
    physicsObject.SetMotionType(PhysicsKit::MotionType::Fixed);
    physicsObject.SetCollisionFilter(eNoCollisionLayer);
}
