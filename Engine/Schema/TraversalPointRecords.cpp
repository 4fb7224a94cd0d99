/*
 * Relocates the pointers inside the traversal records. A record's `at` is where it starts, and
 * each embedded part is fixed at `at` plus its offset within the record. The steps run in order
 * and the first failure returns false, leaving the later parts unfixed. Records whose only
 * pointers lie in the base and the link list go through `FixBaseAndLinks`. A new pointer member
 * needs its own step here, while plain numbers and ids need none.
 */
#include "Engine/Schema/TraversalPointRecords.h"

namespace Zozu {

bool zHouseAsset::Fix(Fixup& fixup, uint32_t at) {
    return xBaseAsset::Fix(fixup, at) && RenderedPhysicsModelAsset::Fix(fixup, at + offsetof(zHouseAsset, rendPhysModel));
}

bool zVyrnFloatingObjectGeneratorAsset::Fix(Fixup& fixup, uint32_t at) {
    return xBaseAsset::Fix(fixup, at) && RenderedPhysicsModelAsset::Fix(fixup, at + offsetof(zVyrnFloatingObjectGeneratorAsset, rpmAsset)) &&
           World::ModelInstanceAsset::Fix(fixup, at + offsetof(zVyrnFloatingObjectGeneratorAsset, balloonModel)) &&
           SoundBankSource::Fix(fixup, at + offsetof(zVyrnFloatingObjectGeneratorAsset, soundBounce));
}

bool zVyrnFloatingBridgeAsset::Fix(Fixup& fixup, uint32_t at) {
    return xBaseAsset::Fix(fixup, at) && RenderedPhysicsModelAsset::Fix(fixup, at + offsetof(zVyrnFloatingBridgeAsset, rpmAsset)) &&
           SoundBankSource::Fix(fixup, at + offsetof(zVyrnFloatingBridgeAsset, SoundRising)) &&
           SoundBankSource::Fix(fixup, at + offsetof(zVyrnFloatingBridgeAsset, SoundCollapsing)) &&
           LinkAsset::Fix(fixup, at + offsetof(zVyrnFloatingBridgeAsset, EventLinksNew));
}

bool zSwingVineAsset::Fix(Fixup& fixup, uint32_t at) {
    // The stops are floats and the landings 64-bit ids, so neither array has pointers inside its
    // elements, hence the null element fix.
    return xBaseAsset::Fix(fixup, at) && SoundBankSource::Fix(fixup, at + offsetof(zSwingVineAsset, SoundGrab)) &&
           SoundBankSource::Fix(fixup, at + offsetof(zSwingVineAsset, SoundLower)) &&
           SoundBankSource::Fix(fixup, at + offsetof(zSwingVineAsset, SoundSwing)) &&
           SoundBankSource::Fix(fixup, at + offsetof(zSwingVineAsset, SoundRelease)) &&
           fixup.Array(at + offsetof(zSwingVineAsset, Stops), 0, nullptr, "Stops.data") &&
           fixup.Array(at + offsetof(zSwingVineAsset, Landings), 0, nullptr, "Landings.data");
}

bool zJoryRopeAsset::Fix(Fixup& fixup, uint32_t at) {
    return xBaseAsset::Fix(fixup, at) && SoundBankSource::Fix(fixup, at + offsetof(zJoryRopeAsset, SoundLower)) &&
           SoundBankSource::Fix(fixup, at + offsetof(zJoryRopeAsset, SoundMove)) && LinkAsset::Fix(fixup, at + offsetof(zJoryRopeAsset, EventLinksNew));
}

// Also used for `QuibDanglePoint` records, so a step added here would run on those too; a
// static_assert in the header keeps both link lists at the same offset, 104.
bool zDragRopeAsset::Fix(Fixup& fixup, uint32_t at) { return FixBaseAndLinks(fixup, at, offsetof(zDragRopeAsset, EventLinksNew)); }

bool zInteractRopeTieAsset::Fix(Fixup& fixup, uint32_t at) { return FixBaseAndLinks(fixup, at, offsetof(zInteractRopeTieAsset, EventLinksNew)); }

bool zLeverAsset::Fix(Fixup& fixup, uint32_t at) {
    // The entity part stands in for the plain base that the other records fix first.
    return xEntAsset::Fix(fixup, at + offsetof(zLeverAsset, ent)) && SoundBankSource::Fix(fixup, at + offsetof(zLeverAsset, SoundLaunch)) &&
           SoundBankSource::Fix(fixup, at + offsetof(zLeverAsset, SoundTilt)) && SoundBankSource::Fix(fixup, at + offsetof(zLeverAsset, SoundThud)) &&
           World::ModelInstanceAsset::Fix(fixup, at + offsetof(zLeverAsset, barModel)) &&
           fixup.Array(at + offsetof(zLeverAsset, launches), 0, nullptr, "launches.data") &&
           LinkAsset::Fix(fixup, at + offsetof(zLeverAsset, EventLinksNew));
}

bool zDogPackAsset::Fix(Fixup& fixup, uint32_t at) { return FixBaseAndLinks(fixup, at, offsetof(zDogPackAsset, EventLinksNew)); }

bool Ledge::Fix(Fixup& fixup, uint32_t at) {
    uint32_t type = 0;
    // `type` starts at 0, which is also the line case, so a failed read must return before the
    // value is tested.
    if (!xBaseAsset::Fix(fixup, at) || !fixup.Read(at + offsetof(Ledge, LedgeType), 1, "LedgeType", type)) return false;
    // Any other type holds the Curve arm, whose uid shares the words.
    if (type != 0) return true;
    // Both inner offsets are 0, so for a ledge at 1000 the array member is at 1024. On a curve
    // ledge those 8 bytes are an id, which relocation would corrupt.
    return fixup.Array(at + offsetof(Ledge, shape) + offsetof(Shape, Line) + offsetof(LineLedge_Type, Points), 0, nullptr, "Line.Points.data");
}

bool LedgeGrab::Fix(Fixup& fixup, uint32_t at) { return FixBaseAndLinks(fixup, at, offsetof(LedgeGrab, EventLinksNew)); }

bool JoryDanglePoint::Fix(Fixup& fixup, uint32_t at) { return FixBaseAndLinks(fixup, at, offsetof(JoryDanglePoint, EventLinksNew)); }

bool OsricLedgeHoist::Fix(Fixup& fixup, uint32_t at) { return FixBaseAndLinks(fixup, at, offsetof(OsricLedgeHoist, EventLinksNew)); }

// No branch on `MovementType` is needed, unlike the ledge's type, because the words it
// reinterprets hold no pointer in either mode.
bool zPushPullAsset::Fix(Fixup& fixup, uint32_t at) { return FixBaseAndLinks(fixup, at, offsetof(zPushPullAsset, EventLinksNew)); }

} // namespace Zozu
