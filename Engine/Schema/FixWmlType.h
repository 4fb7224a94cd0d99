#pragma once
// The central fixup dispatch: fixes a record whose type is known only by the type id stored beside
// a pointer to it.

#include "Engine/Schema/Fixup.h"

#include <cstdint>

namespace Zozu {

/// Fixes the record at `at` (an offset of the blob's record) as a record of type id `type`. An id
/// outside the dispatch leaves the record as stored. False when the record does not fit the blob
/// (the fixup holds the reason).
bool FixWmlType(Fixup& fixup, int type, uint32_t at);

/// Whether the dispatch knows the type id.
bool WmlTypeIsDispatched(int type);

} // namespace Zozu
