/*
 * Lets the companion stand still, but moves it aside when InTheWay finds it obstructing another
 * player. Contact callbacks keep playerHasCollided up to date, and GetOutOfPlayersWay combines
 * that with the players' actions, distances and facings. It then picks a direction that TestRay
 * accepts and holds the stick there for a short time. The listener is created in Begin and lives
 * until Cleanup, since it points back at this action.
 */
#include "Engine/Game/zPlayerAIActionIdle.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xHavokQuery.h"
#include "Engine/Game/TriggerPhantom.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zVyrnCombat.h"
#include "Engine/Schema/PlayerAILeafRecords.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsQuery.h"

#include <cmath>

namespace {

constexpr uint32_t kIdleActionIdle = 0x00, kIdleActionWalk = 0x02, kIdleActionRun = 0x03;
constexpr uint32_t kIdleActionPushPull = 0x22, kIdleActionFainted = 0x21;
constexpr uint32_t kIdleActionMovesTowardA = 0x31, kIdleActionMovesTowardB = 0x33;
// The state flag of a fainted character's floating states.
constexpr uint32_t kIdleBalloonFallingFlag = 0x10000;
// A cosine: directions must agree within about 37 degrees.
constexpr float kIdleTowardDot = 0.8f;
// Compared with squared horizontal distances, so these two ranges are 1.5 and 4 units.
constexpr float kIdleFaintedRangeSq = 2.25f;
constexpr float kIdleEnemyRangeSq = 16.0f;
constexpr float kIdleFloorNormalY = 0.8f;
constexpr float kIdleRayRise = 0.5f;
constexpr float kIdleTurnBackAngle = 0.7853982f;
constexpr float kIdleTurnBackStick = 0.25f;

float HorizontalDot(const xVec3& a, const xVec3& b) { return a.x * b.x + a.z * b.z; }

// A zero vector stays zero, so its dot product is 0 and can never pass the kIdleTowardDot test.
xVec3 UnitOrZero(const xVec3& v) {
    const float len2 = v.length2();
    if (len2 <= 0.0f) return {0.0f, 0.0f, 0.0f};
    return xVec3Scaled(v, 1.0f / std::sqrt(len2));
}

/// Takes the first hit it accepts and stops the cast there: hits on the companion's own bodies are
/// passed over, and, when asked, hits on surfaces too steep to stand on.
class IdleRayHitCollector final : public PhysicsKit::RayHitCollector {
public:
    IdleRayHitCollector(const xBase* self, bool floorOnly) : owner(self), checkNormal(floorOnly) {}
    void addRayHit(const PhysicsKit::RayHit& h) override {
        if (hit || !h.collidable || TriggerCollidableOwner(*h.collidable) == owner) return;
        // A rejected steep surface leaves the cast running, so a standable one farther along can
        // still count.
        if (checkNormal && h.normal.y < kIdleFloorNormalY) return;
        hit = true;
        earlyOutFraction = h.fraction;
    }

    const xBase* owner;
    bool checkNormal;
    bool hit = false;
};

} // namespace

void IdlePlayerCollisionListener::contactPointAddedCallback(PhysicsKit::PhysicsCharacterProxy*, const PhysicsKit::CdPoint& point) {
    Note(point, true);
}

void IdlePlayerCollisionListener::contactPointRemovedCallback(PhysicsKit::PhysicsCharacterProxy*, const PhysicsKit::CdPoint& point) {
    Note(point, false);
}

void IdlePlayerCollisionListener::Note(const PhysicsKit::CdPoint& point, bool touching) {
    xBase* a = point.collidableA ? TriggerCollidableOwner(*point.collidableA) : nullptr;
    xBase* b = point.collidableB ? TriggerCollidableOwner(*point.collidableB) : nullptr;
    // Contacts with scenery or other objects are dropped here; both bodies must belong to players
    // before either is compared with the companion.
    if (!a || !b || !xBaseIsA(a, kPlayerTypeIndex) || !xBaseIsA(b, kPlayerTypeIndex)) return;
    xBase* other = a == static_cast<xBase*>(player) ? b : b == static_cast<xBase*>(player) ? a : nullptr;
    if (!other) return;
    auto* p = static_cast<zPlayer*>(other);
    // AI characters are ignored, and the index must be checked because it subscripts an array of
    // four.
    if (p->IsAI() || p->playerIndex < 0 || p->playerIndex >= 4) return;
    idleAction->playerHasCollided[p->playerIndex] = touching;
}

void zPlayerAIActionIdle::Begin() {
    // A timer at or below zero means that no step is in progress.
    getAwayTimer = -1.0f;
    awayDir = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 4; ++i) prevDirs[i] = eAwayDir_Left, playerHasCollided[i] = false;
    // Starting again without a Cleanup keeps the existing listener instead of registering a
    // second. Without a character proxy, contacts go unheard and the other tests in InTheWay still
    // work.
    if (collListener || !thePlayer->pCharacterProxy) return;
    collListener = new IdlePlayerCollisionListener(this, thePlayer);
    if (collListener) thePlayer->pCharacterProxy->addListener(collListener);
}

void zPlayerAIActionIdle::Cleanup() {
    if (!collListener) return;
    // The proxy must forget the listener before the reference is dropped. The private destructor
    // rules out a plain delete.
    if (thePlayer && thePlayer->pCharacterProxy) thePlayer->pCharacterProxy->removeListener(collListener);
    collListener->removeReference();
    collListener = nullptr;
}

eTaskState zPlayerAIActionIdle::Update(float dt) {
    const auto* record = static_cast<const Zozu::Action_Idle*>(actionAsset);
    const bool rigid = record && record->Rigid != 0;
    const uint32_t action = CurrentActionID();
    // A missing record counts as not rigid. Stepping aside is limited to idle, walk and run, so
    // that other player actions are not steered.
    if (!rigid && (action == kIdleActionIdle || action == kIdleActionWalk || action == kIdleActionRun)) GetOutOfPlayersWay(dt);
    return eTaskState_Running;
}

// Four tests, each sufficient by itself: moving at the companion during a push or similar action,
// floating close by after fainting, being near while enemies live, or touching the companion while
// facing it.
bool zPlayerAIActionIdle::InTheWay(zPlayer* other) const {
    const xVec3 n = UnitOrZero(xVec3Difference(thePlayer->Position(), other->Position()));
    const uint32_t action = other->actionManager.GetCurrentActionID();
    if (action == kIdleActionPushPull || action == kIdleActionMovesTowardA || action == kIdleActionMovesTowardB) {
        xVec3 velocity{};
        other->GetCharacterProxyLinearVel(&velocity);
        // The speed itself does not matter. With n = (0.5, 0, 0.866) and velocity (0, 0, 3), the
        // dot is 0.866 and the companion is in the way.
        if (HorizontalDot(n, UnitOrZero(velocity)) > kIdleTowardDot) return true;
    }
    const xVec3 d = xVec3Difference(thePlayer->Position(), other->Position());
    const float horizontalSq = d.x * d.x + d.z * d.z;
    if (action == kIdleActionFainted) {
        const xAnimState* state = other->CurrentAnimState();
        if (state && (state->UserFlags & kIdleBalloonFallingFlag) && horizontalSq < kIdleFaintedRangeSq) return true;
    }
    if (zVyrnCombat::numLiveEnemies != 0 && horizontalSq <= kIdleEnemyRangeSq) return true;
    const int index = other->playerIndex;
    return index >= 0 && index < 4 && playerHasCollided[index] && HorizontalDot(n, ForwardOf(other)) > kIdleTowardDot;
}

void zPlayerAIActionIdle::GetOutOfPlayersWay(float dt) {
    bool stepJustEnded = false;
    if (getAwayTimer > 0.0f) {
        // A running step is not reconsidered. With dt 0.125 the timer goes 0.3, 0.175, 0.05,
        // -0.075: two updates push the stick and the third looks at the players again.
        getAwayTimer -= dt;
        if (getAwayTimer > 0.0f) {
            SetStick(-awayDir.x, awayDir.z);
            return;
        }
        stepJustEnded = true;
    }
    bool someoneInTheWay = false;
    xVec3 sum{0.0f, 0.0f, 0.0f};
    globals.players.ForEach([&](zPlayer* other) {
        if (other == thePlayer || !InTheWay(other)) return;
        someoneInTheWay = true;
        const int index = other->playerIndex >= 0 && other->playerIndex < 4 ? other->playerIndex : 0;
        const xVec3 right = RightOf(other);
        // The order must match eAwayDirs, because prevDirs stores indices into this array. The
        // directions are relative to the other player's facing, not the companion's.
        const xVec3 dirs[eAwayDir_Count] = {xVec3Scaled(right, -1.0f), right, ForwardOf(other)};
        for (int tried = 0; tried < eAwayDir_Count; ++tried) {
            // Starts from the direction that last worked for this player, which avoids swinging
            // between sides. After Right (1), the order is 1, 2, 0.
            const auto which = static_cast<eAwayDirs>((prevDirs[index] + tried) % eAwayDir_Count);
            if (!TestRay(dirs[which])) continue;
            sum = xVec3Sum(sum, dirs[which]);
            prevDirs[index] = which;
            break;
        }
    });
    if (someoneInTheWay) {
        getAwayTimer = kGetAwayTime;
        // The sum is near zero when no direction was free or when two players' directions cancel;
        // the companion's own forward is used then.
        awayDir = sum.x * sum.x + sum.z * sum.z < 1e-5f ? ForwardOf(thePlayer) : sum;
        if (awayDir.length2() >= 1e-10f) awayDir.normalize();
        return;
    }
    // Reached with nobody in the way. Just after a step ends, the companion is turned back with a
    // quarter-strength stick if it faces more than 45 degrees away from the person.
    if (!stepJustEnded) return;
    zPlayer* human = GetActiveHumanPlayer(thePlayer);
    if (!human) return;
    const xVec3 d = UnitOrZero(xVec3Difference(human->Position(), thePlayer->Position()));
    if (std::fabs(zCommonPlayer::GetAngleDiff(d, ForwardOf(thePlayer))) > kIdleTurnBackAngle)
        SetStick(-d.x * kIdleTurnBackStick, d.z * kIdleTurnBackStick);
}

// The first ray must reach the end of the step unobstructed; the second must find floor below that
// end. From height 10 the first runs at 10.5 and the second down to 8.5, so a drop of up to 1.5 is
// accepted.
bool zPlayerAIActionIdle::TestRay(const xVec3& dir) const {
    const xVec3 p = thePlayer->Position();
    const xVec4 from{p.x, p.y + kIdleRayRise, p.z, 0.0f};
    const xVec4 end{from.x + dir.x * kStepLength, from.y + dir.y * kStepLength, from.z + dir.z * kStepLength, 0.0f};
    IdleRayHitCollector across(thePlayer, false);
    xHavok_TestRayInSimWorld(from, end, across, 0, nullptr);
    if (across.hit) return false;
    const xVec4 below{end.x, end.y - kStepLength, end.z, 0.0f};
    IdleRayHitCollector down(thePlayer, true);
    xHavok_TestRayInSimWorld(end, below, down, 0, nullptr);
    return down.hit;
}
