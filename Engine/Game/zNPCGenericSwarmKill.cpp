// A swarm's deaths and events: killing a member with its marks, sounds and credits, the events the
// level and the swarm itself send, instant-death damage, and the swarm's deactivation and teardown.
#include "Engine/Game/zNPCGenericSwarm.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zDecal.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCFX.h"
#include "Engine/Game/zNPCManager.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zSoundFX.h"
#include "Engine/Game/zVyrnWiimoteSoundHelper.h"
#include "Engine/Schema/EventAny.h"
#include "Engine/Schema/NPCAsset.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Util/RTTIDTypes.h"

namespace {

// Types are told apart by ids built from their names. One guards the cast of a killer to a player,
// the other tells whether a kill event is aimed at a member body.
constexpr uint32_t kSwarmKillerPlayerType = Util::RTTID_IndexOfName("PlayerOG");
constexpr uint32_t kSwarmMemberBodyType = Util::RTTID_IndexOfName("NPC_Entity");
constexpr float kSwarmDecalRise = 0.5f;
constexpr float kSwarmQuarterTurn = 1.57079633f;

// The name is hashed once, on the first call, and kept for later kills.
uint32_t SwarmSquishFXName() {
    static const uint32_t name = xStrHash("SwarmSquishFXOS");
    return name;
}
uint32_t SwarmKillLoopFXName() {
    static const uint32_t name = xStrHash("ActivateFXLoop");
    return name;
}

/// The container slot of the player, -1 when it is none of the listed players.
int SwarmKillerSlot(const xBase* killer) {
    const zPlayerContainer& players = globals.players;
    // Players are matched by address, so an object outside the container gets -1 and earns no
    // credit. Empty entries are passed over.
    for (int k = 0; k < players.numPlayers && k < kMaxPlayers; ++k)
        if (players.playerArray[k] && players.playerArray[k] == killer) return k;
    return -1;
}

} // namespace

int zNPCGenericSwarm::SlotOfBody(const xBase* body) const {
    if (!body) return -1;
    for (int i = 0; i < numberOfSwarmers; ++i)
        if (entities[i] == body) return i;
    return -1;
}

// The caller picks the slot. This frees it, plays the marks and sounds, then reports the death by
// events back to the swarm. A null killer still gives the squish effect and "Member Killed", but
// no decal, player sound or credit.
void zNPCGenericSwarm::KillMember(int slot, xBase* killer, bool squish) {
    if (slot < 0 || slot >= numberOfSwarmers) return;
    zNPCEntity* body = entities[slot];
    // The slot is freed before any event goes out, so a handler that looks at the swarm already
    // finds this member dead.
    memberStatus[slot] = 0;
    if (body && body->enabled) body->DisableCollision();
    if (entFXs[slot]) entFXs[slot]->StopFX(SwarmKillLoopFXName());
    const zPlayer* player = killer && xBaseIsA(killer, kSwarmKillerPlayerType) ? static_cast<const zPlayer*>(killer) : nullptr;
    // The decal and splat need a squish by a player other than PLAYER_JORY, and a body with a
    // frame to take the place from.
    if (player && player->eName != PLAYER_JORY && squish && body && body->frame) {
        const Zozu::GenericSwarm* record = SwarmRecord();
        const uint64_t named = record ? record->DeathDecal.Get() : 0;
        zDecal* emitter = named ? zDecal::Find(named) : nullptr;
        // The default emitter serves both a record that names no decal and a name that finds none.
        if (!emitter) emitter = zNPCGenericSwarmNS::defaultDecalGenerator;
        if (emitter) {
            // The mark lies flat under the bug.
            xMat4x3 mat = body->frame->mat;
            // The axes are copied first because each rotation writes into the matrix. Turning both
            // `at` and `up` a quarter turn about the unchanged `right` tips the frame while
            // keeping its axes at right angles.
            const xVec3 right = mat.right, up = mat.up, at = mat.at;
            xVec3RotateOnAxis(&mat.at, &at, &right, kSwarmQuarterTurn);
            xVec3RotateOnAxis(&mat.up, &up, &right, kSwarmQuarterTurn);
            mat.pos.y += kSwarmDecalRise;
            emitter->setowner(this);
            emitter->emit(mat);
        }
        if (zSoundFX* sound = zNPCGenericSwarmNS::defaultSplatSound) sound->zsa.Play(0, -1, nullptr);
    }
    // These sounds depend on which player killed, not on `squish`, so a kill event sent by one of
    // these players plays them too.
    if (player && player->eName == PLAYER_JORY) {
        if (zPlayer* boy = GetPlayerByName(nullptr, PLAYER_JORY)) zVyrnWiimoteSoundHelper::GetInstance()->Play(eBugCatch, boy);
    } else if (player && player->eName == PLAYER_OSRIC) {
        if (zPlayer* oldMan = GetPlayerByName(nullptr, PLAYER_OSRIC)) zVyrnWiimoteSoundHelper::GetInstance()->Play(eBugSplat, oldMan);
    }
    if (entFXs[slot]) entFXs[slot]->RunFX(SwarmSquishFXName());
    if (Host::TraceOn(Host::Trace::Npc))
        Host::TracePrint(Host::Trace::Npc, "npc 0x%016llX member %d kill", static_cast<unsigned long long>(id), slot);
    zEntEvent(nullptr, 0, this, kEventMemberKilled, nullptr, FE_NO);
    // Credit travels as an event that SystemEvent tallies. If the player in container slot 2 kills
    // member 5, the id is kEventMemberKilledByPlayer + 2 and param0 is 5.
    const int k = killer ? SwarmKillerSlot(killer) : -1;
    if (k >= 0) {
        Zozu::EventActionOneInt which{};
        which.param0 = static_cast<int16_t>(slot);
        zEntEvent(nullptr, 0, this, kEventMemberKilledByPlayer + static_cast<uint32_t>(k), &which, FE_NO);
    }
}

// A body that is not one of this swarm's members gives slot -1, and the hit is ignored.
void zNPCGenericSwarm::NPCGetsDamage(const zNPCGetsDamageInfo& info) {
    if (info.hitReaction != eNPCHitReaction_InstaDeath) return;
    const int slot = SlotOfBody(info.npcEntity);
    if (slot >= 0) KillMember(slot, nullptr, false);
}

int zNPCGenericSwarm::SystemEvent(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params) {
    if (toEvent >= kEventMemberKilledByPlayer && toEvent < kEventMemberKilledByPlayer + kPlayerKillEvents) {
        // Missing params count as member 0. Each slot is tallied once: a first kill of slot 3 sets
        // bit 3 (value 8) and raises the count, and a second kill of it changes neither. The event
        // goes on to the base either way.
        const int slot = params ? static_cast<const Zozu::EventActionOneInt*>(params)->param0.Get() : 0;
        // A slot outside the members names none of them (and no bit of the tally).
        if (slot >= 0 && slot < numberOfSwarmers && !(killedMembers & (1u << slot))) {
            killedMembers |= 1u << slot;
            ++numberOfKilledMembers;
        }
        return zNPCBase::SystemEvent(from, to, toEvent, params);
    }
    if (toEvent == kEventSpawnMember) {
        SpawnNewMember();
        return 0;
    }
    if (toEvent == kEventKillMember) {
        int slot = -1;
        // An event aimed at a member body kills that member, and one aimed at anything else kills
        // a random live one. A body from outside this swarm gives -1 and kills nobody, with no
        // random pick in its place.
        if (to && xBaseIsA(to, kSwarmMemberBodyType)) slot = SlotOfBody(to);
        else slot = GetRandomAliveChildNum();
        // SlotOfBody also finds dead members' bodies, so the status check keeps a free slot from
        // being killed again. The sender is passed as killer and can earn the credit.
        if (slot >= 0 && memberStatus[slot] > 0) KillMember(slot, from, false);
        return 0;
    }
    return zNPCBase::SystemEvent(from, to, toEvent, params);
}

// Slots are cleared directly instead of through KillMember, so no death events, marks or credits
// arise. Bodies and effects stay allocated until Uninitialize.
void zNPCGenericSwarm::DeactivateNPC(zNPCStatus*) {
    for (int i = 0; i < numberOfSwarmers; ++i) {
        if (entities[i] && entities[i]->enabled) entities[i]->DisableCollision();
        memberStatus[i] = 0;
        if (entFXs[i]) entFXs[i]->Reset(nullptr);
    }
}

void zNPCGenericSwarm::Uninitialize(zNPCStatus*) {
    if (ownTemplate) {
        // The template's memory came from the manager's factory, so it is destroyed by hand and
        // then handed back there.
        ownTemplate->~zNPCTemplate();
        zNPCManager::factory.DeallocMem(ownTemplate);
    }
    ownTemplate = nullptr;
    npcTemplate = nullptr;
    // The members' memory belongs to the scene's level and goes with it, not piecemeal.
    for (int i = 0; i < numberOfSwarmers; ++i) {
        if (zNPCFX* fx = entFXs[i]) {
            // An effect is detached while its owner is still set. Only then is the link cleared
            // and the destructor run.
            if (fx->owner) fx->Detached(nullptr);
            fx->owner = nullptr;
            fx->~zNPCFX();
            entFXs[i] = nullptr;
        }
        if (zNPCEntity* body = entities[i]) {
            // The members' last places are not the swarm's: its status is left as it is.
            if (body->owner) body->Detached(nullptr);
            body->owner = nullptr;
            body->~zNPCEntity();
            entities[i] = nullptr;
        }
        memberStatus[i] = 0;
    }
    // The count goes to zero last because the loop above depends on it. From then on every loop
    // over the members does nothing.
    numberOfSwarmers = 0;
}
