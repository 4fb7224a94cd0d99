#pragma once
// The scene settings record and the scene package.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/LinkAsset.h"
#include "Engine/Schema/xBaseAsset.h"

namespace Zozu {

/// The scene's settings; it has no type-hash field.
struct Scene {
    ArrayMember ExtraIdle03;
    BE<uint32_t> ExtraIdle03Ptr;
    ArrayMember ExtraIdle04;
    BE<uint32_t> ExtraIdle04Ptr;
    uint8_t counts[3]; ///< bombs, idles, checkpoints
    uint8_t pad;
    BE<uint32_t> DefaultMusic;
    BE<uint32_t> flags;
    uint8_t values[148]; ///< distances, memory budgets and bloom settings
    uid pauseMenu;
    uid endLevelMenu;
    LinkAsset EventLinksNew;

    /// Where `LODFadeDistance` lies in `values`.
    static constexpr int kLODFadeDistanceAt = 4;
    float LODFadeDistance() const { return Shared::LoadBE<float>(values + kLODFadeDistanceAt); }
    /// Where `DefaultParticleCullDistance` lies in `values`.
    static constexpr int kDefaultParticleCullDistanceAt = 8;
    float DefaultParticleCullDistance() const { return Shared::LoadBE<float>(values + kDefaultParticleCullDistanceAt); }

    static bool Fix(Fixup& fixup, uint32_t at) {
        return fixup.Always(at + offsetof(Scene, ExtraIdle03.data), "ExtraIdle03.data") &&
               fixup.Always(at + offsetof(Scene, ExtraIdle04.data), "ExtraIdle04.data") && LinkAsset::Fix(fixup, at + offsetof(Scene, EventLinksNew));
    }
};
static_assert(sizeof(Scene) == 208 && offsetof(Scene, ExtraIdle03Ptr) == 8 && offsetof(Scene, ExtraIdle04) == 12 && offsetof(Scene, ExtraIdle04Ptr) == 20 &&
              offsetof(Scene, counts) == 24 && offsetof(Scene, DefaultMusic) == 28 && offsetof(Scene, flags) == 32 &&
              offsetof(Scene, pauseMenu) == 184 && offsetof(Scene, endLevelMenu) == 192 && offsetof(Scene, EventLinksNew) == 200);

/// The scene package: a list of stored pointers, and links.
struct zScenePackageAsset {
    xBaseAsset base;
    ArrayMember entries; ///< stored pointers
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(zScenePackageAsset) == 32 && offsetof(zScenePackageAsset, entries) == 16 && offsetof(zScenePackageAsset, EventLinksNew) == 24);

/// Four lists of beads, of which the selector names the one in use.
struct RaftingBeads {
    uint8_t values[8];
    ArrayMember lists[4];
    BE<uint32_t> selector;

    /// Relocates the data word of the list in use; a selector above 3 names none.
    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(RaftingBeads) == 44 && offsetof(RaftingBeads, lists) == 8 && offsetof(RaftingBeads, selector) == 40);

} // namespace Zozu
