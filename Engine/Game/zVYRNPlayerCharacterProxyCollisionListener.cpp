// A proxy's contact points hold the proxy's phantom as side A and the touched object as side B; the
// normal points from B towards A. Game objects are the user data of the bodies and phantoms.
#include "Engine/Game/zVYRNPlayerCharacterProxyCollisionListener.h"

#include "Engine/Core/x/xBase.h"
#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xEntSurface.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerConstrainer.h"
#include "Engine/Game/zRippleManager.h"
#include "Engine/Game/zTailTracker.h"
#include "Engine/Schema/LogicRecords.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/Vec3.h"
#include "Source/Engine/System/Time.h"

#include <cmath>
#include <limits>

namespace {

using PhysicsKit::CdPoint;
using PhysicsKit::PhysicsWorldObject;
using PhysicsKit::Vec3;

constexpr uint32_t kNpcEntityBaseType = 48;
constexpr uint32_t kNpcBaseType = 49;
constexpr uint32_t kWaterSurface = 6;
// Matched against the current action in characterInteractionCallback: a player in it is not
// pushed, and one who pushes while in it may be made to fall.
constexpr uint32_t kAIJumpActionID = 0x26;

// The cast is unchecked, so user data must be either zero or an xBase pointer.
xBase* ObjectOf(const PhysicsWorldObject* object) { return object ? reinterpret_cast<xBase*>(object->userData()) : nullptr; }

bool IsPlayer(const xBase* object) { return object && xBaseIsA(object, kPlayerTypeIndex); }

// Unlike IsPlayer, this does not test for null; TakeFloor calls it only with an object already
// known to exist.
bool IsCharacter(const xBase* object) {
    return xBaseIsA(object, kNpcBaseType) || xBaseIsA(object, kNpcEntityBaseType) || xBaseIsA(object, kPlayerTypeIndex);
}

xVec3 ToGame(const Vec3& v) { return {v.x, v.y, v.z}; }

float Now() { return System::GetBaseTime().GetSeconds(); }

// The unit vector of v, or zero for a vector too short to have a direction.
xVec3 Unit(const xVec3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? xVec3{v.x / length, v.y / length, v.z / length} : xVec3{0.0f, 0.0f, 0.0f};
}

// Exact comparison is enough here, because Unit returns exact zeros when there is no direction.
bool IsZero(const xVec3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// Normals whose heights differ by no more than this are equally upright.
constexpr float kLevelNormalSlack = 1e-4f;

// Whether the contact becomes the floor over the one taken so far (of normal height `floorY`, at
// `floorDistance`): a more upright contact does, and of equally upright ones the nearer, the one the
// proxy stands on. A mesh's triangles beside the one under the feet report the same welded normal.
bool IsFloorOver(const CdPoint& point, float floorY, float floorDistance) {
    // With a floor height of 0.7, a contact at 0.9 wins outright, while one at 0.70005 must also
    // be no farther away. Starting from a zero normal, a contact facing down, say -0.5, fails both
    // tests.
    if (point.normal.y > floorY + kLevelNormalSlack) return true;
    return point.normal.y >= floorY - kLevelNormalSlack && point.distance <= floorDistance;
}

} // namespace

zPlayerPushOperations zVYRNPlayerCharacterProxyCollisionListener::pushOperations;

zVYRNPlayerCharacterProxyCollisionListener* zVYRNPlayerCharacterProxyCollisionListener::Create(zCommonPlayer* owner, float rippleInterval,
                                                                                               float firstRippleAt) {
    return new zVYRNPlayerCharacterProxyCollisionListener(owner, rippleInterval, firstRippleAt);
}

// Rebuilds the player's floor from this batch of contacts, keeping the best one so far in
// floor_normal, then lets the constrainer add its own constraints, even when there are no
// contacts.
void zVYRNPlayerCharacterProxyCollisionListener::processConstraintsCallback(PhysicsKit::PhysicsCharacterProxy*, const CdPoint* points,
                                                                            int pointCount, Physics::CharacterProxySolver& solverInput) {
    // How far the contact that gave the floor lies; a contact as upright as it but farther does not
    // replace it.
    float floorDistance = std::numeric_limits<float>::max();
    for (int i = 0; i < pointCount; ++i) {
        const CdPoint& point = points[i];
        xBase* sideA = ObjectOf(point.collidableA->owner());
        xBase* sideB = ObjectOf(point.collidableB->owner());
        const bool playerIsB = !IsPlayer(sideA) && IsPlayer(sideB);
        const PhysicsKit::PhysicsCollidable* otherSide = playerIsB ? point.collidableA : point.collidableB;
        xBase* other = playerIsB ? sideA : sideB;
        // The old floor must be cleared before the first comparison, or its normal would compete
        // with the new contacts. With no contacts at all, the previous floor stays.
        if (i == 0 && (IsPlayer(sideA) || IsPlayer(sideB))) {
            player->floor_normal = {0.0f, 0.0f, 0.0f};
            player->floor_object = {FLOOR_XENT, nullptr};
            player->pSurface = nullptr;
        }
        // Both sides must have an object, as TakeFloor dereferences the other one without a test.
        if (sideA && sideB && IsFloorOver(point, player->GetFloorNormal()->y, floorDistance)) {
            floorDistance = point.distance;
            // The normal is kept even when TakeFloor turns the contact down, so floor_normal and
            // floor_object can come from different contacts.
            player->floor_normal = ToGame(point.normal);
            TakeFloor(point, other, otherSide->owner());
        }
        PhysicsWorldObject* touched = otherSide->owner();
        // Runs for every contact, floor or not, and only edits a property the object already has.
        if (touched && touched->hasProperty(kTouchedByPlayerProperty)) touched->editProperty(kTouchedByPlayerProperty, player->id);
        const zNPCBase* snake = zTailTracker::sSingleton.npc;
        if (other && snake && other == static_cast<const xBase*>(snake)) zTailTracker::sSingleton.TouchedByPlayer(player, touched, ToGame(point.normal));
    }
    zPlayerConstrainer::AddCharacterProxyConstrains(player, solverInput);
}

void zVYRNPlayerCharacterProxyCollisionListener::TakeFloor(const CdPoint& point, xBase* other, const PhysicsWorldObject* touched) {
    // In a context state the floor object, surface and character flag are left as they are.
    if (player->zPlayerFlags & kPlayerFlagContextState) return;
    const float feet = player->frame ? player->frame->mat.pos.y : player->Position().y;
    // Contacts too far above the feet are refused; those below give a negative difference and
    // pass.
    if (!(point.position.y - feet < kFloorContactHeight)) return;
    // The ground's surface (friction, stickiness, damage) is the one under this contact, if any.
    player->pSurface = nullptr;
    if (!(other->baseFlags & kBaseIsEntity)) {
        player->floor_object = {FLOOR_XBASE, other};
        player->zPlayerFlags &= ~kPlayerFlagOnCharacter;
        return;
    }
    player->floor_object = {FLOOR_XENT, other};
    if (IsCharacter(other)) player->zPlayerFlags |= kPlayerFlagOnCharacter;
    else player->zPlayerFlags &= ~kPlayerFlagOnCharacter;
    // Phantoms and list shapes leave here with a null surface. The kind test also makes the cast
    // to PhysicsBody below valid.
    if (touched->kind() != PhysicsKit::ObjectKind::RigidBody ||
        touched->shape()->type() == PhysicsKit::ShapeType::List)
        return;
    const auto* body = static_cast<const PhysicsKit::PhysicsBody*>(touched);
    player->pSurface = xGetSurface(body, point.shapeKeyB, nullptr);
    const auto* surface = reinterpret_cast<const Zozu::SurfaceGamePlay*>(player->pSurface);
    const uint32_t ground = kPlayerFlagGroundSupport | kPlayerFlagWalkable;
    // The mask demands both ground flags set and the on-character flag clear, so that flag has to
    // be updated before this point.
    if (!surface || surface->SurfaceType.Get() != kWaterSurface || (player->zPlayerFlags & (ground | kPlayerFlagOnCharacter)) != ground) return;
    const float now = Now();
    if (now < m_timerRippleNextAllowed) return;
    zRippleManager::GetInstance()->CreateRipple(ToGame(point.position), player);
    // With an interval of 0.5, a ripple at 10.0 holds back the next until 10.5.
    m_timerRippleNextAllowed = now + m_timerRippleInterval;
}

void zVYRNPlayerCharacterProxyCollisionListener::characterInteractionCallback(PhysicsKit::PhysicsCharacterProxy* proxy,
                                                                              PhysicsKit::PhysicsCharacterProxy* otherProxy,
                                                                              const CdPoint& contact) {
    xBase* otherObject = ObjectOf(otherProxy->shapePhantom());
    if (!IsPlayer(otherObject)) return;
    auto* other = static_cast<zPlayer*>(otherObject);
    if (other->actionManager.GetCurrentActionID() == kAIJumpActionID) return;
    const xVec3 n = ToGame(contact.normal);
    const xVec3 v = Unit(ToGame(proxy->getLinearVelocity()));
    if (IsZero(v) || xVec3Dot(v, n) < 0.0f) return;
    const Vec3 closing = otherProxy->getLinearVelocity() - proxy->getLinearVelocity();
    // If the other moves at 5 along the normal and this proxy at 2, s is -0.9 * 3 = -2.7; an
    // overlap of 0.5 makes it -2.9. Only a negative s pushes.
    float s = -0.9f * PhysicsKit::Dot(closing, contact.normal);
    if (contact.distance < 0.0f) s += 0.4f * contact.distance;
    if (s >= 0.0f) return;
    xVec3 direction = n;
    if (other->zPlayerFlags & kPlayerFlagGroundSupport) {
        const xVec3 up = *other->GetFloorNormal();
        // Removes the part of the normal along the floor's normal, so the push runs along the
        // ground: with up (0, 1, 0), (0.6, 0.8, 0) becomes (0.6, 0, 0).
        direction = xVec3Sum(n, xVec3Scaled(up, -xVec3Dot(n, up)));
    } else {
        direction.y = 0.0f;
    }
    direction = Unit(direction);
    // A normal parallel to the floor's leaves no direction, so the other's facing is used; s being
    // negative, the push then goes backwards.
    if (IsZero(direction) && other->frame) direction = other->frame->mat.at;
    const zPlayerPushOperations& ops = pushOperations;
    // canPushAway is called last, once all three functions are known to be set.
    if (ops.canPushAway && ops.accumulatedPushVelocity && ops.normalRunSpeed && ops.canPushAway(other)) {
        xVec3& push = *ops.accumulatedPushVelocity(other);
        push = xVec3Sum(push, xVec3Scaled(direction, s));
        const float limit = kPushSpeedLimit * ops.normalRunSpeed(other);
        const float length = std::sqrt(xVec3Dot(push, push));
        // Pushes add up across contacts, so the total is capped by scaling, which keeps its
        // direction: 8 against a limit of 6 is multiplied by 0.75.
        if (length > limit) push = xVec3Scaled(push, limit / length);
    }
    // This concerns the pushing player, and happens even when the push itself was refused.
    if (player->actionManager.GetCurrentActionID() == kAIJumpActionID && player->eName != PLAYER_QUIB && ops.startFalling)
        ops.startFalling(player);
}
