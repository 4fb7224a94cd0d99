/*
 * Fixes the hazard records in place, member by member, for the members that hold stored offsets.
 * Each nested member is fixed at the record's offset plus its own, and the base needs no addition
 * because it comes first. The steps are chained with &&, so the first failure ends the fix and
 * returns false, with later members left untouched.
 */
#include "Engine/Schema/HazardRecords.h"

namespace Zozu {

bool zTrapAsset::Fix(Fixup& fixup, uint32_t at) {
    // Both arrays are passed with element size 0 and no element fix.
    return xBaseAsset::Fix(fixup, at) && fixup.Array(at + offsetof(zTrapAsset, POWGroup), 0, nullptr, "POWGroup.data") &&
           fixup.Array(at + offsetof(zTrapAsset, SimpleObjects), 0, nullptr, "SimpleObjects.data") &&
           World::ModelInstanceAsset::Fix(fixup, at + offsetof(zTrapAsset, knotModel)) &&
           World::ModelInstanceAsset::Fix(fixup, at + offsetof(zTrapAsset, trapModel)) && LinkAsset::Fix(fixup, at + offsetof(zTrapAsset, EventLinksNew));
}

bool zTripAsset::Fix(Fixup& fixup, uint32_t at) { return FixBaseAndLinks(fixup, at, offsetof(zTripAsset, EventLinksNew)); }

// Plant traps share this layout and fix through the zPlantTrapAsset alias.
bool zManEatingPlantAsset::Fix(Fixup& fixup, uint32_t at) {
    return xBaseAsset::Fix(fixup, at) && fixup.Array(at + offsetof(zManEatingPlantAsset, SimpleObjects), 0, nullptr, "SimpleObjects.data") &&
           fixup.Array(at + offsetof(zManEatingPlantAsset, NPC), 0, nullptr, "NPC.data") &&
           World::ModelInstanceAsset::Fix(fixup, at + offsetof(zManEatingPlantAsset, plantModel)) &&
           LinkAsset::Fix(fixup, at + offsetof(zManEatingPlantAsset, EventLinksNew));
}

bool zCaveWormAsset::Fix(Fixup& fixup, uint32_t at) {
    return xBaseAsset::Fix(fixup, at) && World::ModelInstanceAsset::Fix(fixup, at + offsetof(zCaveWormAsset, wormModel)) &&
           LinkAsset::Fix(fixup, at + offsetof(zCaveWormAsset, EventLinksNew));
}

bool zBugSpawnerAsset::Fix(Fixup& fixup, uint32_t at) {
    // The array is given its real entry size, 48 bytes; entries hold only ids and values, so they
    // take no fix.
    return xBaseAsset::Fix(fixup, at) && RenderedPhysicsModelAsset::Fix(fixup, at + offsetof(zBugSpawnerAsset, renderedPhysicsModel)) &&
           fixup.Array(at + offsetof(zBugSpawnerAsset, bugs), sizeof(zBugSpawnerEntry), nullptr, "bugs.data") && LinkAsset::Fix(fixup, at + offsetof(zBugSpawnerAsset, EventLinksNew));
}

// The hole members hold no stored offsets, so single and dual geysers are fixed alike.
bool zGeyserAsset::Fix(Fixup& fixup, uint32_t at) {
    return xBaseAsset::Fix(fixup, at) && World::ModelInstanceAsset::Fix(fixup, at + offsetof(zGeyserAsset, HoleModel)) &&
           World::ModelInstanceAsset::Fix(fixup, at + offsetof(zGeyserAsset, SpoutModel)) &&
           SoundBankSource::Fix(fixup, at + offsetof(zGeyserAsset, SoundIdle)) && SoundBankSource::Fix(fixup, at + offsetof(zGeyserAsset, SoundShooting)) &&
           LinkAsset::Fix(fixup, at + offsetof(zGeyserAsset, EventLinksNew));
}

// This record starts with an xEntAsset, hence the entity helper.
bool zLaserTurretAsset::Fix(Fixup& fixup, uint32_t at) { return FixEntAndLinks(fixup, at, offsetof(zLaserTurretAsset, EventLinksNew)); }

bool LaserAsset::Fix(Fixup& fixup, uint32_t at) { return fixup.Always(at + offsetof(LaserAsset, data), "data"); }

} // namespace Zozu
