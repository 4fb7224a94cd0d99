/*
 * Adds the state and the arithmetic of spawning to a generic NPC. Activate resolves the record's
 * pool and resets the switches, events flip those switches, and reservations are passed on to the
 * pool under this spawner's id. The generic base still runs underneath each overridden step.
 * CalcLaunchVelocity stands apart from this state and solves the throw from two points, a rise and
 * a gravity.
 */
#include "Engine/Game/zNPCGenericSpawner.h"

#include "Engine/Game/zNPCGenericPool.h"
#include "Engine/Game/zNPCKind.h"
#include "Engine/Game/zRecordCheck.h"
#include "Engine/Schema/NPCAsset.h"
#include "Source/Engine/Util/RTTIDTypes.h"

#include <algorithm>
#include <cmath>

namespace {

/// Rises at or above this take the apex to the target; drops at or below its negative keep it at
/// the start.
constexpr float kLaunchBlendRange = 15.0f;

constexpr uint32_t kSpawnerPoolType = Util::RTTID_IndexOfName("NPCGenericPool");

} // namespace

zNPCGenericSpawner* zNPCGenericSpawnerOf(xBase* object) {
    return static_cast<zNPCGenericSpawner*>(zNPCOfKind(object, eNPCType_GenericSpawner));
}

zNPCGenericSpawner::zNPCGenericSpawner() { typeID = Util::RTTID_IndexOfName("GenericSpawner"); }

const Zozu::GenericSpawner* zNPCGenericSpawner::SpawnerRecord() const {
    // Holds because the spawner's record begins with the NPC record, so both share one address.
    return reinterpret_cast<const Zozu::GenericSpawner*>(npcAsset);
}

void zNPCGenericSpawner::Initialize(const zNPCStatus* status) {
    zNPCGeneric::Initialize(status);
    myReservedNPC = nullptr;
    spawnCounter = 0;
}

bool zNPCGenericSpawner::Activate(const zNPCStatus* status) {
    const bool activated = zNPCGeneric::Activate(status);
    doNonstopSpawn = false;
    spawningEnabled = true;
    assetSpawner = SpawnerRecord();
    // The lookup is given the pool's type, which the cast below depends on.
    xBase* pool = assetSpawner ? zRecordObject("generic spawner", id, "enemyList", assetSpawner->enemyList.Get(), kSpawnerPoolType, "NPC pool") : nullptr;
    genericPool = static_cast<zNPCGenericPool*>(pool);
    myReservedNPC = nullptr;
    return activated;
}

void zNPCGenericSpawner::Update(float dt) {
    timeSinceSpawn += dt;
    zNPCGeneric::Update(dt);
}

// The switches do not return early: the generic NPC sees these events as well. Turning spawning on
// or off restarts the counter in both cases.
int zNPCGenericSpawner::SystemEvent(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params) {
    switch (toEvent) {
    case kEventNonstopSpawnOn: doNonstopSpawn = true; break;
    case kEventNonstopSpawnOff: doNonstopSpawn = false; break;
    case kEventSpawningDisabled:
        spawningEnabled = false;
        spawnCounter = 0;
        break;
    case kEventSpawningEnabled:
        spawningEnabled = true;
        spawnCounter = 0;
        break;
    default: break;
    }
    return zNPCGeneric::SystemEvent(from, to, toEvent, params);
}

void zNPCGenericSpawner::RemoveFromReserved(const zNPCGeneric* npc) {
    if (genericPool) genericPool->Release(npc);
}

zNPCGeneric* zNPCGenericSpawner::ReserveNext() { return genericPool ? genericPool->ReserveNext(id) : nullptr; }

bool zNPCGenericSpawner::CalcLaunchVelocity(const xVec3* from, const xVec3* to, float apexRise, float gravity, xVec3* outVelocity,
                                            float* outFlightTime, float* outApexHeight, float* outRiseTime) {
    // Written as a negation so that a gravity that is not a number is refused too.
    if (!(gravity > 0.0f)) return false;
    const float dx = to->x - from->x, dy = to->y - from->y, dz = to->z - from->z;
    float apex = 0.0f;
    // The branches meet without a jump. With apexRise 5, a target 6 higher gives 5 + 6 * (1 -
    // 5/15) = 9, one 15 higher gives 15, one 6 lower gives 3 and one 15 lower gives 0.
    if (dy >= kLaunchBlendRange) apex = dy;
    else if (dy < -kLaunchBlendRange) apex = 0.0f;
    else if (dy >= 0.0f) apex = apexRise + dy * (1.0f - apexRise / kLaunchBlendRange);
    else apex = apexRise + dy * (apexRise / kLaunchBlendRange);
    // An apex below either end would need the root of a negative.
    apex = std::max(apex, std::max(0.0f, dy));
    // The speed that just reaches the apex. On level ground with gravity 10 and apex 5, vy is 10,
    // rise and fall take 1 each, and a dx of 8 needs a horizontal speed of 4.
    const float vy = std::sqrt(2.0f * gravity * apex);
    const float rise = vy / gravity;
    const float fall = std::sqrt(2.0f * (apex - dy) / gravity);
    const float flight = rise + fall;
    // Flight time is 0 when neither a rise nor a height difference is left, and the division is
    // skipped then.
    if (outVelocity) *outVelocity = flight > 0.0f ? xVec3{dx / flight, vy, dz / flight} : xVec3{0.0f, vy, 0.0f};
    if (outFlightTime) *outFlightTime = flight;
    if (outApexHeight) *outApexHeight = apex;
    if (outRiseTime) *outRiseTime = rise;
    return true;
}
