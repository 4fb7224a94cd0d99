#pragma once
// A shader built from copied state-operation tables and a block of parameter values. The tables
// stay bytes until the renderer's state machine reads them.

#include "Source/Engine/Graphics/Shader.h"

#include <cstdint>

namespace Graphics {

/// One state-operation table: `size` bytes of operations.
struct StateOps {
    const void* ops = nullptr;
    int size = 0;
};

class GenericShader : public Shader {
public:
    /// Its own render mode draws in the occluder layer, in sort order 0, with no state changes.
    GenericShader() {
        type = T_GenericShader;
        defaultRenderMode.spaceLayer = SPACE_LAYER_OCCLUDE;
    }

    /// Takes the shader's id, features, its four state tables (shader, material, geometry and
    /// renderable level), the offsets of its `paramCount` parameters in `params` and its flags.
    void Create(unsigned long long shaderId, int features, const void* shaderOps, int shaderOpsSize, const void* materialOps, int materialOpsSize,
                const void* geomOps, int geomOpsSize, const void* rendOps, int rendOpsSize, const uint16_t* offsets, int count, void* paramBlock,
                unsigned int shaderFlags);

    unsigned long long id = 0;
    int featureFlags = 0;
    StateOps stateOps[4];
    const uint16_t* paramOffsets = nullptr;
    int paramCount = 0;
    void* params = nullptr;
    unsigned int flags = 0;
};

} // namespace Graphics
