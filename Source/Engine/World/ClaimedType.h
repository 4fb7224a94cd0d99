#pragma once
// A record names a type of its own in its header, and a record can claim any type: an object is
// made as the type of its blob, and a record that claims another is refused where it is made.

#include <cstdint>

namespace World {

class EntityHandleBase;

/// Whether the type word a record claims is the type its blob makes. Record checks ask it on purpose:
/// a record claiming another type is refused there, so the claimed word never decides a kind.
bool ClaimsMadeType(const EntityHandleBase* h, uint32_t claimed);

/// Whether the type word a record claims differs from the type its blob makes; if so the create is
/// refused with a report naming the blob and both types.
bool RefuseClaimedType(const EntityHandleBase* h, uint32_t claimed);

} // namespace World
