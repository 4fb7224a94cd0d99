/*
 * Links one NPC to its behaviour-tree client, its blackboard and the combat rosters. AllAttached
 * picks up the client and starts its trees, and until then Update, PostUpdate and SystemEvent do
 * nothing. SystemEvent turns events into blackboard values, Update lets the trees read them, and
 * PostUpdate lowers the flags again. Attached and Detached mirror each other through RosterOf, so
 * an NPC leaves the same roster it entered.
 */
#include "Engine/Game/zNPCBTManager.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zNPCBTClient.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zVyrnCombat.h"
#include "Platform/Host/Harness.h"
#include "Source/Shared/ByteOrder.h"



namespace {

constexpr unsigned int kBTManagerEventHit = 0x00130037;
constexpr unsigned int kBTManagerEventTrapEnter = 0xB8AF6E07;
constexpr unsigned int kBTManagerEventTrapExit = 0x70CF2C2F;
constexpr unsigned int kBTManagerEventSetFleePoint = 0x766A2D85;
constexpr unsigned int kBTManagerEventPlayerDamaged = 0x784CBB4E;
constexpr unsigned int kBTManagerEventCombatFinisher = 0x5E5D3D10;

/// The players' combat rosters an NPC kind enters.
enum class NPCRoster { None, Enemies, NonDog, Boss };

// The roster is worked out afresh on entering and on leaving instead of being stored, so the
// template's kind must not change in between. An NPC without a template asset, or with a kind not
// listed, joins no roster.
NPCRoster RosterOf(const zNPCBase* npc) {
    const zNPCTemplateAsset* kind = npc && npc->npcTemplate ? npc->npcTemplate->templateAsset : nullptr;
    if (!kind) return NPCRoster::None;
    switch (kind->UserData) {
    case 0x7F3F6C7E: // "Alpha"
    case 0x08EA3EA0: // "Beta"
    case 0xE717962F: // "Gamma"
        return NPCRoster::Enemies;
    case 0x120782D1: // "Spider"
    case 0x0BB98FBF: // "Wasp"
        return NPCRoster::NonDog;
    case 0xBB76ED6C: // "Snake"
        return NPCRoster::Boss;
    default:
        return NPCRoster::None;
    }
}

void TraceRoster(const zNPCBase* npc, NPCRoster roster, const char* change) {
    if (!Host::TraceOn(Host::Trace::Npc)) return;
    // Indexed by the enum's value, so the strings must keep the order of NPCRoster.
    static const char* const names[] = {"", "enemies", "nondog", "boss"};
    Host::TracePrint(Host::Trace::Npc, "npc 0x%016llX roster %s %s", static_cast<unsigned long long>(npc->id),
                     names[static_cast<int>(roster)], change);
}

/// Whether the event's parameter record holds `bytes` bytes: the event table's size for the event is
/// what its senders' records are checked against.
bool EventParamsHold(unsigned int event, const Zozu::EventAny* params, unsigned int bytes) {
    return params && xWMLTypesParamsBytes(static_cast<int>(event)) >= bytes;
}

const unsigned char* EventParamBytes(const Zozu::EventAny* params) { return reinterpret_cast<const unsigned char*>(params); }

} // namespace

void zNPCBTManager::Attached(const zNPCStatus*) {
    const NPCRoster roster = RosterOf(owner);
    switch (roster) {
    case NPCRoster::Enemies: zVyrnCombat::LiveEnemyAdd(owner); break;
    case NPCRoster::NonDog: zVyrnCombat::LiveNonDogEnemyAdd(owner); break;
    case NPCRoster::Boss: zVyrnCombat::EnemyBossAdd(owner); break;
    case NPCRoster::None: return;
    }
    TraceRoster(owner, roster, "in");
}

void zNPCBTManager::Detached(zNPCStatus*) {
    const NPCRoster roster = RosterOf(owner);
    switch (roster) {
    case NPCRoster::Enemies: zVyrnCombat::LiveEnemyRemove(owner); break;
    case NPCRoster::NonDog: zVyrnCombat::LiveNonDogEnemyRemove(owner); break;
    case NPCRoster::Boss: zVyrnCombat::EnemyBossRemove(owner); break;
    case NPCRoster::None: break;
    }
    if (roster != NPCRoster::None) TraceRoster(owner, roster, "out");
    // Exit needs the pointer, so it comes before the pointer is dropped. Afterwards the other
    // methods skip their work until AllAttached takes a client again.
    if (btClient) btClient->Exit();
    btClient = nullptr;
}

void zNPCBTManager::AllAttached() {
    // The pointer must be set before Reset, which returns at once without a client.
    btClient = owner ? owner->btClient : nullptr;
    Reset(nullptr);
}

void zNPCBTManager::Reset(const zNPCStatus*) {
    if (!btClient) return;
    btClient->Reset();
    btClient->StartBehavior();
}

void zNPCBTManager::Update(float dt) {
    if (btClient) btClient->Update(dt);
}

void zNPCBTManager::PostUpdate(float) {
    if (!btClient) return;
    // A flag raised by SystemEvent stays up through the next Update and is lowered here, so one
    // pass of the trees sees it. Values such as the trap position are not cleared and keep their
    // last contents.
    for (uint32_t flag : {NPC_VAR_HIT_EVENT_RECEIVED, NPC_VAR_TRAP_ENTER_EVENT_RECEIVED, NPC_VAR_TRAP_EXIT_EVENT_RECEIVED})
        btClient->blackboard.Write(flag, 0);
}

int zNPCBTManager::SystemEvent(xBase* from, xBase*, unsigned int event, Zozu::EventAny* params) {
    if (!btClient) return 0;
    // When the client handles the event itself, none of the writes below happen; a hit taken
    // there, for example, does not raise the hit flag.
    if (btClient->HandleEvent(from, event, params)) return 1;
    zBlackboard& bb = btClient->blackboard;
    switch (event) {
    case kBTManagerEventHit:
        bb.Write(NPC_VAR_HIT_EVENT_RECEIVED, 1);
        return 1;
    case kBTManagerEventTrapEnter:
        // The parameters are three big-endian floats at offsets 0, 4 and 8, then one type byte at
        // offset 12. An event size of 12 therefore gives the position but no type, and a smaller
        // one gives neither; the flag is raised in each case.
        if (EventParamsHold(event, params, 12)) {
            const unsigned char* p = EventParamBytes(params);
            bb.Write(NPC_VAR_TRAP_POS, xVec3{Shared::LoadBE<float>(p), Shared::LoadBE<float>(p + 4), Shared::LoadBE<float>(p + 8)});
        }
        if (EventParamsHold(event, params, 13)) bb.Write(NPC_VAR_TRAP_TYPE, static_cast<int>(EventParamBytes(params)[12]));
        bb.Write(NPC_VAR_TRAP_ENTER_EVENT_RECEIVED, 1);
        return 1;
    case kBTManagerEventTrapExit:
        bb.Write(NPC_VAR_TRAP_EXIT_EVENT_RECEIVED, 1);
        return 1;
    case kBTManagerEventSetFleePoint:
        // The first 8 bytes are the big-endian id of a scene object. Position and facing are
        // written together, and only if that object is a direction marker; otherwise the old flee
        // values stay, though the event still counts as handled.
        if (EventParamsHold(event, params, 8)) {
            if (zDirection* marker = zDirectionOf(zSceneFindObject(Shared::LoadBE<uint64_t>(EventParamBytes(params))))) {
                xVec3 facing;
                marker->GetDirection(&facing);
                bb.Write(NPC_VAR_FLEE_POS, *marker->GetLocation());
                bb.Write(NPC_VAR_FLEE_DIR, facing);
            }
        }
        return 1;
    case kBTManagerEventPlayerDamaged:
        // The player is the sender of this event, and the type check must come before the cast
        // because other objects can send events too.
        if (from && xBaseIsA(from, kPlayerTypeIndex)) bb.Write(NPC_VAR_MELEE_PLAYER, static_cast<zPlayer*>(from));
        return 1;
    case kBTManagerEventCombatFinisher:
        if (EventParamsHold(event, params, 4)) bb.Write(NPC_VAR_CURRENT_PROJECTILE_ID, Shared::LoadBE<int32_t>(EventParamBytes(params)));
        return 1;
    default:
        return 0;
    }
}
