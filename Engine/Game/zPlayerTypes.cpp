/*
 * Hashes the player type names and two outfit variation names with xStrHash, giving other code
 * fixed tables of ids to use in place of strings.
 */
#include "Engine/Game/zPlayerTypes.h"

#include "Engine/Core/x/xString.h"

// The position in the list is the index, so a new name belongs in step with kPLYMPlayerTypeCount:
// one name too many fails to compile, one too few leaves a zero hash at the end.
const uint32_t ePLYMPlayerTypeHashes[kPLYMPlayerTypeCount] = {
    xStrHash("PLYM_RED"), xStrHash("PLYM_GREEN"), xStrHash("PLYM_BLUE"), xStrHash("PLYM_YELLOW"), xStrHash("PLYM_NERD"),
    xStrHash("PLYM_MILKMAN"), xStrHash("PLYM_WHITEDICE"), xStrHash("PLYM_REDDICE"), xStrHash("PLYM_SUIT"),
    xStrHash("PLYM_CLOWN"), xStrHash("PLYM_FIREMAN"), xStrHash("PLYM_DISGUISE"), xStrHash("PLYM_FOURTHOFJULY"),
    xStrHash("PLYM_HALLOWEEN"), xStrHash("PLYM_THANKSGIVING"), xStrHash("PLYM_CHRISTMAS"), xStrHash("PLYM_VALENTINES"),
};

const uint32_t ePLYVPlayerTypeHashes[kPLYVPlayerTypeCount] = {
    xStrHash("PLYV_RED"), xStrHash("PLYV_GREEN"), xStrHash("PLYV_BLUE"), xStrHash("PLYV_YELLOW"), xStrHash("PLYV_DALMATIAN"),
    xStrHash("PLYV_DIVER"), xStrHash("PLYV_FLORAL"), xStrHash("PLYV_ICECREAM"), xStrHash("PLYV_HALLOWEEN"),
    xStrHash("PLYV_THANKSGIVING"), xStrHash("PLYV_CHRISTMAS"), xStrHash("PLYV_VALENTINES"),
};

namespace zJoryPlayerActionsNS {
const uint32_t VARIATION_BACKPACK = xStrHash("Backpack");
const uint32_t VARIATION_PANTS = xStrHash("Pants");
} // namespace zJoryPlayerActionsNS
