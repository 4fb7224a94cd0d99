#pragma once
// The entity of an immediate geometry asset: what the builder made ready for drawing geometry of one
// vertex declaration every frame, and the renderable of the newest immediate context built on it.
// Its block holds the entity, its shader context list, the texture lists of both parameter levels and
// both parameter blocks.

#include "Source/Engine/Graphics/Effect.h"
#include "Source/Engine/Graphics/Shader.h"
#include "Source/Engine/World/Entity.h"
#include "Source/Engine/World/ShaderEntity.h"

#include <cstdint>

namespace Graphics {
class Material;
class Renderable3D;
} // namespace Graphics

namespace World {

class MaterialEntity;

class ImmediateGeometryEntity : public Entity {
public:
    /// The parameter templates of the geometry and renderable levels.
    struct BuilderInfo {
        Graphics::Effect::ParamData* geomParamData = nullptr;
        Graphics::Effect::ParamData* rendParamData = nullptr;
    };
    /// The default material, the textures the parameters sample and the geometry's context of each
    /// shader of the material's effect (in the entity's block).
    struct BuilderData {
        MaterialEntity* materialEnt = nullptr;
        ShaderEntity::ParamCargo geomParamCargo;
        ShaderEntity::ParamCargo rendParamCargo;
        Graphics::Shader::GeometryContext** shaderContextList = nullptr;
    };

    /// The create callback of type ImmediateGeometry; null, with a report and nothing held, when a
    /// parameter list runs past the blob or the material or a texture is not loaded.
    static Entity* Create(EntityHandleBase* handle, void* blobData);
    void Deactivate() override;
    /// The material of its material entity (null only while it is being made).
    const Graphics::Material* GetMaterial() const;

    Graphics::Renderable3D* renderable = nullptr; ///< the renderable most recently made for it
    int memSize = 0;
    BuilderInfo builderInfo;
    BuilderData builderData;
    uint32_t vertexDeclHash = 0;
};

} // namespace World
