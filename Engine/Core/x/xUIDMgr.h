#pragma once
// Asset ids by name, as the game finds its named references.

#include <cstdint>

/// Type index of UID reference records in the type registry.
constexpr unsigned int kUIDReferenceTypeIndex = 82;

/// The id named by the first loaded reference record (in scene-slot order) that carries the name's
/// hash, or 0 when none does.
uint64_t xUIDMgrFindUID(uint32_t nameHash);
