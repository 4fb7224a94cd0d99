#pragma once
// The entity of an effect record: the renderer's effect with its shader references, passes,
// features, levels of detail, techniques and parameter formats, all in the entity's one block, and
// the shader and render mode entities the references hold for the effect's life.

#include "Source/Engine/Graphics/Effect.h"
#include "Source/Engine/World/Entity.h"

namespace World {

class EntityHandleBase;

class EffectEntity : public Entity {
public:
    /// The create callback. Refuses a record whose tables, names or indices run past the blob or
    /// past the tables they index, and shader or render mode ids that cannot be had.
    static Entity* Create(EntityHandleBase* h, void* data);
    /// Detaches the effect, gives back each reference's render mode and shader, frees the entity.
    void Deactivate() override;

    int memSize = 0;
    Graphics::Effect effect;
    /// Per shader reference: the shader's handle, then the render mode's (null when the reference
    /// uses the shader's own).
    EntityHandleBase** refHandles = nullptr;
};

} // namespace World
