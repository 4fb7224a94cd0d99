#pragma once
// An input mapping override: its list of actions.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/RecordMembers.h"

namespace Zozu {

/// One mapped action; only its stored pointer is named.
struct InputMappingAction {
    uint8_t values[8];
    Pointer32<unsigned char> word8;

    static bool Fix(Fixup& fixup, uint32_t at) { return fixup.Always(at + offsetof(InputMappingAction, word8), "ActionsArray.word8"); }
};
static_assert(sizeof(InputMappingAction) == 12 && offsetof(InputMappingAction, word8) == 8);

struct InputMappingAsset {
    ArrayMember ActionsArray; ///< InputMappingAction

    static bool Fix(Fixup& fixup, uint32_t at) {
        return fixup.Array(at + offsetof(InputMappingAsset, ActionsArray), sizeof(InputMappingAction), &InputMappingAction::Fix, "ActionsArray.data");
    }
};
static_assert(sizeof(InputMappingAsset) == 8);

} // namespace Zozu
