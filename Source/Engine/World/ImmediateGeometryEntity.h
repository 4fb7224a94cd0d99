#pragma once
// The entity of an immediate geometry asset: what the builder made ready for drawing geometry of one
// vertex declaration every frame, and the renderable of the newest immediate context built on it.
// Waits for the renderer's builder, whose create callback makes it.

#include "Source/Engine/Graphics/Effect.h"
#include "Source/Engine/Graphics/Shader.h"
#include "Source/Engine/World/Entity.h"

#include <cstdint>

namespace Graphics {
class Renderable3D;
}

namespace World {

class MaterialEntity;

class ImmediateGeometryEntity : public Entity {
public:
    /// The parameter templates of the geometry and renderable levels.
    struct BuilderInfo {
        Graphics::Effect::ParamData* geomParamData = nullptr;
        Graphics::Effect::ParamData* rendParamData = nullptr;
    };
    /// The default material and the shader contexts of the geometry.
    struct BuilderData {
        MaterialEntity* materialEnt = nullptr;
        Graphics::Shader::GeometryContext** shaderContextList = nullptr;
    };

    Graphics::Renderable3D* renderable = nullptr; ///< the renderable most recently made for it
    int memSize = 0;
    BuilderInfo builderInfo;
    BuilderData builderData;
    uint32_t vertexDeclHash = 0;
};

} // namespace World
