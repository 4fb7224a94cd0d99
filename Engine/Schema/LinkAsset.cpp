#include "Engine/Schema/LinkAsset.h"

namespace Zozu {

bool LinkAssetBaseNew::Fix(Fixup& fixup, uint32_t at) {
    return fixup.Typed(at + offsetof(LinkAssetBaseNew, srcEvent), "srcEvent.v") &&
           fixup.Typed(at + offsetof(LinkAssetBaseNew, dstEvent), "dstEvent.v");
}

bool LinkAsset::Fix(Fixup& fixup, uint32_t at) {
    return fixup.Array(at + offsetof(LinkAsset, EventLinksArray), sizeof(LinkAssetBaseNew), &LinkAssetBaseNew::Fix, "EventLinksArray.data");
}

} // namespace Zozu
