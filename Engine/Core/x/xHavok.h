#pragma once
// The game's physics glue: the one physics world, its stepping gate, the per-frame step, the
// rebuild at scene exit and the physics data at the head of collision mesh blobs.

#include "Engine/Core/x/xVec3.h"
#include "Platform/Physics/PhysicsWorld.h"

struct hkRootLevelContainer;
struct HavokPrimObj;

/// The current physics world; null while the physics kit is down.
PhysicsKit::PhysicsWorld* xHavok_GetWorld();

/// The world's box never changes from the one it was made with: the corners are ignored.
void xHavok_SetWorldSize(const xVec4& min, const xVec4& max);
/// The world's box (fourth components 0); both corners 0 while there is no world.
void xHavok_GetWorldSize(xVec4& min, xVec4& max);

/// The unit-sphere probe made with each world; its body is null while the kit is down.
const HavokPrimObj& xHavok_UnitSphereProbe();

/// The level's visibility is known: the world steps from now on, until the next rebuild.
void xHavok_BSPVisibilityChecked();
/// Whether the world steps (a visibility check came since the last rebuild or start-up).
bool xHavok_IsStepping();

/// One step of the world by the frame's time, while the world steps.
void xHavok_UpdateSimWorld(float dt);
/// Throws the world away for an empty one of the same making; stepping waits for the next
/// visibility check. The scene exit calls it once the scene's objects have gone.
void xHavok_DeleteAndCreate();

/// Reads the 16-byte physics header at the blob's start (tag, data size, collision filter, a word
/// never trusted). With a data size of 0 it returns the address 16 bytes in and leaves both outputs
/// alone; otherwise it stores the collision filter and the blob's container and returns the address
/// after the data. The container is built once per blob from the checked physics data
/// (Source/Engine/Physics/PhysicsData.h) and found again on later calls; it is null for bad data
/// (reported as no physics data) and while there is no world. The caller has checked that the data
/// lies inside the blob.
const void* xHavok_LoadPhysicsData(const void* blob, const hkRootLevelContainer** container, int* collFilter);

// Bodies, systems and phantoms of the world. Every operation tolerates an object that is not in the
// world, null included, by doing nothing (removals, motion) or answering false.

namespace PhysicsKit {
class PhysicsPhantom;
class PhysicsSystem;
} // namespace PhysicsKit

/// Property 1 of every body made by xHavok_CreateRigidBody: its owner kind, sign-extended.
constexpr uint32_t kHavokPropertyOwner = 1;
/// The owner kind stored when the creator gives none (0).
constexpr int32_t kHavokOwnerNotGiven = static_cast<int32_t>(0x80000000u);

/// A new body (the caller's reference, not in the world) with property 1 = the owner kind.
PhysicsKit::PhysicsBody* xHavok_CreateRigidBody(const PhysicsKit::BodyInfo& info, int hkOwnerType);
/// A new body of the shape with the material values, the layer as its whole filter info, and mass
/// and inertia of the shape's volume; a negative damping keeps the kit's default. No owner given.
PhysicsKit::PhysicsBody* xHavok_CreateRigidBody(PhysicsKit::PhysicsShape* shape, PhysicsKit::MotionType motion, float mass, float friction,
                                                float restitution, unsigned int collisionLayer, float angularDamping, float linearDamping);

/// Adds a system that is not in the world yet; the caller keeps its reference.
void xHavok_AddToSimWorld(const PhysicsKit::PhysicsSystem* system);
/// Adds a body that is not in the world yet and takes over the caller's reference.
void xHavok_AddToSimWorld(PhysicsKit::PhysicsBody* body, PhysicsKit::Activation activation);
/// Adds the bodies and takes over the caller's reference on each (no membership check).
void xHavok_AddToSimWorldBatch(PhysicsKit::PhysicsBody* const* bodies, int count, PhysicsKit::Activation activation);
/// Adds a phantom that is not in the world yet and takes over the caller's reference.
void xHavok_AddToSimWorld(PhysicsKit::PhysicsPhantom* phantom);
/// Wakes and removes a body of the world; the caller's reference is untouched.
void xHavok_RemoveFromSimWorld(PhysicsKit::PhysicsBody* body);
/// Wakes every body of a system whose first body is in the world and removes the system.
void xHavok_RemoveFromSimWorld(const PhysicsKit::PhysicsSystem* system);
void xHavok_RemoveFromSimWorld(PhysicsKit::PhysicsPhantom* phantom);
bool xHavok_InSimWorld(const PhysicsKit::PhysicsBody* body);

/// Drives a keyframed body of the world to the pose over dt (dt 0: stops it); nothing for dt < 0.
/// A pose that is not a number is refused with a message.
void xHavok_UpdateRigidBodyMotion(PhysicsKit::PhysicsBody* body, const PhysicsKit::Vec3& pos, const PhysicsKit::Quat& rot, float dt);
void xHavok_ApplyLinearImpulse(PhysicsKit::PhysicsBody* body, const PhysicsKit::Vec3& impulse);
void xHavok_SetVelocity(PhysicsKit::PhysicsBody* body, const PhysicsKit::Vec3& velocity);
/// The layer becomes the body's whole filter info; its pairs are re-evaluated.
void xHavok_SetCollisionFilterInfo(PhysicsKit::PhysicsBody* body, int layer);
/// False for a body not in the world; otherwise fills the outputs that are not null.
bool xHavok_GetRigidBodyDynamicData(const PhysicsKit::PhysicsBody* body, PhysicsKit::Transform* transform, PhysicsKit::Vec3* linVel,
                                    PhysicsKit::Vec3* angVel);

/// The world's gravity; 0 while there is no world.
PhysicsKit::Vec3 xHavok_GetGravity();
void xHavok_SetGravity(const PhysicsKit::Vec3& gravity);
