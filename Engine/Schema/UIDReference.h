#pragma once
// A named reference to a scene object: the name's hash and the object's id.

#include "Source/Shared/ByteOrder.h"

#include <cstddef>
#include <cstdint>

namespace World {
class Entity;
class EntityHandleBase;
} // namespace World

namespace Zozu {

struct UIDReference {
    /// Makes the stub entity of a data-only record: the record stays pure data.
    static World::Entity* Create(World::EntityHandleBase* handle, UIDReference* asset);

    BE<uint32_t> nameHash; ///< hash of the reference's name
    BE<uint32_t> unused;
    BE<uint64_t> uid;      ///< the referenced object's id
};
static_assert(sizeof(UIDReference) == 16 && offsetof(UIDReference, uid) == 8);

} // namespace Zozu
