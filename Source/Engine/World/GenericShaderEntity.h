#pragma once
// The entity of a generic shader record: the renderer's shader over the entity's own copies of the
// state tables and a parameter block filled from the record, holding the textures its samplers use.

#include "Source/Engine/Graphics/GenericShader.h"
#include "Source/Engine/World/ShaderEntity.h"

namespace World {

class GenericShaderEntity : public ShaderEntity {
public:
    /// The create callback. Refuses a record whose tables, parameters or values run past the blob,
    /// whose parameter formats do not hold their values, or whose textures cannot be had.
    static Entity* Create(EntityHandleBase* h, void* data);
    Graphics::Shader* GetShader() override { return &shader; }
    void Detach() override;
    void Destroy() override;

    int memSize = 0;
    ParamCargo paramCargo;
    Graphics::GenericShader shader;
};

} // namespace World
