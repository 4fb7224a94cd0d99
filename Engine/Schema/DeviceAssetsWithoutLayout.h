/*
 * Lays out device records so that the words needing a fix fall at their proper offsets. Opaque
 * byte arrays fill the gaps, and the static asserts pin the result, so resizing a filler or an
 * embedded type stops the build instead of making `Fix` convert the wrong words. Total sizes are
 * not asserted: `sizeof` reaches only to the last declared member and should not be taken as the
 * length of a stored record.
 */
#pragma once
// Device records whose layout is known only by the words their fixup touches: the header, model
// instances (of which only the two array words matter here), entity headers and link lists. The
// bytes between them are kept opaque.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/LinkAsset.h"
#include "Source/Engine/World/ModelInstanceAsset.h"
#include "Engine/Schema/xBaseAsset.h"
#include "Engine/Schema/xEntAsset.h"

namespace Zozu {

// Two model instances lie back to back. The header takes 16 bytes and the filler 32, so `model0`
// starts at 48 and, at 64 bytes per model, `model1` starts at 112.
struct zHitButtonAsset {
    xBaseAsset base;
    uint8_t unknown0[32];
    World::ModelInstanceAsset model0;
    World::ModelInstanceAsset model1;
    // Moves the link list from 176, where `model1` ends, to 188.
    uint8_t unknown1[12];
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
};
// The array words sit 24 bytes into a model instance, which gives 48 + 24 = 72 and 112 + 24 = 136.
static_assert(offsetof(zHitButtonAsset, model0.instanceParams) == 72 && offsetof(zHitButtonAsset, model1.instanceParams) == 136 &&
              offsetof(zHitButtonAsset, EventLinksNew) == 188);

struct zTrampolineAsset {
    xEntAsset ent;
    // `xEntAsset` covers 248 bytes, so without these 8 the link list would land at 248 instead of
    // 256.
    uint8_t entTail[8]; ///< the whole entity record is 256 bytes; its last 8 are not named
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(offsetof(zTrampolineAsset, EventLinksNew) == 256);

// Matches `zSpinnerAsset` up to the end of the model at 112; the filler after it is 4 bytes
// shorter, which puts the links at 140 rather than 144.
struct zPuckReflectorAsset {
    xBaseAsset base;
    uint8_t unknown0[32];
    World::ModelInstanceAsset model;
    uint8_t unknown1[28];
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(offsetof(zPuckReflectorAsset, model.instanceParams) == 72 && offsetof(zPuckReflectorAsset, EventLinksNew) == 140);

struct zSpinnerAsset {
    xBaseAsset base;
    uint8_t unknown0[32];
    World::ModelInstanceAsset model;
    uint8_t unknown1[32];
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(offsetof(zSpinnerAsset, model.instanceParams) == 72 && offsetof(zSpinnerAsset, EventLinksNew) == 144);

// The longer first filler starts the model at 64, so its array word is at 88 and the model ends at
// 128.
struct zHammerAsset {
    xBaseAsset base;
    uint8_t unknown0[48];
    World::ModelInstanceAsset model;
    uint8_t unknown1[40];
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(offsetof(zHammerAsset, model.instanceParams) == 88 && offsetof(zHammerAsset, EventLinksNew) == 168);

// Only the header needs fixing, so the whole fix is the base call.
struct zRubberBandAsset {
    xBaseAsset base;

    static bool Fix(Fixup& fixup, uint32_t at) { return xBaseAsset::Fix(fixup, at); }
};

// Ends with the model because no later word is known to need a fix.
struct zFountainAsset {
    xBaseAsset base;
    uint8_t unknown0[32];
    World::ModelInstanceAsset model;

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(offsetof(zFountainAsset, model.instanceParams) == 72);

struct zTikiAsset {
    xEntAsset ent;
    uint8_t entTail[8]; ///< the whole entity record is 256 bytes; its last 8 are not named
    // Follows the full 256-byte entity and carries the links to 320.
    uint8_t unknown0[64];
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(offsetof(zTikiAsset, EventLinksNew) == 320);

// The models follow the header directly, at 16 and 80, with no filler before them.
struct zBungeeBallAsset {
    xBaseAsset base;
    World::ModelInstanceAsset model0;
    World::ModelInstanceAsset model1;
    uint8_t unknown0[44];
    // An offset in every record of this type, so it is fixed unconditionally.
    Pointer32<unsigned char> word188;
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(offsetof(zBungeeBallAsset, model0.instanceParams) == 40 && offsetof(zBungeeBallAsset, model1.instanceParams) == 104 &&
              offsetof(zBungeeBallAsset, word188) == 188 && offsetof(zBungeeBallAsset, EventLinksNew) == 192);

// `word104` and `word112` belong together: the first tells whether the second may be converted.
// Treating `word112` as an offset under another selector would alter a plain stored value.
struct zInflatablePlatformAsset {
    xBaseAsset base;
    World::ModelInstanceAsset model;
    uint8_t unknown0[24];
    BE<uint32_t> word104; ///< 1: word112 is an offset
    // Keeps `word112` at 112, since `word104` ends at 108.
    uint8_t unknown1[4];
    Pointer32<unsigned char> word112;
    uint8_t unknown2[8];
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(offsetof(zInflatablePlatformAsset, model.instanceParams) == 40 && offsetof(zInflatablePlatformAsset, word104) == 104 &&
              offsetof(zInflatablePlatformAsset, word112) == 112 && offsetof(zInflatablePlatformAsset, EventLinksNew) == 124);

// The 16-byte header and 24 opaque bytes place the links at 40.
struct zCustomRobotAsset {
    xBaseAsset base;
    uint8_t unknown0[24];
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(offsetof(zCustomRobotAsset, EventLinksNew) == 40);

} // namespace Zozu
