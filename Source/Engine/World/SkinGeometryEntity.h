#pragma once
// The entity of a skinned geometry asset: its builder data, the skin builder the model prototypes
// take and copies of the skinning tables, in one block.

#include "Source/Engine/Graphics/SkinBuilder.h"
#include "Source/Engine/World/GeometryEntity.h"

namespace World {

class SkinGeometryEntity : public GeometryEntity {
public:
    /// The create callback of type SkinGeometry; null, with a report, when the record does not fit
    /// its blob or names streams it does not have, or a dependency is not loaded.
    static Entity* Create(EntityHandleBase* handle, void* blobData);
    void Deactivate() override;
    Graphics::SkinBuilder* GetBuilder() { return &builder; }

    Graphics::SkinBuilder builder;
};

} // namespace World
