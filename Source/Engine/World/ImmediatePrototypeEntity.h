#pragma once
// The entity of an immediate-model asset: the geometries game code may draw immediately with. The
// handles of its geometries follow the entity in memory. Waits for the renderer's builder, whose
// create callback makes it.

#include "Source/Engine/World/Entity.h"

namespace World {

class EntityHandleBase;

class ImmediatePrototypeEntity : public Entity {
public:
    /// The `geomCount` handles of its geometries, right behind the entity.
    EntityHandleBase* const* GeometryHandles() const { return reinterpret_cast<EntityHandleBase* const*>(this + 1); }

    int memSize = 0;
    int geomCount = 0;
};

} // namespace World
