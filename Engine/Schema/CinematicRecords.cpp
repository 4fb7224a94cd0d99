/*
 * Converts the stored offsets inside curve, texture animation, movie texture, clip and basic 3D
 * records. Each `Fix` gets the position of its record, adds member offsets to it and hands the
 * words to the `Fixup`. The steps are chained with `&&`, so the first one that fails ends the
 * record and its false goes back to the caller. Nested data is reached through callbacks: a clip
 * passes `Part::Fix` for its parts, and a basic 3D object passes one shared helper for both
 * translator lists.
 */
#include "Engine/Schema/CinematicRecords.h"

namespace Zozu {

namespace {

// A 12-byte notice or 16-byte action of an event translator: one stored offset at +4.
bool FixTranslatorEntry(Fixup& f, uint32_t at) { return f.Always(at + 4, "translator entry"); }

} // namespace

// The element size 0 and null callback mean that only the three array members are handled; no
// fixer runs on their elements.
bool Curve::Fix(Fixup& fixup, uint32_t at) {
    return fixup.Array(at + offsetof(Curve, Coefficients), 0, nullptr, "Coefficients.data") &&
           fixup.Array(at + offsetof(Curve, SegmentLengths), 0, nullptr, "SegmentLengths.data") &&
           fixup.Array(at + offsetof(Curve, ParamValues), 0, nullptr, "ParamValues.data");
}

World::Entity* Curve::Create(World::EntityHandleBase* handle, Curve* asset) { return World::CurveEntity::Create(handle, asset); }

bool TextureAnimationSettings::Fix(Fixup& fixup, uint32_t at) {
    return fixup.Array(at + offsetof(TextureAnimationSettings, TextureFrameTable), 0, nullptr, "TextureFrameTable.data");
}

bool DTRMovieSettings::Fix(Fixup& fixup, uint32_t at) { return fixup.Always(at + offsetof(DTRMovieSettings, MovieName), "MovieName"); }

// The two words are adjacent 4-byte offsets, so a part at 80 has them at 120 and 124.
bool Clip::Part::Fix(Fixup& fixup, uint32_t at) {
    return fixup.Always(at + offsetof(Part, data), "parts.data[0]") && fixup.Always(at + offsetof(Part, data) + 4, "parts.data[1]");
}

bool Clip::Fix(Fixup& fixup, uint32_t at) { return fixup.Array(at + offsetof(Clip, parts), sizeof(Part), &Part::Fix, "parts.data"); }

// Each count must be read before the list it sizes, and `&&` guarantees that order. Notices step
// by 12 bytes and actions by 16, yet both keep their offset at +4, so the offsets of three notices
// lie at +4, +16 and +28 of their list. The impulse and target counts are not needed, as only the
// pointers to those blocks are fixed.
bool Basic3D::Fix(Fixup& fixup, uint32_t at) {
    const uint32_t t = at + offsetof(Basic3D, translator);
    uint32_t notices = 0, actions = 0;
    return fixup.Always(t + offsetof(EventTranslatorAsset, impulses), "translator.impulses") &&
           fixup.Read(t + offsetof(EventTranslatorAsset, noticeCount), 2, "translator.noticeCount", notices) &&
           fixup.List(t + offsetof(EventTranslatorAsset, notices), notices, 12, &FixTranslatorEntry, "translator.notices") &&
           fixup.Read(t + offsetof(EventTranslatorAsset, actionCount), 2, "translator.actionCount", actions) &&
           fixup.List(t + offsetof(EventTranslatorAsset, actions), actions, 16, &FixTranslatorEntry, "translator.actions") &&
           fixup.Always(t + offsetof(EventTranslatorAsset, targets), "translator.targets") &&
           World::ModelInstanceAsset::Fix(fixup, at + offsetof(Basic3D, model));
}

} // namespace Zozu
