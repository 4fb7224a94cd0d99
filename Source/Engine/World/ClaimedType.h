#pragma once
// A record of a game object names a type in its header, and a record can claim any type: an object
// is made as the type of its blob, so a record that claims another is refused where it is made.

namespace World {

class EntityHandleBase;

/// Whether the type word the handle's record claims in its header differs from the type its blob
/// makes; if so the create is refused, the first time with a report naming the blob and both types.
/// Only for a record whose header carries a type word (EntityHandleBase::recordClaimsType).
bool RefuseClaimedType(const EntityHandleBase* h);

} // namespace World
