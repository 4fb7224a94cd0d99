/*
 * Walks loaded records and applies a Fixup to the members that need it. Each Fix takes the
 * position of its record, adds member offsets and returns false as soon as one step fails; steps
 * already done are not undone here. Embedded structs are handled by calling their own Fix, while
 * arrays are handed to the Fixup with an element size and, where elements hold members to fix, the
 * element's Fix. Members that no call names, such as uid references and plain numbers, are left as
 * they are.
 */
#include "Engine/Schema/SoundAnimationCollectibleRecords.h"

namespace Zozu {

bool SoundNamed::Fix(Fixup& fixup, uint32_t at) {
    return fixup.Always(at + offsetof(SoundNamed, Name), "Sounds.Name") && SoundBankSource::Fix(fixup, at + offsetof(SoundNamed, BankSource));
}

bool zSoundsNamedAsset::Fix(Fixup& fixup, uint32_t at) {
    return xBaseAsset::Fix(fixup, at) && fixup.Array(at + offsetof(zSoundsNamedAsset, Sounds), sizeof(SoundNamed), &SoundNamed::Fix, "Sounds.data") &&
           LinkAsset::Fix(fixup, at + offsetof(zSoundsNamedAsset, EventLinksNew));
}

bool zSoundFXAsset::Fix(Fixup& fixup, uint32_t at) {
    return xBaseAsset::Fix(fixup, at) && SoundBankSource::Fix(fixup, at + offsetof(zSoundFXAsset, source));
}

// Sounds start at +40 and are 12 bytes each, so a state at 1000 has them fixed at 1040, 1052 and
// 1064. A failure on one skips those after it.
bool DestructibleAsset::State::Fix(Fixup& fixup, uint32_t at) {
    for (uint32_t i = 0; i < 3; ++i) {
        if (!SoundBankSource::Fix(fixup, at + offsetof(State, sounds) + i * sizeof(SoundBankSource))) return false;
    }
    return true;
}

bool DestructibleAsset::Fix(Fixup& fixup, uint32_t at) {
    return xBaseAsset::Fix(fixup, at) && fixup.Array(at + offsetof(DestructibleAsset, States), sizeof(State), &State::Fix, "States.data") &&
           SoundBankSource::Fix(fixup, at + offsetof(DestructibleAsset, SoundIdle));
}

// Curve nodes hold nothing but floats, so the array gets no element routine.
bool Decal::Fix(Fixup& fixup, uint32_t at) {
    return xBaseAsset::Fix(fixup, at) && fixup.Array(at + offsetof(Decal, curveNodes), sizeof(CurveNode), nullptr, "curveNodes.data");
}

bool AnimList::Entry::Fix(Fixup& fixup, uint32_t at) { return SoundBankSource::Fix(fixup, at + offsetof(Entry, sound)); }

// The record starts directly with its array and has no xBaseAsset, hence no base step.
bool AnimList::Fix(Fixup& fixup, uint32_t at) {
    return fixup.Array(at + offsetof(AnimList, EntryList), sizeof(Entry), &Entry::Fix, "EntryList.data");
}

bool AnimationSet::SoundEvent::Fix(Fixup& fixup, uint32_t at) { return SoundBankSource::Fix(fixup, at + offsetof(SoundEvent, sound)); }

// The element size passed is 0, and AnimationSet declares no type for these elements.
bool AnimationSet::AnimVFX::Fix(Fixup& fixup, uint32_t at) {
    return fixup.Array(at + offsetof(AnimVFX, SurfaceOverrides), 0, nullptr, "SurfaceOverrides.data");
}

bool AnimationSet::Animation::Fix(Fixup& fixup, uint32_t at) {
    // Receives the one-byte type at +16, which decides whether typeData is a stored offset.
    uint32_t type = 0;
    // The order matters: Read must fill type before the test against 4. With type 3 the test is
    // already true, typeData stays untouched and the chain goes on to SoundEvents; with type 4 the
    // word at +32 must be fixed too.
    return fixup.Always(at + offsetof(Animation, data), "Animations.data[0]") && fixup.Always(at + offsetof(Animation, data) + 4, "Animations.data[1]") &&
           fixup.Read(at + offsetof(Animation, type), 1, "Animations.type", type) &&
           (type != 4 || fixup.Always(at + offsetof(Animation, typeData), "Animations.typeData")) &&
           fixup.Array(at + offsetof(Animation, SoundEvents), sizeof(SoundEvent), &SoundEvent::Fix, "SoundEvents.data") &&
           fixup.Array(at + offsetof(Animation, VisualEffects), sizeof(AnimVFX), &AnimVFX::Fix, "VisualEffects.data");
}

bool AnimationSet::Fix(Fixup& fixup, uint32_t at) {
    return fixup.Array(at + offsetof(AnimationSet, Animations), sizeof(Animation), &Animation::Fix, "Animations.data");
}

// Items refer to their blobs by uid, not by stored offset, so they need no element routine.
bool AnimPackage::Fix(Fixup& fixup, uint32_t at) {
    return fixup.Array(at + offsetof(AnimPackage, ItemList), sizeof(Item), nullptr, "ItemList.data") &&
           fixup.Always(at + offsetof(AnimPackage, VariationNameString), "VariationNameString");
}

bool ElectricPointAsset::Fix(Fixup& fixup, uint32_t at) {
    return xBaseAsset::Fix(fixup, at) && World::ModelInstanceAsset::Fix(fixup, at + offsetof(ElectricPointAsset, ModelInstance)) &&
           LinkAsset::Fix(fixup, at + offsetof(ElectricPointAsset, EventLinksNew));
}

bool ElectricArcAsset::Fix(Fixup& fixup, uint32_t at) {
    return xBaseAsset::Fix(fixup, at) && fixup.Array(at + offsetof(ElectricArcAsset, Geoms), sizeof(ElectricArcAsset::Cylinder), nullptr, "Geoms.data") &&
           LinkAsset::Fix(fixup, at + offsetof(ElectricArcAsset, EventLinksNew));
}

bool ParticleSink::Fix(Fixup& fixup, uint32_t at) { return LinkAsset::Fix(fixup, at + offsetof(ParticleSink, EventLinksNew)); }

bool zCinematicAsset::Fix(Fixup& fixup, uint32_t at) {
    return xBaseAsset::Fix(fixup, at) && SoundBankSource::Fix(fixup, at + offsetof(zCinematicAsset, source)) &&
           LinkAsset::Fix(fixup, at + offsetof(zCinematicAsset, EventLinksNew));
}

// Both offsets are relative to the record, since at is passed separately; adding at to them here
// would count it twice.
bool GradientCurve::Fix(Fixup& fixup, uint32_t at) {
    return FixBaseArrayAndLinks(fixup, at, offsetof(GradientCurve, points), "points.data", offsetof(GradientCurve, EventLinksNew));
}

bool LensFlareSpawnPt::Fix(Fixup& fixup, uint32_t at) {
    return xBaseAsset::Fix(fixup, at) && fixup.Array(at + offsetof(LensFlareSpawnPt, spots), sizeof(Spot), nullptr, "spots.data");
}

// Entry has no Fix of its own. The model's Fix can serve because model is the first member, so
// both share one address; the stride must still be the 80 bytes of Entry, not the 64 of the model.
bool zRandomModelListAsset::Fix(Fixup& fixup, uint32_t at) {
    return xBaseAsset::Fix(fixup, at) && fixup.Array(at + offsetof(zRandomModelListAsset, ModelList), sizeof(Entry), &World::ModelInstanceAsset::Fix, "ModelList.data") &&
           LinkAsset::Fix(fixup, at + offsetof(zRandomModelListAsset, EventLinksNew));
}

// The two ids and landing data in an entry need no fixing, so the list at +196 is passed without a
// routine.
bool zFloatingCollectibleSpawnerAsset::Fix(Fixup& fixup, uint32_t at) {
    return FixBaseAndLinks(fixup, at, offsetof(zFloatingCollectibleSpawnerAsset, EventLinksNew)) &&
           World::ModelInstanceAsset::Fix(fixup, at + offsetof(zFloatingCollectibleSpawnerAsset, ModelInstance)) &&
           fixup.Array(at + offsetof(zFloatingCollectibleSpawnerAsset, CollectibleList), sizeof(Entry), nullptr, "CollectibleList.data");
}

bool zFloatingCollectibleGroupAsset::Fix(Fixup& fixup, uint32_t at) {
    return xBaseAsset::Fix(fixup, at) && fixup.Array(at + offsetof(zFloatingCollectibleGroupAsset, ItemList), sizeof(uint64_t), nullptr, "ItemList.data");
}

// kMaxKinds is not checked here, so a successful fix does not mean the list has at most 4 kinds.
bool CollectibleSpawnerAsset::Fix(Fixup& fixup, uint32_t at) {
    return xBaseAsset::Fix(fixup, at) && fixup.Array(at + offsetof(CollectibleSpawnerAsset, Collectibles), sizeof(Kind), nullptr, "Collectibles.data") &&
           LinkAsset::Fix(fixup, at + offsetof(CollectibleSpawnerAsset, EventLinksNew));
}

bool zFloatingCollectibleAsset::Fix(Fixup& fixup, uint32_t at) {
    return FixBaseAndLinks(fixup, at, offsetof(zFloatingCollectibleAsset, EventLinksNew)) &&
           World::ModelInstanceAsset::Fix(fixup, at + offsetof(zFloatingCollectibleAsset, ModelInstance));
}

// The union at +176 needs no look at AnimationType: it holds either a uid or plain motion values,
// and neither is a stored offset. A pointer added to it would need a test like the one in
// Animation::Fix.
bool zBreakawayPlatformAsset::Fix(Fixup& fixup, uint32_t at) {
    return FixBaseAndLinks(fixup, at, offsetof(zBreakawayPlatformAsset, EventLinksNew)) &&
           World::ModelInstanceAsset::Fix(fixup, at + offsetof(zBreakawayPlatformAsset, ModelInstance));
}

bool zPOWObjectAsset::Fix(Fixup& fixup, uint32_t at) {
    return xBaseAsset::Fix(fixup, at) && PhysicsDataStruct::Fix(fixup, at + offsetof(zPOWObjectAsset, PhysicsData)) &&
           LinkAsset::Fix(fixup, at + offsetof(zPOWObjectAsset, EventLinksNew));
}

// Triggers are 8-byte ids, so the array itself is fixed but its elements are not.
bool zPOWGroupAsset::Fix(Fixup& fixup, uint32_t at) {
    return FixBaseAndLinks(fixup, at, offsetof(zPOWGroupAsset, EventLinksNew)) &&
           fixup.Array(at + offsetof(zPOWGroupAsset, triggers), sizeof(uint64_t), nullptr, "triggers.data");
}

} // namespace Zozu
