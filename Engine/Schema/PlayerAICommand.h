#pragma once
// Commands for a computer-controlled playable character: sets of conditions and actions, each a
// record of its own type behind a typed pointer, and groups of commands.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/xBaseAsset.h"

namespace Zozu {

struct CommandConditionEntry {
    uint8_t player;
    uint8_t negate;
    uint8_t pad[2];
    TypedPointer condition;

    static bool Fix(Fixup& fixup, uint32_t at) { return fixup.Typed(at + offsetof(CommandConditionEntry, condition), "condition.v"); }
};
static_assert(sizeof(CommandConditionEntry) == 12 && offsetof(CommandConditionEntry, negate) == 1 &&
              offsetof(CommandConditionEntry, condition) == 4);

struct CommandActionSetEntry {
    BE<int32_t> priority;
    ArrayMember conditions; ///< CommandConditionEntry
    ArrayMember actions;    ///< TypedPointer

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(CommandActionSetEntry) == 20 && offsetof(CommandActionSetEntry, conditions) == 4 &&
              offsetof(CommandActionSetEntry, actions) == 12);

struct PlayerAICommand {
    xBaseAsset base;
    uint8_t values[16];
    ArrayMember CommandActionSets; ///< CommandActionSetEntry

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(PlayerAICommand) == 40 && offsetof(PlayerAICommand, CommandActionSets) == 32);

struct PlayerAICommandGroup {
    xBaseAsset base;
    uid Trigger;
    ArrayMember Commands;

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && fixup.Always(at + offsetof(PlayerAICommandGroup, Commands.data), "Commands.data");
    }
};
static_assert(sizeof(PlayerAICommandGroup) == 32 && offsetof(PlayerAICommandGroup, Trigger) == 16 &&
              offsetof(PlayerAICommandGroup, Commands) == 24);

} // namespace Zozu
