#pragma once
// Objects, model instances and assets by the hash of a name, through the loaded UID reference
// records. Every call searches the loaded records again: callers look up at set-up and keep results.

#include <cstdint>

namespace World {
struct ModelInstanceAsset;
class EntityHandleBase;
}

/// Type index of UID reference records in the type registry.
constexpr unsigned int kUIDReferenceTypeIndex = 82;
/// Type index of UID model reference records.
constexpr unsigned int kUIDModelReferenceTypeIndex = 83;

/// The id named by the first loaded reference record (in scene-slot order) that carries the name's
/// hash, or 0 when none does.
uint64_t xUIDMgrFindUID(uint32_t nameHash);
/// The model instance of the first loaded model reference record with the name's hash, or null; the
/// handle of the blob that holds it goes to `owner` when given (models check records against it).
const World::ModelInstanceAsset* xUIDMgrFindModelInstanceAsset(uint32_t nameHash, const World::EntityHandleBase** owner = nullptr);
/// The blob data of the asset that the first reference record with the name's hash names, its size
/// into `size` when given; null when no record matches, its id is 0 or that asset is not loaded.
void* xUIDMgrFindAsset(uint32_t nameHash, unsigned int* size);
