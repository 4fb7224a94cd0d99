#pragma once
// One material parameter: its type, element count and the word that holds or points to its values.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/RecordMembers.h"

namespace World {

struct MaterialParam {
    uint8_t type;
    uint8_t debugIndex;
    BE<uint16_t> elementCount;
    Pointer32<unsigned char> p; ///< read as p, f, i, b or samp by type

    /// Relocates the value word whatever the type; the values themselves hold no offsets.
    static bool Fix(Zozu::Fixup& fixup, uint32_t at) { return fixup.Always(at + offsetof(MaterialParam, p), "p"); }
};
static_assert(sizeof(MaterialParam) == 8 && offsetof(MaterialParam, elementCount) == 2 && offsetof(MaterialParam, p) == 4);

} // namespace World
