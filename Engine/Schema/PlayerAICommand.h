#pragma once
// Commands for a computer-controlled playable character: sets of conditions and actions, each a
// record of its own type behind a typed pointer, and groups of commands.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/xBaseAsset.h"

namespace World {
class Entity;
class EntityHandleBase;
} // namespace World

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
    uint8_t TriggeredByOsric;
    uint8_t TriggeredByJory;
    uint8_t TriggeredByBosk;
    uint8_t TriggeredByQuib;
    uint8_t SendTo; ///< asset player code: 0 boy, 1 old man, 2 bird, 3 dog
    uint8_t pad[3];
    uid Trigger;
    ArrayMember CommandActionSets; ///< CommandActionSetEntry

    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, PlayerAICommand* asset);
};
static_assert(sizeof(PlayerAICommand) == 40 && offsetof(PlayerAICommand, TriggeredByOsric) == 16 && offsetof(PlayerAICommand, SendTo) == 20 &&
              offsetof(PlayerAICommand, Trigger) == 24 && offsetof(PlayerAICommand, CommandActionSets) == 32);

/// The bytes the data record of a command condition or action type holds: one id for the three
/// conditions and for the move-to, jump-to and dig actions; 0 for the others and unknown types.
unsigned int PlayerAICommandDataBytes(int type);

struct PlayerAICommandGroup {
    xBaseAsset base;
    uid Trigger;
    ArrayMember Commands;

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && fixup.Array(at + offsetof(PlayerAICommandGroup, Commands), sizeof(uid), nullptr, "Commands.data");
    }
    static World::Entity* Create(World::EntityHandleBase* handle, PlayerAICommandGroup* asset);
};
static_assert(sizeof(PlayerAICommandGroup) == 32 && offsetof(PlayerAICommandGroup, Trigger) == 16 &&
              offsetof(PlayerAICommandGroup, Commands) == 24);

} // namespace Zozu
