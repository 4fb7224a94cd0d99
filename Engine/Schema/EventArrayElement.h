#pragma once
// One entry of an event array: an event record behind a typed pointer.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/RecordMembers.h"

namespace Zozu {

struct EventArrayElement {
    BE<int32_t> type;
    Pointer32<unsigned char> v;

    /// Relocates `v` and fixes the record by `type`.
    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(EventArrayElement) == 8 && offsetof(EventArrayElement, v) == 4);

} // namespace Zozu
