#pragma once
// The entity of a vertex declaration record: the renderer's declaration of its stream strides.

#include "Source/Engine/Graphics/VertexDecl.h"
#include "Source/Engine/World/Entity.h"

namespace World {

class EntityHandleBase;

class VertexDeclEntity : public Entity {
public:
    /// The create callback. Refuses a record with more than eight streams or whose tables run past
    /// the blob's end.
    static Entity* Create(EntityHandleBase* h, void* data);
    /// Detaches the declaration and frees the entity.
    void Deactivate() override;

    Graphics::VertexDecl vertexDecl;
    int streamCount = 0;
};

} // namespace World
