// A proxy's contact points hold the proxy's phantom as side A and the touched object as side B.
#include "Engine/Game/zNPCSteeringCollisionHandler.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xEntSurface.h"
#include "Engine/Game/zCombatSystem.h"
#include "Engine/Game/zHitParameters.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Game/zSweptCircle.h"
#include "Engine/Game/zWallNet.h"
#include "Engine/Game/zWallNetPositionXZ.h"
#include "Engine/Schema/LogicRecords.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"

#include <cmath>

namespace {
using PhysicsKit::CdPoint;
using PhysicsKit::PhysicsWorldObject;

// Below this length a velocity counts as no motion, so nothing is divided by a length near zero.
constexpr float kHandlerEpsilon = 0.00001f;

// Relies on the user data of a physics object holding an xBase pointer. A null object gives null,
// so callers may pass a contact side that has no owner.
xBase* GameObjectOf(const PhysicsWorldObject* object) { return object ? reinterpret_cast<xBase*>(object->userData()) : nullptr; }
} // namespace

// Works in two passes: the contacts give the floor and its effects, then the wall net adds planes
// to the solver. The floor velocity is written on each call with a body, while the wall pass also
// needs `checkForWallnetEdges` and a proxy.
void zNPCSteeringCollisionHandler::processConstraintsCallback(PhysicsKit::PhysicsCharacterProxy* proxy, const CdPoint* points, int pointCount,
                                                              Physics::CharacterProxySolver& solver) {
    zNPCEntity* body = npc ? npc->npcEntity : nullptr;
    // The floor: the most upward-facing contact, the first of equals.
    int floor = -1;
    // Contacts whose normal points sideways or down can't be the floor. With normal heights 0.2,
    // 0.9 and 0.9 the second contact wins, because a later equal doesn't replace it.
    for (int i = 0; i < pointCount; ++i)
        if (points[i].normal.y > 0.0f && (floor < 0 || points[i].normal.y > points[floor].normal.y)) floor = i;
    xVec3 floorVelocity{0.0f, 0.0f, 0.0f};
    if (floor >= 0 && body) {
        const CdPoint& point = points[floor];
        const PhysicsWorldObject* sideA = point.collidableA ? point.collidableA->owner() : nullptr;
        const PhysicsWorldObject* sideB = point.collidableB ? point.collidableB->owner() : nullptr;
        // The user data on the NPC's side may be the entity or the NPC itself, so both are
        // compared before the opposite side is taken as the floor.
        const bool bodyIsA = GameObjectOf(sideA) == body || GameObjectOf(sideA) == npc;
        const PhysicsWorldObject* other = bodyIsA ? sideB : sideA;
        const xBase* otherObject = GameObjectOf(other);
        // The kind check must come before the cast to PhysicsBody below, which is valid for rigid
        // bodies only. A non-null `otherObject` also proves that `other` is not null.
        if (otherObject && (otherObject->baseFlags & kBaseIsEntity) && other->kind() == PhysicsKit::ObjectKind::RigidBody) {
            const xVec3 normal{point.normal.x, point.normal.y, point.normal.z};
            xVec3 surfaceVelocity{0.0f, 0.0f, 0.0f};
            const auto* surface = reinterpret_cast<const Zozu::SurfaceGamePlay*>(
                xGetSurface(static_cast<const PhysicsKit::PhysicsBody*>(other), point.shapeKeyB, normal, surfaceVelocity));
            if (surface) {
                floorVelocity = surfaceVelocity;
                // The amount works as a switch: 5 and 500 both send the same 1e38 damage.
                if (surface->InstantDamageAmount.Get() != 0.0f) {
                    zCombatDamageInfo info;
                    info.damage = 1e38f;
                    info.source = eHitSourceSURFACE;
                    info.target = zHT_GENERAL;
                    zCombatDamage(body, info);
                }
            }
        }
    }
    // Written even without a floor, as zero, so that a body leaving a moving surface doesn't keep
    // its velocity.
    if (body) body->floorVelocity = floorVelocity;
    // Cleared before the wall pass, because AddEdgeToSimplexInput only ever raises it.
    collidedWithWallnetEdge = false;
    if (checkForWallnetEdges && proxy) {
        const PhysicsKit::Vec3 at = proxy->getPosition();
        HandleWallnetEdges({at.x, at.y, at.z}, solver, proxy->stepDeltaTime());
    }
}

void zNPCSteeringCollisionHandler::HandleWallnetEdges(const xVec3& start, Physics::CharacterProxySolver& solver, float dt) {
    // The limit on planes holds per call, so the count restarts before any early return.
    currentNumberOfUserEdgesAdded = 0;
    const zNPCSteering* steering = npc ? npc->npcSteering : nullptr;
    const zWallNetPositionXZ* position = steering ? steering->GetWallNetPosition() : nullptr;
    const zNPCEntity* body = npc ? npc->npcEntity : nullptr;
    if (!position || !position->IsOnWallNet() || !body || !body->frame) return;
    const zWallNet* net = position->curWallNet;
    const float radius = std::fmax(body->npcBound.extent.x, body->npcBound.extent.z);
    const xVec3& v = body->frame->vel;
    const float speed = std::sqrt(xVec3Dot(v, v));
    // The sweep covers one step of travel: a speed of 6 over a dt of 0.05 looks 0.3 ahead.
    const float length = speed * dt;
    // A resting body has no direction, so +Z stands in for it; the sweep length is then close to
    // zero.
    const xVec3 direction = speed <= kHandlerEpsilon ? xVec3{0.0f, 0.0f, 1.0f} : xVec3Scaled(v, 1.0f / speed);
    zSweptCircle sweep;
    sweep.PrepareXZ(start, radius, direction, length);
    // The distance at which the sweep meets the wall becomes the plane's distance. The velocity is
    // 0 because the net's walls don't move.
    net->ForEachWallTheSweepMeets(position->curTriangleId, sweep, [&](int, const zWallNetTriangle* triangle, int k, const zSweptCircle& atEdge) {
        AddEdgeToSimplexInput(net->InwardNormal(triangle, k), atEdge.curDist, 0.0f, solver);
    });
}

void zNPCSteeringCollisionHandler::AddEdgeToSimplexInput(const xVec3& normal, float distance, float velocity, Physics::CharacterProxySolver& solver) {
    if (currentNumberOfUserEdgesAdded >= kMaxUserEdges) return;
    Physics::SurfacePlane plane;
    plane.normal = {normal.x, normal.y, normal.z};
    plane.distance = distance;
    plane.velocity = {normal.x * velocity, normal.y * velocity, normal.z * velocity};
    plane.staticFriction = 0.0f;
    plane.dynamicFriction = 1.0f;
    plane.priority = -1;
    // A solver without room takes what fits.
    if (solver.AppendExtraPlane(plane) != Physics::AddPlaneResult::Added) return;
    // A refused plane returns above, so it neither counts towards the limit nor raises the
    // collision flag.
    ++currentNumberOfUserEdgesAdded;
    if (collidedWithWallnetEdge) return;
    const zNPCEntity* body = npc ? npc->npcEntity : nullptr;
    // Without a frame there is no velocity to compare with the wall, so the added plane alone
    // counts as a collision.
    if (!body || !body->frame) {
        collidedWithWallnetEdge = true;
        return;
    }
    xVec3 d{body->frame->vel.x, 0.0f, body->frame->vel.z};
    const float length = std::sqrt(xVec3Dot(d, d));
    d = length < kHandlerEpsilon ? xVec3{1.0f, 0.0f, 0.0f} : xVec3Scaled(d, 1.0f / length);
    // The normal points into the net, so a negative product means moving outwards. Moving along +X
    // against a normal of -X gives -1 and raises the flag; sliding along the wall gives 0 and
    // doesn't.
    if (xVec3Dot(d, normal) < -kHandlerEpsilon) collidedWithWallnetEdge = true;
}
