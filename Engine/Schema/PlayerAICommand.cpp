#include "Engine/Schema/PlayerAICommand.h"

namespace Zozu {

namespace {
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

} // namespace Zozu
