#pragma once
// The hint sphere: spoken hints grouped by level, each level by speaker, each speaker by sound.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/LinkAsset.h"
#include "Engine/Schema/SoundBankSource.h"
#include "Engine/Schema/xBaseAsset.h"

namespace Zozu {

/// One hint sound and the delay before it.
struct HintSoundEntry {
    SoundBankSource source;
    BE<float> delay;

    static bool Fix(Fixup& fixup, uint32_t at) { return SoundBankSource::Fix(fixup, at + offsetof(HintSoundEntry, source)); }
};
static_assert(sizeof(HintSoundEntry) == 16 && offsetof(HintSoundEntry, delay) == 12);

/// The sounds that one player speaks.
struct HintSpeakerEntry {
    uid speaker;
    uint8_t speakerKind;
    uint8_t pad[3];
    ArrayMember sounds; ///< HintSoundEntry
    uint8_t pad1[4];

    static bool Fix(Fixup& fixup, uint32_t at) {
        return fixup.Array(at + offsetof(HintSpeakerEntry, sounds), sizeof(HintSoundEntry), &HintSoundEntry::Fix, "sounds.data");
    }
};
static_assert(sizeof(HintSpeakerEntry) == 24 && offsetof(HintSpeakerEntry, speakerKind) == 8 && offsetof(HintSpeakerEntry, sounds) == 12);

/// The speakers of one level.
struct HintLevelEntry {
    uint8_t values[20];
    ArrayMember speakers; ///< HintSpeakerEntry
    uint8_t pad[4];

    static bool Fix(Fixup& fixup, uint32_t at) {
        return fixup.Array(at + offsetof(HintLevelEntry, speakers), sizeof(HintSpeakerEntry), &HintSpeakerEntry::Fix, "speakers.data");
    }
};
static_assert(sizeof(HintLevelEntry) == 32 && offsetof(HintLevelEntry, speakers) == 20);

struct zHintSphereAsset {
    xBaseAsset base;
    uint8_t values[76];
    ArrayMember HintLevel; ///< HintLevelEntry
    LinkAsset EventLinksNew;
    uint8_t pad[4];

    /// Replaces baseType, walks levels, speakers and sounds, then the links.
    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) &&
               fixup.Array(at + offsetof(zHintSphereAsset, HintLevel), sizeof(HintLevelEntry), &HintLevelEntry::Fix, "HintLevel.data") &&
               LinkAsset::Fix(fixup, at + offsetof(zHintSphereAsset, EventLinksNew));
    }
};
static_assert(sizeof(zHintSphereAsset) == 112 && offsetof(zHintSphereAsset, HintLevel) == 92 && offsetof(zHintSphereAsset, EventLinksNew) == 100);

} // namespace Zozu
