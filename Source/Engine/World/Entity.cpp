/*
 * Moves an entity to another handle, copying that handle's type index.
 */
#include "Source/Engine/World/Entity.h"

#include "Source/Engine/World/EntityHandleBase.h"

namespace World {

void Entity::TotalHackReplaceHandle(EntityHandleBase* h) {
    handle = h;
    typeID = h->typeID;
}

} // namespace World
