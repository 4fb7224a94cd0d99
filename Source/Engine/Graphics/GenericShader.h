#pragma once
// The shader that draws on the console: described wholly by data, four state-operation tables (shader,
// material, geometry, renderable) and a parameter block, driving the one pipe state. A run of
// renderables touches the pipe only where the material, the geometry or the renderable changes.

#include "Source/Engine/Graphics/Shader.h"
#include "Source/Engine/Graphics/StateOpTable.h"

#include <cstdint>

namespace Graphics {

class Renderable;

class GenericShader : public Shader {
public:
    /// Bit of the shader record's flags: the shader has a pipe configuration; without it it draws nothing.
    static constexpr uint32_t kHasConfig = 0x80000000u;

    /// Its own render mode draws in the occluder layer, in sort order 0, with no state changes.
    GenericShader() {
        type = T_GenericShader;
        defaultRenderMode.spaceLayer = SPACE_LAYER_OCCLUDE;
    }

    /// Takes the shader's id, features, its four state tables (shader, material, geometry and
    /// renderable level; owned by the caller, the renderable one rewritten while drawing), the offsets
    /// of its `paramCount` parameters in `params` and its flags.
    void Create(unsigned long long shaderId, int features, void* shaderTable, int shaderTableSize, void* materialTable, int materialTableSize,
                void* geomTable, int geomTableSize, void* rendTable, int rendTableSize, const uint16_t* offsets, int count, void* paramBlock,
                unsigned int shaderFlags);

    void BeginRender() const override;
    void Render(const Effect* effect, uint8_t shaderIndex, Renderable** renderables, int count, Viewport* viewport) const override;
    void EndRender() const override;

    /// The pipe draw of a geometry skinned by matrix palette (the skinned geometry's draw; a test
    /// may put its own; no such draw happens while it is null).
    using SkinRenderGPU = void (*)(const Renderable* rend, const Viewport& viewport, const StateOpTable& shaderTable);
    static SkinRenderGPU skinRenderGPU;

    unsigned long long id = 0;
    int featureFlags = 0;
    StateOpTable shaderOps, geomOps, materialOps, rendOps;
    const uint16_t* paramOffsets = nullptr;
    int paramCount = 0;
    void* params = nullptr;
    unsigned int flags = 0;

private:
    /// The shader table's first record when it has a pipe configuration, else null.
    const Wii_ShaderStateOp* Configured() const;
};

} // namespace Graphics
