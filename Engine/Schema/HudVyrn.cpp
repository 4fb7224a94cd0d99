/*
 * Walks the HUD record base first, then the counted image lists, then the links, and returns false
 * at the first step that fails.
 */
#include "Engine/Schema/HudVyrn.h"

namespace Zozu {

bool ImageList::Fix(Fixup& f, uint32_t at) {
    static const char* const kNames[] = {"radarArrows.data",       "radarIcons.data",     "grayPlayerRings.data", "bluePlayerRings.data",
                                         "yellowPlayerRings.data", "redPlayerRings.data", "grayObjectRings.data", "blueObjectRings.data",
                                         "yellowObjectRings.data", "redObjectRings.data"};
    for (uint32_t i = 0; i < 10; ++i) {
        // Names pair with lists by position, so kNames must keep the member order of ImageList: i
        // = 9 reaches offset 72, redObjectRings. The elements are plain uids and need no fix of
        // their own.
        if (!f.Array(at + i * sizeof(ArrayMember), sizeof(uid), nullptr, kNames[i])) return false;
    }
    return true;
}

bool HudVyrn::Fix(Fixup& f, uint32_t at) {
    uint32_t count = 0;
    if (!xBaseAsset::Fix(f, at) || !f.Read(at + offsetof(HudVyrn, imageListCount), 4, "imageList.count", count)) return false;
    // Lists past the four held in the record would be words of the links and of whatever follows.
    if (count > kImageLists) {
        return f.Fail("imageList.count", at + offsetof(HudVyrn, imageListCount), "holds %u image lists; the record holds %u", count, kImageLists);
    }
    // Slots past the count are left untouched, and a count of 0 goes straight to the links; list 2
    // starts at 40 + 2 * 112 = 264.
    for (uint32_t i = 0; i < count; ++i) {
        if (!ImageList::Fix(f, at + offsetof(HudVyrn, imageList) + i * sizeof(ImageList))) return false;
    }
    return LinkAsset::Fix(f, at + offsetof(HudVyrn, EventLinksNew));
}

} // namespace Zozu
