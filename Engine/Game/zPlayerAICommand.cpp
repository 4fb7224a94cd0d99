/*
 * Turns a command record into a live object and drives its action sets. Create only makes the
 * entity; Setup then finds the receiver and the zone, registers the observer and builds the sorted
 * sets. An accepted zone entry passes the command to the receiver's playerAI. From then on
 * ChooseSet and Advance share activeSet, an index into the sorted array with -1 for none, and each
 * set keeps its own currentAction.
 */
#include "Engine/Game/zPlayerAICommand.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayerAICommandActionSet.h"
#include "Engine/Game/zPlayerAICommandCondition.h"
#include "Engine/Game/zPlayerTrigger.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Util/RTTIDTypes.h"

#include <new>

namespace {

constexpr uint32_t kAICommandTypeIndex = Util::RTTID_IndexOfName("PlayerAICommand");
constexpr unsigned int kCommandEnterAny = 0x8A812DD8; // "Enter Any"

template <typename T>
T* CommandAllocArray(int32_t count) {
    // Zero or negative counts give null, which callers test in their loops. The elements are not
    // initialised, so callers read only as many as they have filled.
    if (count <= 0) return nullptr;
    return static_cast<T*>(xMemAlloc(Memory::GlobalHeapMain, static_cast<unsigned int>(count) * sizeof(T), alignof(T), eMemMgrTag_AI_Player));
}

uint32_t CommandPlayerBit(ePlayerName name) { return 1u << static_cast<uint32_t>(name); }

// The listed person-driven player that `who` is, or null.
zPlayer* CommandPersonOf(xBase* who) {
    zPlayer* found = nullptr;
    // Comparing addresses with the listed players shows that `who` is a player without casting it
    // first; a character under AI control is rejected.
    globals.players.ForEach([&](zPlayer* p) {
        if (p == who && !p->IsAI()) found = p;
    });
    return found;
}

// Builds one set from its record: the conditions and actions of known types, in record order.
CommandActionSet* CommandMakeSet(const Zozu::CommandActionSetEntry& entry, zCommonPlayer* receiver) {
    void* block = xMemAlloc(Memory::GlobalHeapMain, sizeof(CommandActionSet), alignof(CommandActionSet), eMemMgrTag_AI_Player);
    if (!block) return nullptr;
    auto* set = new (block) CommandActionSet();
    set->priority = entry.priority.Get();
    // Bound here because ExecuteCurrent falls back on the idle action even when no record asks for
    // it.
    set->idleAction.thePlayer = receiver;

    const auto* conditions = reinterpret_cast<const Zozu::CommandConditionEntry*>(entry.conditions.data.Get());
    const auto conditionRecords = static_cast<int32_t>(entry.conditions.count.Get());
    set->conditions = CommandAllocArray<CommandCondition*>(conditionRecords);
    for (int32_t i = 0; set->conditions && i < conditionRecords; ++i) {
        const Zozu::CommandConditionEntry& record = conditions[i];
        CommandCondition* condition = CommandConditionMake(static_cast<uint32_t>(record.condition.type.Get()));
        // An unknown type takes no slot, so conditionCount can end below the record count. A set
        // left with no conditions always holds.
        if (!condition) continue;
        condition->_Setup(record.condition.v.Get());
        // An unmapped player code marks the condition as naming nobody, so it finds no character
        // when evaluated.
        condition->namesNobody = !CommandPlayerFromCode(record.player, condition->playerName);
        condition->negate = record.negate != 0;
        set->conditions[set->conditionCount++] = condition;
    }

    const auto* actions = reinterpret_cast<const World::TypedPointer*>(entry.actions.data.Get());
    const auto actionRecords = static_cast<int32_t>(entry.actions.count.Get());
    set->actions = CommandAllocArray<CommandAction*>(actionRecords);
    for (int32_t i = 0; set->actions && i < actionRecords; ++i) {
        // Each idle record yields the address of the set's embedded action, so the array may hold
        // that pointer several times and does not own it.
        CommandAction* action = CommandActionMake(static_cast<uint32_t>(actions[i].type.Get()), &set->idleAction);
        if (!action) continue;
        action->Setup(actions[i].v.Get());
        action->thePlayer = receiver;
        set->actions[set->actionCount++] = action;
    }
    return set;
}

// Descending priority; a stable insertion sort keeps equal priorities in record order.
void CommandSortSets(CommandActionSet** sets, int32_t count) {
    // Only a strictly lower priority is shifted, which keeps the sort stable. Priorities 1, 3a, 3b
    // become 3a, 1, 3b and then 3a, 3b, 1.
    for (int32_t i = 1; i < count; ++i) {
        CommandActionSet* moving = sets[i];
        int32_t j = i;
        for (; j > 0 && sets[j - 1]->priority < moving->priority; --j) sets[j] = sets[j - 1];
        sets[j] = moving;
    }
}

} // namespace

World::Entity* Zozu::PlayerAICommand::Create(World::EntityHandleBase* handle, PlayerAICommand* record) {
    // A record that does not fit its handle makes no entity, and the caller gets null.
    if (!World::xOGEntityRecordFits(handle, record)) return nullptr;
    auto* command = World::xOGEntityNew<zPlayerAICommand>(handle);
    if (!command) return nullptr;
    xBaseInit(command, &record->base);
    command->asset = record;
    command->activeSet = -1;
    return command;
}

zPlayerAICommand* zPlayerAICommandOf(xBase* object) {
    return xBaseIsA(object, kAICommandTypeIndex) ? static_cast<zPlayerAICommand*>(object) : nullptr;
}

void zPlayerAICommand_Setup(xBase* object) {
    if (zPlayerAICommand* command = zPlayerAICommandOf(object)) command->Setup();
}

void zPlayerAICommand::Setup() {
    triggeredBy = (asset->TriggeredByOsric ? CommandPlayerBit(PLAYER_OSRIC) : 0u) | (asset->TriggeredByJory ? CommandPlayerBit(PLAYER_JORY) : 0u) |
                  (asset->TriggeredByBosk ? CommandPlayerBit(PLAYER_BOSK) : 0u) | (asset->TriggeredByQuib ? CommandPlayerBit(PLAYER_QUIB) : 0u);
    ePlayerName receiver = PLAYER_OSRIC;
    // An unmapped SendTo code leaves no bit, so no receiver is found and ZoneCallback ignores
    // every entry.
    sendTo = CommandPlayerFromCode(asset->SendTo, receiver) ? CommandPlayerBit(receiver) : 0u;
    zone = zPlayerTriggerFind(asset->Trigger.Get());
    thePlayer = nullptr;
    // Every listed player is a common player.
    globals.players.ForEach([&](zPlayer* p) {
        // The receiver must be known before the sets are built, because CommandMakeSet copies this
        // pointer into each action.
        if (sendTo & CommandPlayerBit(p->eName)) thePlayer = static_cast<zCommonPlayer*>(p);
    });
    // The observer is a member, since the zone is given its address and a local would be gone when
    // Setup returns.
    observer = zTriggerObserver::Bind<&zPlayerAICommand::ZoneCallback>(this);
    if (zone) zTriggerAddObserver(zone, &observer);

    const auto* records = reinterpret_cast<const Zozu::CommandActionSetEntry*>(asset->CommandActionSets.data.Get());
    const auto count = static_cast<int32_t>(asset->CommandActionSets.count.Get());
    actionSets = CommandAllocArray<CommandActionSet*>(count);
    actionSetCount = 0;
    for (int32_t i = 0; actionSets && i < count; ++i)
        if (CommandActionSet* set = CommandMakeSet(records[i], thePlayer)) actionSets[actionSetCount++] = set;
    // Sorting comes before any choice because ChooseSet takes the first set that holds, and
    // activeSet is an index into this order.
    CommandSortSets(actionSets, actionSetCount);
    activeSet = -1;
}

void zPlayerAICommand::ZoneCallback(unsigned int event, xBase* who) {
    if (!thePlayer || event != kCommandEnterAny) return;
    const zPlayer* person = CommandPersonOf(who);
    // One bit test decides: with only Jory's flag set in the record, Osric walking in does
    // nothing.
    if (!person || !(triggeredBy & CommandPlayerBit(person->eName))) return;
    thePlayer->playerAI.SetAICommand(this);
    Host::TracePrint(Host::Trace::Ai, "ai %d group 0x%016llX on", thePlayer->playerIndex, static_cast<unsigned long long>(id));
}

// Walks the sets from the highest priority down. If set 1 is active and set 0 starts to hold, set
// 0 restarts at its action 0 and the result is true; the next call finds it already active and
// returns false, leaving its progress alone. When no set holds, the active one stays as it was.
bool zPlayerAICommand::ChooseSet() {
    for (int32_t i = 0; i < actionSetCount; ++i) {
        CommandActionSet* set = actionSets[i];
        if (!set->Holds()) continue;
        if (i == activeSet) return false;
        set->currentAction = 0;
        set->ExecuteCurrent();
        activeSet = i;
        return true;
    }
    return false;
}

void zPlayerAICommand::Advance() {
    if (activeSet < 0 || activeSet >= actionSetCount) return;
    CommandActionSet* set = actionSets[activeSet];
    // The index is not capped: with two actions it goes from 0 to 1 for the second, then to 2,
    // where ExecuteCurrent runs the idle action.
    ++set->currentAction;
    set->ExecuteCurrent();
}
