/*
 * Fixes entity-based records, character assets, projectiles, run-time entities and NPC combat data
 * in place. Records built on an entity share one helper and differ only in where their link list
 * lies; the others chain the fixers of their embedded members and arrays. Two records read a type
 * word first: an effect entry uses it to decide whether its data needs fixing, a projectile to
 * refuse an unknown kind. A failed step makes the whole record fail.
 */
#include "Engine/Schema/EntityRecords.h"

namespace Zozu {

namespace {

// Walks four consecutive 16-byte instances, at +0, +16, +32 and +48, matching the members of
// `FXTypeImmediateInstance`. It stops at the first that fails.
bool FixImmediateInstances(Fixup& f, uint32_t at) {
    for (uint32_t i = 0; i < 4; ++i) {
        if (!World::ImmediateInstanceAsset::Fix(f, at + i * sizeof(World::ImmediateInstanceAsset))) return false;
    }
    return true;
}

} // namespace

bool BSP::Fix(Fixup& fixup, uint32_t at) { return FixEntAndLinks(fixup, at, offsetof(BSP, EventLinksNew)); }

bool xEntPlayerAsset::Fix(Fixup& fixup, uint32_t at) { return FixEntAndLinks(fixup, at, offsetof(xEntPlayerAsset, EventLinksNew)); }

bool xPlatformAsset::Fix(Fixup& fixup, uint32_t at) { return FixEntAndLinks(fixup, at, offsetof(xPlatformAsset, EventLinksNew)); }

bool xSimpleObjAsset::Fix(Fixup& fixup, uint32_t at) { return FixEntAndLinks(fixup, at, offsetof(xSimpleObjAsset, EventLinksNew)); }

// Borrowing the platform's fix works because both layouts have the entity at 0 and the links at
// 248, and that fix touches nothing else. If it ever handled a platform member from +256 on, it
// would hit the trigger's shape or `Entities` instead. The entity ids are 8-byte values and are
// left as stored.
bool TriggerEntityAsset::Fix(Fixup& fixup, uint32_t at) {
    return xPlatformAsset::Fix(fixup, at + offsetof(TriggerEntityAsset, trigger)) &&
           fixup.Array(at + offsetof(TriggerEntityAsset, Entities), 8, nullptr, "Entities.data");
}

bool NPCFXEntry::Fix(Fixup& fixup, uint32_t at) {
    uint32_t type = 0;
    if (!fixup.Read(at + offsetof(NPCFXEntry, type), 4, "NPCFXs.type", type)) return false;
    // Any other type, even an unlisted one, succeeds without its data being touched.
    return type != eNPCFXTypeImmediateInstanceLoop || FixImmediateInstances(fixup, at + offsetof(NPCFXEntry, data));
}

// A size and callback are given only for `ExtraModels` and `NPCFXs`, whose elements hold offsets
// of their own. An array whose elements gain an offset needs both arguments too, or that offset
// stays unconverted.
bool CharacterAssets::Fix(Fixup& fixup, uint32_t at) {
    return World::ModelInstanceAsset::Fix(fixup, at + offsetof(CharacterAssets, ModelInstance)) &&
           SoundSourcesPhysics::Fix(fixup, at + offsetof(CharacterAssets, SoundsPhysics)) &&
           fixup.Array(at + offsetof(CharacterAssets, IncludedCharacterAssets), 0, nullptr, "IncludedCharacterAssets.data") &&
           fixup.Array(at + offsetof(CharacterAssets, ExtraModels), sizeof(World::ModelInstanceAsset), &World::ModelInstanceAsset::Fix, "ExtraModels.data") &&
           fixup.Array(at + offsetof(CharacterAssets, ExtraAnimations), 0, nullptr, "ExtraAnimations.data") &&
           fixup.Array(at + offsetof(CharacterAssets, UIDReferences), 0, nullptr, "UIDReferences.data") &&
           fixup.Array(at + offsetof(CharacterAssets, UIDModelReferences), 0, nullptr, "UIDModelReferences.data") &&
           fixup.Array(at + offsetof(CharacterAssets, Shrapnel), 0, nullptr, "Shrapnel.data") &&
           fixup.Array(at + offsetof(CharacterAssets, NPCFXs), sizeof(NPCFXEntry), &NPCFXEntry::Fix, "NPCFXs.data") &&
           fixup.Array(at + offsetof(CharacterAssets, Parameters), 0, nullptr, "Parameters.data") &&
           fixup.Array(at + offsetof(CharacterAssets, weapons), 0, nullptr, "weapons.data");
}

bool ProjectileAsset::Fix(Fixup& fixup, uint32_t at) {
    // The kind picks the manager's list and the object made: one past the eight would index past them.
    const uint32_t kindAt = at + offsetof(ProjectileAsset, projectileUnion) + offsetof(ProjectileUnion, type);
    uint32_t kind = 0;
    if (!fixup.Read(kindAt, 4, "projectileUnion.type", kind)) return false;
    // The kind is unsigned, so one comparison covers the range: 7 passes, while 8 and 0xFFFFFFFF
    // are refused. The test comes before the model and physics data are fixed.
    if (kind >= kProjectileKinds) return fixup.Fail("projectileUnion.type", kindAt, "is %u, not a projectile kind (0 to 7)", kind);
    return World::ModelInstanceAsset::Fix(fixup, at + offsetof(ProjectileAsset, ModelInstance)) &&
           PhysicsDataStruct::Fix(fixup, at + offsetof(ProjectileAsset, ProjectilePhysicsData));
}

bool RuntimeEntityAsset::Fix(Fixup& fixup, uint32_t at) {
    return World::ModelInstanceAsset::Fix(fixup, at + offsetof(RuntimeEntityAsset, ModelInstance)) &&
           SoundSourcesPhysics::Fix(fixup, at + offsetof(RuntimeEntityAsset, SoundsPhysics));
}

// The word is at +20 of a 48-byte attack, so the second attack's lies at 68 from the start of the
// array.
bool NPC_Combat::Attack::Fix(Fixup& fixup, uint32_t at) { return fixup.Always(at + offsetof(Attack, data), "Attacks.data"); }

bool NPC_Combat::Fix(Fixup& fixup, uint32_t at) { return fixup.Array(at + offsetof(NPC_Combat, Attacks), sizeof(Attack), &Attack::Fix, "Attacks.data"); }

} // namespace Zozu
