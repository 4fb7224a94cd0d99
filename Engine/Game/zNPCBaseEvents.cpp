// An NPC's answers to the level's events, the damage it takes and deals, and the small questions
// its behaviours ask (its wall net, the nearest player on it).
#include "Engine/Game/zNPCBase.h"

#include "Engine/Core/x/xMovePoint.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCCombat.h"
#include "Engine/Game/zNPCLogic.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zWallNet.h"
#include "Engine/Schema/NPCAsset.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"

namespace {

constexpr unsigned int kNPCEventKilled = 0xBB6E2C0D;
constexpr unsigned int kEventDriveAttach = 0x3FE52B13;
constexpr uint32_t kNPCWallNetType = Util::RTTID_IndexOfName("WallNet");
constexpr uint32_t kNPCMovePointType = Util::RTTID_IndexOfName("MovePoint");
constexpr uint32_t kSpawnAtMovePoint = 2;

struct NPCEvents {
    unsigned int spawn = xWMLTypesEventID("Spawn");
    unsigned int respawn = xWMLTypesEventID("NPC Respawn");
    unsigned int reset = xWMLTypesEventID("Reset");
    unsigned int kill = xWMLTypesEventID("Kill");
    unsigned int killQuietly = xWMLTypesEventID("Kill Quietly");
    unsigned int cinematicsAlways = xWMLTypesEventID("NPC Update In Cinematics Always");
    unsigned int cinematicsNever = xWMLTypesEventID("NPC Update In Cinematics Never");
    unsigned int cinematicsNormal = xWMLTypesEventID("NPC Update In Cinematics Normal");
    unsigned int drivenByOn = xWMLTypesEventID("Drivenby On");
    unsigned int drivenByOff = xWMLTypesEventID("Drivenby Off");
    unsigned int drivenByDestroy = xWMLTypesEventID("Drivenby Destroy");
};

// The names are turned into IDs once, on the first call, and shared by all NPCs after that.
const NPCEvents& NPCEventIds() {
    static const NPCEvents events;
    return events;
}

/// The even-odd crossing test in XZ over one bound's vertex loop.
bool InsideBoundXZ(const zWallNet& net, int bound, const xVec3& p) {
    const zWallNetBound& b = net.Bound(bound);
    bool inside = false;
    // j trails i and starts at the last vertex, so the edge closing the loop is tested too. A
    // bound without vertices contains nothing.
    for (int i = 0, j = b.verticesNum - 1; i < b.verticesNum; j = i++) {
        const xVec3 vi = net.Vertex(b.firstVertex + i), vj = net.Vertex(b.firstVertex + j);
        // Each edge includes its lower z and excludes its upper one, so a vertex shared by two
        // edges is not counted twice. An edge of constant z never passes, which keeps the division
        // below from dividing by zero.
        if ((vi.z <= p.z && p.z < vj.z) || (vj.z <= p.z && p.z < vi.z)) {
            const float x = vi.x + (p.z - vi.z) * (vj.x - vi.x) / (vj.z - vi.z);
            // In a square from 0 to 10, the point (3, 5) lies left of the edge at x = 10 but not
            // of the one at x = 0. That is one flip, so it is inside.
            if (p.x <= x) inside = !inside;
        }
    }
    return inside;
}

/// Inside bound 0 and none of the holes after it; a net without bounds holds nobody.
bool StandsOnWallNet(const zWallNet& net, const xVec3& p, bool xzOnly) {
    const int bounds = net.NumBounds();
    if (bounds == 0) return false;
    auto inside = [&](int bound) { return xzOnly ? InsideBoundXZ(net, bound, p) : net.IsInsideBound(bound, p); };
    if (!inside(0)) return false;
    for (int hole = 1; hole < bounds; ++hole)
        if (inside(hole)) return false;
    return true;
}

const zWallNet* NPCLiveWallNet(uint64_t id) {
    xBase* found = id ? zSceneFindObject(id) : nullptr;
    // An ID may name any kind of scene object, so the type is checked before the cast.
    return xBaseIsA(found, kNPCWallNetType) ? static_cast<const zWallNet*>(found) : nullptr;
}

} // namespace

// The pointer leads into the combat component and dies with it when the NPC is deactivated.
zCombat* zNPCBase::GetCombat() { return npcCombat ? &npcCombat->baseCombat : nullptr; }

void zNPCBase::Spawn() {
    present = alive = true;
    // An NPC that is already active only gets its flags set. After a failed activation,
    // BaseDeactivate frees the components made up to the failure.
    if (!activated && !BaseActivate()) BaseDeactivate();
}

// The life-cycle events and the cinematic settings are answered here with 0 and are not forwarded;
// the others go on to the components at the end.
int zNPCBase::SystemEvent(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params) {
    const NPCEvents& e = NPCEventIds();
    if (toEvent == e.spawn) {
        Spawn();
        return 0;
    }
    if (toEvent == e.respawn) {
        RestoreFromAsset();
        // Set after the restore, because the record's flags or the kind's DeactivateNPC may just
        // have cleared them. Nothing is activated here.
        present = alive = true;
        return 0;
    }
    if (toEvent == e.reset) {
        RestoreFromAsset();
        return 0;
    }
    if (toEvent == kEventDebugReset) {
        const World::EntityManager* manager = World::GetEntityManager();
        // Fetches the record again by ID, so the restore works from the one now loaded. If none is
        // found, the old record stays in use.
        if (void* record = manager ? manager->FindAsset(id) : nullptr) npcAsset = static_cast<Zozu::NPCAsset*>(record);
        RestoreFromAsset();
        return 0;
    }
    if (toEvent == e.kill) {
        // The logic may take over the kill by returning nonzero; the NPC then stays alive and
        // present, and no event is sent.
        if (npcLogic && npcLogic->SystemEvent(from, to, toEvent, params) != 0) return 0;
        // While the manager updates the NPC, it sends "Killed" itself once the update is over.
        if (alive && !updating && !quietKill && npcEntity) zEntEvent(nullptr, 0, npcEntity, kNPCEventKilled, nullptr, FE_YES);
        // Cleared after the event, so receivers of "Killed" still see the NPC alive. A second
        // "Kill" finds alive false and sends nothing.
        present = alive = false;
        return 0;
    }
    if (toEvent == e.killQuietly) {
        present = alive = false;
        return 0;
    }
    if (toEvent == e.cinematicsAlways || toEvent == e.cinematicsNever || toEvent == e.cinematicsNormal) {
        // Each of the three events sets both flags, so they can never both be true, and "Normal"
        // clears the two.
        updateInCinematicAlways = toEvent == e.cinematicsAlways;
        updateInCinematicNever = toEvent == e.cinematicsNever;
        return 0;
    }
    if (toEvent == kEventDriveAttach && npcEntity) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(params);
        // The first three bytes are switches packed into bits 1, 2 and 4: bytes 1, 0, 1 give flags
        // 5. The driver's ID sits at offset 8.
        const uint32_t flags = bytes ? (bytes[0] ? 1u : 0u) | (bytes[1] ? 2u : 0u) | (bytes[2] ? 4u : 0u) : 0u;
        const uint64_t driverId = bytes ? reinterpret_cast<const BE<uint64_t>*>(bytes + 8)->Get() : 0;
        // The sender becomes the driver only when no ID is given. An ID the scene does not know
        // leads to the report below, not to the sender.
        xBase* driver = driverId ? zSceneFindObject(driverId) : from;
        // Only a live entity of the scene can carry the NPC; an asset record never does.
        if (driver && (driver->baseFlags & kBaseIsEntity)) npcEntity->DriveAttach(static_cast<World::xOGEntity*>(driver), flags);
        else OSReport("npc 0x%016llX: driver 0x%016llX is no live entity; not attached\n", static_cast<unsigned long long>(id),
                      static_cast<unsigned long long>(driverId ? driverId : (from ? from->id : 0)));
    } else if (toEvent == e.drivenByOn && npcEntity) {
        npcEntity->DriveOn();
    } else if (toEvent == e.drivenByOff && npcEntity) {
        npcEntity->DriveOff();
    } else if (toEvent == e.drivenByDestroy && npcEntity) {
        npcEntity->DriveDetach();
    }
    // The drive events above do not return, so the components are offered them as well.
    return ForwardEventToComponents(from, to, toEvent, params);
}

void zNPCBase::GiveNPCDamage(xEnt* npcEnt, const zCombatDamageInfo& damage) {
    zNPCGetsDamageInfo info;
    bool accepted = true;
    if (npcCombat) {
        // The combat component decides whether the hit counts and fills in info, including the hit
        // points left.
        accepted = npcCombat->HandleNPCDamage(npcEnt, damage, &info);
    } else {
        // Without a combat component the hit is passed on as it came, and nothing here works out
        // the hit points left.
        info.flags = zNPCKnockbackFlags(damage.knockback);
        info.from = damage.from;
        info.npcEntity = xBaseIsA(npcEnt, kNPCEntityTypeIndex) ? static_cast<zNPCEntity*>(npcEnt) : nullptr;
        info.damageHP = damage.damage;
        info.hitSource = damage.source;
        info.hitTarget = damage.target;
        info.knockback = damage.knockback;
    }
    if (!accepted) return;
    if (Host::TraceOn(Host::Trace::Combat))
        Host::TracePrint(Host::Trace::Combat, "combat 0x%016llX hit damage=%g source=%d hp=%g reaction=%d", static_cast<unsigned long long>(id),
                         static_cast<double>(info.damageHP), static_cast<int>(info.hitSource), static_cast<double>(info.remainingHP),
                         static_cast<int>(info.hitReaction));
    // The kind hears of the hit before the death test, so during a killing blow it still finds
    // alive set.
    NPCGetsDamage(info);
    if (npcCombat && npcCombat->IsDead() && alive) {
        // Here alive drops before the event goes out, the reverse of "Kill", and the alive test
        // above keeps further hits from sending it again.
        alive = false;
        if (!updating && !quietKill && npcEntity) zEntEvent(nullptr, 0, npcEntity, kNPCEventKilled, nullptr, FE_YES);
    }
}

void zNPCBase::NPCGivesDamage(xEnt* target, xEnt* entity, const zCombatDamageInfo& damage) {
    zNPCGivesDamageInfo info;
    info.toEnt = target;
    // A hit may be reported for an entity of another type; the pointer is then left null rather
    // than cast wrongly.
    info.npcEntity = xBaseIsA(entity, kNPCEntityTypeIndex) ? static_cast<zNPCEntity*>(entity) : nullptr;
    info.damageHP = damage.damage;
    info.hitSource = damage.source;
    info.hitTarget = damage.target;
    NPCGivesDamage(info);
}

void zNPCBase::SetAnimState(const char* name) {
    constexpr float kBlendTime = 0.3f;
    if (npcEntity && name) npcEntity->SetAnimState(xStrHash(name), kBlendTime, 0.0f, name);
}

bool zNPCBase::CheckWallNetValidity(bool requireWallNet) const {
    if (!npcAsset) return false;
    const uint64_t wallNetId = npcAsset->WallNet.Get();
    // Having no wall net and naming one that cannot be found differ: the first passes unless a net
    // is required, the second fails either way.
    if (wallNetId == 0) return !requireWallNet;
    const zWallNet* net = NPCLiveWallNet(wallNetId);
    if (!net) return false;
    xVec3 p;
    // An NPC that spawns at a move point is tested where it will appear, not where it stands now.
    // If the ID does not lead to a move point, its own position is used.
    const xBase* movePoint = npcAsset->SpawnType.Get() == kSpawnAtMovePoint && npcAsset->MovePoint.Get() ? zSceneFindObject(npcAsset->MovePoint.Get()) : nullptr;
    if (xBaseIsA(movePoint, kNPCMovePointType)) p = static_cast<const xMovePoint*>(movePoint)->pos;
    else GetPosition(&p);
    return StandsOnWallNet(*net, p, true);
}

zPlayer* zNPCBase::GetClosestPlayerOnWallnet(bool xzOnly) const {
    // The lookup is a hook that may not be set; no net then means no player.
    const zWallNet* net = zWallNet::npcWallNetOf ? zWallNet::npcWallNetOf(this) : nullptr;
    if (!net) return nullptr;
    xVec3 at;
    GetPosition(&at);
    zPlayer* best = nullptr;
    float bestD2 = 0.0f;
    globals.players.ForEach([&](zPlayer* player) {
        const xVec3 p = player->frame ? player->frame->mat.pos : player->Position();
        if (!StandsOnWallNet(*net, p, xzOnly)) return;
        const xVec3 d{p.x - at.x, p.y - at.y, p.z - at.z};
        // xzOnly affects only the wall net test; the distance still counts height. With the NPC at
        // the origin, a player at (3, 4, 0) scores 25.
        const float d2 = d.length2();
        // The null test lets the first player in, as bestD2 starts at 0. On a tie the player
        // visited first is kept.
        if (!best || d2 < bestD2) {
            best = player;
            bestD2 = d2;
        }
    });
    return best;
}

xEnt* zNPCBase::LookAtTarget(unsigned int event, const Zozu::EventAny* params) {
    // The event's parameter block must be large enough for the struct before it is read as one.
    const bool named = params && xWMLTypesParamsBytes(static_cast<int>(event)) >= sizeof(Zozu::EventActionEnt);
    const uint64_t target = named ? static_cast<const Zozu::EventActionEnt*>(params)->id.Get() : 0;
    xBase* object = target ? zSceneFindObject(target) : nullptr;
    return object && (object->baseFlags & kBaseIsEntity) ? static_cast<xEnt*>(object) : nullptr;
}
