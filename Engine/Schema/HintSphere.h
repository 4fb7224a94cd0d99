#pragma once
// The hint sphere: spoken hints grouped by level, each level by speaker, each speaker by sound.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/LinkAsset.h"
#include "Engine/Schema/SoundBankSource.h"
#include "Engine/Schema/xBaseAsset.h"

namespace World {
class Entity;
class EntityHandleBase;
} // namespace World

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
    uid speakerID;       ///< who speaks the level when two players are inside, with `speakerKind` 0
    uint8_t speakerKind; ///< 0 by `speakerID`, 2–7 a character
    uint8_t pad9[3];
    BE<int32_t> repeat; ///< plays before the next level: 0 and 1 once, negative for ever
    BE<float> time;     ///< seconds inside since the level's last play before it plays again
    ArrayMember speakers; ///< HintSpeakerEntry
    uint8_t pad[4];

    static bool Fix(Fixup& fixup, uint32_t at) {
        return fixup.Array(at + offsetof(HintLevelEntry, speakers), sizeof(HintSpeakerEntry), &HintSpeakerEntry::Fix, "speakers.data");
    }
};
static_assert(sizeof(HintLevelEntry) == 32 && offsetof(HintLevelEntry, speakerKind) == 8 && offsetof(HintLevelEntry, repeat) == 12 &&
              offsetof(HintLevelEntry, time) == 16 && offsetof(HintLevelEntry, speakers) == 20);

struct zHintSphereAsset {
    /// Makes the sphere; a record whose levels, lines or sounds run past its blob is refused.
    static World::Entity* Create(World::EntityHandleBase* handle, zHintSphereAsset* asset);

    enum eHintType : uint32_t { Sphere = 0, Box = 1, Attach = 2 };

    xBaseAsset base;
    uint8_t isActive;
    uint8_t canInterrupt; ///< may cut off another sphere that speaks
    uint8_t isProtected;  ///< cannot be cut off while it speaks
    uint8_t pad19[13];
    union {
        struct {
            BE<float> Center[3];
            BE<float> Radius;
        } sphere;
        /// Three rows of the right, up and at axes' and the centre's components.
        BE<float> Transform[12];
        struct {
            uid AttachToWidget;
            BE<float> Radius;
        } attach;
    };
    BE<uint32_t> HintType;
    BE<int32_t> Priority;
    BE<float> FirstHintTime;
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
static_assert(sizeof(zHintSphereAsset) == 112 && offsetof(zHintSphereAsset, isProtected) == 18 && offsetof(zHintSphereAsset, Transform) == 32 &&
              offsetof(zHintSphereAsset, attach.Radius) == 40 && offsetof(zHintSphereAsset, HintType) == 80 &&
              offsetof(zHintSphereAsset, FirstHintTime) == 88 && offsetof(zHintSphereAsset, HintLevel) == 92 &&
              offsetof(zHintSphereAsset, EventLinksNew) == 100);

} // namespace Zozu
