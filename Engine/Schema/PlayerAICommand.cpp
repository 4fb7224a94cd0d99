/*
 * Fixes up a player command from the outside in: the base record, the action sets, then the
 * conditions and typed actions of a set. Each step runs only if the one before it succeeded, and a
 * failure is returned as false. A separate lookup gives the data size of a condition or action
 * type.
 */
#include "Engine/Schema/PlayerAICommand.h"

#include "Engine/Schema/WmlTypeID.h"

namespace Zozu {

namespace {
// Adapts Typed to the one-element function that Array takes.
bool FixAction(Fixup& f, uint32_t at) { return f.Typed(at, "actions.v"); }
} // namespace

bool CommandActionSetEntry::Fix(Fixup& f, uint32_t at) {
    return f.Array(at + offsetof(CommandActionSetEntry, conditions), sizeof(CommandConditionEntry), &CommandConditionEntry::Fix, "conditions.data") &&
           f.Array(at + offsetof(CommandActionSetEntry, actions), sizeof(TypedPointer), &FixAction, "actions.data");
}

bool PlayerAICommand::Fix(Fixup& f, uint32_t at) {
    return xBaseAsset::Fix(f, at) &&
           f.Array(at + offsetof(PlayerAICommand, CommandActionSets), sizeof(CommandActionSetEntry), &CommandActionSetEntry::Fix,
                   "CommandActionSets.data");
}

unsigned int PlayerAICommandDataBytes(int type) {
    static constexpr uint32_t kWithId[] = {
        WmlTypeID("CmdCond_PlayerInTrigger"), WmlTypeID("CmdCond_PlayerMounting"), WmlTypeID("CmdCond_PlayerPerforming"),
        WmlTypeID("CmdAction_MoveTo"),        WmlTypeID("CmdAction_JumpTo"),       WmlTypeID("CmdAction_Bosk_Dig")};
    for (uint32_t id : kWithId)
        if (id == static_cast<uint32_t>(type)) return sizeof(uid);
    // Also the answer for known types without data, so 0 does not prove a type invalid.
    return 0;
}

} // namespace Zozu
