#pragma once
// One parameter of a material, geometry or shader: a typed value whose single word is a stored
// pointer (or, for small types, the value itself, relocated all the same).

#include "Source/Engine/World/Fixup.h"
#include "Source/Engine/World/RecordMembers.h"

namespace World {

struct MaterialParam {
    uint8_t type;
    uint8_t debugIndex;
    BE<uint16_t> elementCount;
    /// Read as `p`, `f`, `i`, `b` or `samp` by `type`; elements of 4 bytes for types 0 to 2 and of 16
    /// bytes for type 3.
    Pointer32<unsigned char> p;

    /// Relocates the value word, whatever the type.
    static bool Fix(World::Fixup& fixup, uint32_t at);
};
static_assert(sizeof(MaterialParam) == 8 && offsetof(MaterialParam, elementCount) == 2 && offsetof(MaterialParam, p) == 4);

} // namespace World
