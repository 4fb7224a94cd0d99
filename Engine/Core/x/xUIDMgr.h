#pragma once
// Asset ids by name, as the game finds its named references.

#include <cstdint>

/// The id registered for a name's hash, or 0 when none is.
uint64_t xUIDMgrFindUID(uint32_t nameHash);
