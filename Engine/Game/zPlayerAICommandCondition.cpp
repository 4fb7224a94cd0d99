/*
 * Makes command conditions from record types and answers them from a character's current state.
 * _Setup keeps the id or trigger that the record names, and _Evaluate finds the character anew
 * each time. A missing character gives false, which the set's negate flag then turns into a
 * condition that holds.
 */
#include "Engine/Game/zPlayerAICommandCondition.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zInteractionVYRN.h"
#include "Engine/Game/zPlayerTrigger.h"
#include "Source/Engine/Util/WmlTypeID.h"
#include "Source/Shared/ByteOrder.h"

#include <new>

static_assert(Util::WmlTypeID("CmdCond_PlayerInTrigger") == kCmdCondPlayerInTrigger &&
              Util::WmlTypeID("CmdCond_PlayerMounting") == kCmdCondPlayerMounting &&
              Util::WmlTypeID("CmdCond_PlayerPerforming") == kCmdCondPlayerPerforming);

namespace {

uint64_t ConditionDataId(const unsigned char* data) { return data ? Shared::LoadBE<uint64_t>(data) : 0; }

template <typename T>
T* MakeCondition() {
    void* block = xMemAlloc(Memory::GlobalHeapMain, sizeof(T), alignof(T), eMemMgrTag_AI_Player);
    return block ? new (block) T() : nullptr;
}

} // namespace

zPlayer* CommandCondition::Character() const { return namesNobody ? nullptr : GetPlayerByName(nullptr, playerName); }

void CommandConditionCheckInTrigger::_Setup(const unsigned char* data) { trigger = zPlayerTriggerFind(ConditionDataId(data)); }

bool CommandConditionCheckInTrigger::_Evaluate() const {
    const zPlayer* p = Character();
    if (!p || !trigger || !gPlayerTriggerServices.entered) return false;
    const uint32_t* entered = gPlayerTriggerServices.entered(trigger);
    // The index is checked before it is used as a shift. Player bits start at 0x8, so index 0
    // tests 0x8 and index 2 tests 0x20.
    return entered && p->playerIndex >= 0 && p->playerIndex < kMaxPlayers && (*entered & (0x8u << p->playerIndex)) != 0;
}

void CommandConditionCheckPlayerMount::_Setup(const unsigned char* data) { objectID = ConditionDataId(data); }

bool CommandConditionCheckPlayerMount::_Evaluate() const {
    const zPlayer* p = Character();
    if (!p || !p->floor_object.pointer) return false;
    // The type says what the untyped floor pointer refers to; only these two kinds may be read as
    // an xBase below.
    if (p->floor_object.type != FLOOR_XBASE && p->floor_object.type != FLOOR_XENT) return false;
    return static_cast<const xBase*>(p->floor_object.pointer)->id == objectID;
}

void CommandConditionCheckPlayerInteraction::_Setup(const unsigned char* data) { interactionID = ConditionDataId(data); }

bool CommandConditionCheckPlayerInteraction::_Evaluate() const {
    const zPlayer* p = Character();
    const zInteractionVYRN* device = p ? p->interactionManager.currentInteraction : nullptr;
    // Ids are compared, so the device need not be looked up during set-up.
    return device && device->id == interactionID;
}

CommandCondition* CommandConditionMake(uint32_t type) {
    if (type == kCmdCondPlayerInTrigger) return MakeCondition<CommandConditionCheckInTrigger>();
    if (type == kCmdCondPlayerMounting) return MakeCondition<CommandConditionCheckPlayerMount>();
    if (type == kCmdCondPlayerPerforming) return MakeCondition<CommandConditionCheckPlayerInteraction>();
    return nullptr;
}

// Translates a record's player code through the table: 0 Jory, 1 Osric, 2 Quib, 3 Bosk. For 4 and
// above it returns false and leaves `out` untouched, so callers must check the result or supply a
// default.
bool CommandPlayerFromCode(uint32_t code, ePlayerName& out) {
    static constexpr ePlayerName kCharacters[] = {PLAYER_JORY, PLAYER_OSRIC, PLAYER_QUIB, PLAYER_BOSK};
    if (code >= sizeof kCharacters / sizeof kCharacters[0]) return false;
    out = kCharacters[code];
    return true;
}
