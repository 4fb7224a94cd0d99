/*
 * Fixes the event links a game record carries by handing Fixup each member's place, counted from
 * `at`; a chain stops at its first false, so later members are then not reached.
 */
#include "Engine/Schema/LinkAsset.h"

#include "Engine/Schema/xBaseAsset.h"

namespace Zozu {

bool LinkAssetBaseNew::Fix(Fixup& fixup, uint32_t at) {
    return fixup.Typed(at + offsetof(LinkAssetBaseNew, srcEvent), "srcEvent.v") &&
           fixup.Typed(at + offsetof(LinkAssetBaseNew, dstEvent), "dstEvent.v");
}

// The element size passed is 40, so link 2 starts 80 bytes into the array.
bool LinkAsset::Fix(Fixup& fixup, uint32_t at) {
    return fixup.Array(at + offsetof(LinkAsset, EventLinksArray), sizeof(LinkAssetBaseNew), &LinkAssetBaseNew::Fix, "EventLinksArray.data");
}

bool FixBaseAndLinks(Fixup& fixup, uint32_t at, uint32_t links) { return xBaseAsset::Fix(fixup, at) && LinkAsset::Fix(fixup, at + links); }

bool FixBaseArrayAndLinks(Fixup& fixup, uint32_t at, uint32_t array, const char* member, uint32_t links) {
    return xBaseAsset::Fix(fixup, at) && fixup.Array(at + array, 0, nullptr, member) && LinkAsset::Fix(fixup, at + links);
}

} // namespace Zozu
