/*
 * Watches the contact points of the dog's proxy during its charge and flags the action when one is
 * a wall met head-on. Each point passes through cheap tests first: slope, then the object touched,
 * then direction against the body's velocity. The listener only sets the collided flag and leaves
 * the reaction to the action.
 */
#include "Engine/Game/zNPCDogAttackRunCollisionListener.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCDogBTAttackRunAction.h"
#include "Engine/Game/zNPCDogBTSupport.h"
#include "Engine/Game/zNPCEntity.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsCollidable.h"
#include "Platform/Physics/PhysicsWorldObject.h"

#include <cmath>

namespace {

/// Base type of the level's geometry.
constexpr uint32_t kDogRunLevelBaseType = 58;
/// cos 45°: a steeper normal is a floor or a ceiling.
constexpr float kDogRunFloorNormalY = 0.7071f;
/// cos 120°: a wall's flat normal must face the run within 60°.
constexpr float kDogRunHeadOnCos = -0.5f;

// The cast relies on the physics object's user data being an xBase pointer; a missing collidable
// or owner gives null.
xBase* DogRunContactObject(const PhysicsKit::PhysicsCollidable* collidable) {
    const PhysicsKit::PhysicsWorldObject* owner = collidable ? collidable->owner() : nullptr;
    return owner ? reinterpret_cast<xBase*>(owner->userData()) : nullptr;
}

} // namespace

void zNPCDogAttackRunCollisionListener::processConstraintsCallback(PhysicsKit::PhysicsCharacterProxy*, const PhysicsKit::CdPoint* points,
                                                                   int pointCount, Physics::CharacterProxySolver&) {
    zNPCEntity* body = npc ? npc->npcEntity : nullptr;
    const xBase* self = body;
    for (int i = 0; i < pointCount; ++i) {
        const PhysicsKit::CdPoint& point = points[i];
        const xVec3 normal{point.normal.x, point.normal.y, point.normal.z};
        // The sign is dropped so that floors and ceilings are both skipped: a y of 0.8 or -0.8 is
        // passed over, while 0.3 goes on as a wall.
        if (std::fabs(normal.y) >= kDogRunFloorNormalY) continue;
        xBase* a = DogRunContactObject(point.collidableA);
        xBase* b = DogRunContactObject(point.collidableB);
        // The dog may be on either side of the pair, so the other side is taken; a pair without
        // the dog gives null.
        xBase* other = a == self ? b : b == self ? a : nullptr;
        if (!other || other == npc || !xBaseIsA(other, kDogRunLevelBaseType)) continue;
        // Without a body frame there is no run direction to compare, so contact with the level is
        // enough.
        if (body && body->frame) {
            const xVec3 at = body->frame->mat.pos;
            const xVec3 toContact = zNPCDogFlatDirection(at, {point.position.x, point.position.y, point.position.z}, {1.0f, 0.0f, 0.0f});
            const xVec3& v = body->frame->vel;
            const xVec3 run = zNPCDogNormalized({v.x, 0.0f, v.z}, {1.0f, 0.0f, 0.0f});
            if (xVec3Dot(toContact, run) < kNPCDogTinyLength) continue;
            const xVec3 wall = zNPCDogNormalized({normal.x, 0.0f, normal.z}, {1.0f, 0.0f, 0.0f});
            // For a run along (1, 0, 0), a wall facing (-1, 0, 0) gives -1 and counts, while a
            // glancing one with a dot of -0.4 is skipped.
            if (xVec3Dot(wall, run) > kDogRunHeadOnCos) continue;
        }
        if (action) action->collided = true;
        return;
    }
}
