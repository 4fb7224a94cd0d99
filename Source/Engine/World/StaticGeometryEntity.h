#pragma once
// The entity of a static geometry asset: its builder data and the static builder the model
// prototypes take, in one block.

#include "Source/Engine/Graphics/Builder.h"
#include "Source/Engine/World/GeometryEntity.h"

namespace World {

class StaticGeometryEntity : public GeometryEntity {
public:
    /// The create callback of type StaticGeometry; null, with a report, when the record does not fit
    /// its blob, a dependency is not loaded or the update frame has no room for the size lists.
    static Entity* Create(EntityHandleBase* handle, void* blobData);
    void Deactivate() override;
    Graphics::StaticBuilder* GetBuilder() { return &builder; }

    Graphics::StaticBuilder builder;
};

} // namespace World
