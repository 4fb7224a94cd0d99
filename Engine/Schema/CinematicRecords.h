#pragma once
// Spline curves, the texture customizers (texture animation, movie texture), cinematic clips and
// basic 3D objects.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/RecordMembers.h"
#include "Source/Engine/World/Basic3DEntity.h"
#include "Source/Engine/World/CurveEntity.h"
#include "Source/Engine/World/ModelInstanceAsset.h"
#include "Source/Engine/World/RenderCustomizerEntity.h"

namespace Zozu {

/// The curve record, laid out as the engine's curve entity reads it.
struct Curve : World::CurveAsset {
    static bool Fix(Fixup& fixup, uint32_t at);
    static World::Entity* Create(World::EntityHandleBase* handle, Curve* asset);
};
static_assert(sizeof(Curve) == 52);

/// The texture animation record, laid out as the engine's render customizer reads it.
struct TextureAnimationSettings : World::TextureAnimationSettingsAsset {
    static bool Fix(Fixup& fixup, uint32_t at);
};

struct DTRMovieSettings {
    Pointer32<char> MovieName;
    BE<uint32_t> FirstMip;
    BE<uint32_t> LastMip;
    uint8_t pad12[4];
    uid TargetTexture;
    uint8_t Alpha;
    uint8_t Preload;
    uint8_t pad26[6];

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(DTRMovieSettings) == 32 && offsetof(DTRMovieSettings, LastMip) == 8 && offsetof(DTRMovieSettings, TargetTexture) == 16 &&
              offsetof(DTRMovieSettings, Alpha) == 24 && offsetof(DTRMovieSettings, Preload) == 25);

/// A cinematic clip: its parts (80 bytes each; the words at +40 and +44 are stored offsets) and camera.
struct Clip {
    struct Part {
        uint8_t header[40];
        Pointer32<unsigned char> data[2];
        uint8_t tail[32];

        static bool Fix(Fixup& fixup, uint32_t at);
    };

    ArrayMember parts;
    uid camera;

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(Clip::Part) == 80 && offsetof(Clip::Part, data) == 40);
static_assert(sizeof(Clip) == 16 && offsetof(Clip, camera) == 8);

/// An object's event translation: impulses, notices (12 bytes, a stored offset at +4), actions (16
/// bytes, a stored offset at +4) and targets.
struct EventTranslatorAsset {
    BE<uint16_t> impulseCount;
    BE<uint16_t> noticeCount;
    BE<uint16_t> actionCount;
    BE<uint16_t> targetCount;
    Pointer32<unsigned char> impulses;
    Pointer32<unsigned char> notices;
    Pointer32<unsigned char> actions;
    Pointer32<unsigned char> targets;
};
static_assert(sizeof(EventTranslatorAsset) == 24 && offsetof(EventTranslatorAsset, targetCount) == 6 &&
              offsetof(EventTranslatorAsset, impulses) == 8 && offsetof(EventTranslatorAsset, notices) == 12 &&
              offsetof(EventTranslatorAsset, actions) == 16 && offsetof(EventTranslatorAsset, targets) == 20);

/// The Basic3D record, laid out as the engine's placed-model entity reads it; its translator bytes
/// hold an EventTranslatorAsset.
struct Basic3D : World::Basic3DAsset {
    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(EventTranslatorAsset) <= sizeof(Basic3D::translator));

} // namespace Zozu
