/*
 * Fixes device records one known word at a time, starting from the record's position `at`. The
 * header or entity comes first, then the model instances, then any extra offset word, and the link
 * list last where the record has one. A failing step ends the chain, so later members of that
 * record stay unvisited. Member positions come from `offsetof`, which ties these functions to the
 * layouts asserted in the header.
 */
#include "Engine/Schema/DeviceAssetsWithoutLayout.h"

namespace Zozu {

using World::ModelInstanceAsset;

bool zHitButtonAsset::Fix(Fixup& f, uint32_t at) {
    return xBaseAsset::Fix(f, at) && ModelInstanceAsset::Fix(f, at + offsetof(zHitButtonAsset, model0)) &&
           ModelInstanceAsset::Fix(f, at + offsetof(zHitButtonAsset, model1)) && LinkAsset::Fix(f, at + offsetof(zHitButtonAsset, EventLinksNew));
}

// The link offset is passed in because the list follows the entity at a different distance in each
// record: 256 here, 320 in `zTikiAsset`.
bool zTrampolineAsset::Fix(Fixup& f, uint32_t at) { return FixEntAndLinks(f, at, offsetof(zTrampolineAsset, EventLinksNew)); }

bool zPuckReflectorAsset::Fix(Fixup& f, uint32_t at) {
    return xBaseAsset::Fix(f, at) && ModelInstanceAsset::Fix(f, at + offsetof(zPuckReflectorAsset, model)) &&
           LinkAsset::Fix(f, at + offsetof(zPuckReflectorAsset, EventLinksNew));
}

bool zSpinnerAsset::Fix(Fixup& f, uint32_t at) {
    return xBaseAsset::Fix(f, at) && ModelInstanceAsset::Fix(f, at + offsetof(zSpinnerAsset, model)) &&
           LinkAsset::Fix(f, at + offsetof(zSpinnerAsset, EventLinksNew));
}

bool zHammerAsset::Fix(Fixup& f, uint32_t at) {
    return xBaseAsset::Fix(f, at) && ModelInstanceAsset::Fix(f, at + offsetof(zHammerAsset, model)) &&
           LinkAsset::Fix(f, at + offsetof(zHammerAsset, EventLinksNew));
}

// This record has no known link list, so the chain ends with the model.
bool zFountainAsset::Fix(Fixup& f, uint32_t at) {
    return xBaseAsset::Fix(f, at) && ModelInstanceAsset::Fix(f, at + offsetof(zFountainAsset, model));
}

bool zTikiAsset::Fix(Fixup& f, uint32_t at) { return FixEntAndLinks(f, at, offsetof(zTikiAsset, EventLinksNew)); }

// `word188` is converted without a condition, unlike `word112` of the inflatable platform, which
// depends on a selector.
bool zBungeeBallAsset::Fix(Fixup& f, uint32_t at) {
    return xBaseAsset::Fix(f, at) && ModelInstanceAsset::Fix(f, at + offsetof(zBungeeBallAsset, model0)) &&
           ModelInstanceAsset::Fix(f, at + offsetof(zBungeeBallAsset, model1)) && f.Always(at + offsetof(zBungeeBallAsset, word188), "word188") &&
           LinkAsset::Fix(f, at + offsetof(zBungeeBallAsset, EventLinksNew));
}

// The selector has to be read before `word112` is touched, since it decides whether that word is
// an offset at all. A failed read returns false before the decision is made.
bool zInflatablePlatformAsset::Fix(Fixup& f, uint32_t at) {
    uint32_t selector = 0;
    if (!xBaseAsset::Fix(f, at) || !ModelInstanceAsset::Fix(f, at + offsetof(zInflatablePlatformAsset, model)) ||
        !f.Read(at + offsetof(zInflatablePlatformAsset, word104), 4, "word104", selector)) {
        return false;
    }
    // Only the selector value 1 makes the word an offset; any other value leaves it as stored.
    if (selector == 1 && !f.Always(at + offsetof(zInflatablePlatformAsset, word112), "word112")) return false;
    // Reached for every selector value, so the links are fixed even when `word112` is left alone.
    return LinkAsset::Fix(f, at + offsetof(zInflatablePlatformAsset, EventLinksNew));
}

// There is no entity or model to fix here, only the header and the links at +40.
bool zCustomRobotAsset::Fix(Fixup& f, uint32_t at) { return FixBaseAndLinks(f, at, offsetof(zCustomRobotAsset, EventLinksNew)); }

} // namespace Zozu
