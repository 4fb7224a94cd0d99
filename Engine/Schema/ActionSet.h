#pragma once
// An action set: a list of actions, each a record of its own type behind a typed pointer.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/RecordMembers.h"

namespace Zozu {

struct ActionSet {
    BE<uint32_t> word0;
    ArrayMember actions; ///< TypedPointer

    /// Relocates the list, then each action and the record it points to.
    static bool Fix(Fixup& fixup, uint32_t at) {
        return fixup.Array(at + offsetof(ActionSet, actions), sizeof(TypedPointer), &FixAction, "actions.data");
    }

private:
    static bool FixAction(Fixup& fixup, uint32_t at) { return fixup.Typed(at, "actions.v"); }
};
static_assert(sizeof(ActionSet) == 12 && offsetof(ActionSet, actions) == 4);

} // namespace Zozu
