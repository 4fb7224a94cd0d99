#pragma once
// The entity of a render mode record: the renderer's render mode over the entity's own copy of the
// render-state deltas.

#include "Source/Engine/Graphics/RenderMode.h"
#include "Source/Engine/World/Entity.h"

namespace World {

class EntityHandleBase;

class RenderModeEntity : public Entity {
public:
    /// The create callback. Refuses a record whose deltas run past the blob's end.
    static Entity* Create(EntityHandleBase* h, void* data);
    /// Detaches the render mode and frees the entity.
    void Deactivate() override;

    int memSize = 0;
    Graphics::RenderMode renderMode; ///< its deltas follow the entity in its block
};

} // namespace World
