#pragma once
// The base of most game records: id, type (a type hash on disc, the type index once fixed), link
// count and flags.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/RecordMembers.h"

namespace Zozu {

struct xBaseAsset {
    uid id;
    BE<uint32_t> baseType;
    BE<uint16_t> linkCount;
    BE<uint16_t> baseFlags;

    /// Replaces baseType by its type index; nothing else.
    static bool Fix(Fixup& fixup, uint32_t at) { return fixup.BaseType(at + offsetof(xBaseAsset, baseType)); }
};
static_assert(sizeof(xBaseAsset) == 16);
static_assert(offsetof(xBaseAsset, baseType) == 8 && offsetof(xBaseAsset, linkCount) == 12 && offsetof(xBaseAsset, baseFlags) == 14);

} // namespace Zozu
