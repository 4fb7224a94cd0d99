#pragma once
// An effect: the parameter layouts of its material, geometry and renderable levels, its shader
// references and its techniques (render stages and levels of detail down to the passes), and the
// handles of the parameters the engine adjusts itself.

#include "Source/Engine/Graphics/Node.h"
#include "Source/Engine/Graphics/Shader.h"

#include <cstdint>

namespace Graphics {

class RenderMode;

/// Per technique of an effect, which of its passes draw: [level of detail][feature set][opaque 0,
/// alpha 1], filled by the material depot.
struct EffectLodFeatureLookup {
    struct Entry {
        uint8_t count;
        uint8_t offset;
        uint8_t hasDepthFirst;
        uint8_t requireDepthFirst;
    };
    Entry data[2][8][2];
};

class Effect : public Node {
public:
    /// A parameter block: bytes laid out by one of the parameter tables.
    struct ParamData;
    /// One parameter of a block: its name, bytes, element count, type and place in the block.
    struct ParamFormat {
        const char* name = nullptr;
        uint16_t size = 0;
        uint8_t count = 0;
        uint8_t type = 0;
        uint16_t offset = 0; ///< byte offset in the block: the parameter's handle
    };
    /// The layout of one level's parameter block.
    struct ParamTable {
        uint16_t dataSize = 0; ///< bytes of a block
        const ParamFormat* formats = nullptr;
        int count = 0;
    };
    /// The parameter levels, in the order of `params`; an exposure byte names one.
    enum ParamLevel : uint8_t { PARAM_Material = 0, PARAM_Geometry = 1, PARAM_Renderable = 2, PARAM_LevelCount = 3 };
    /// A handle that names no parameter.
    static constexpr uint16_t kNoHandle = 0xFFFF;
    /// Render stages of a technique.
    static constexpr int kRenderStageCount = 4;

    /// A shader as one pass draws with it: its render mode and, per level, which of the level's
    /// parameters it reads and where they lie.
    struct ShaderRef {
        struct Exposure {
            const uint8_t* indices = nullptr;
            const uint16_t* offsets = nullptr;
            int count = 0;
        };
        const Shader* shader = nullptr;
        const RenderMode* renderMode = nullptr;
        Exposure exposures[PARAM_LevelCount];
    };
    struct Feature {
        const ShaderRef* const* passes = nullptr; ///< `passCount` passes, each its shader reference
        int passCount = 0;
        uint32_t flags = 0;
    };
    struct Lod {
        const Feature* features = nullptr;
        int featureCount = 0;
    };
    struct Technique {
        const char* name = nullptr;
        uint8_t lodMax = 0;
        uint8_t renderStageFlags = 0;
        const Lod* stageLods[kRenderStageCount] = {}; ///< per stage, `lodMax` + 1 levels of detail
    };

    Effect() { type = T_Effect; }

    /// Takes the shader references, the three parameter tables and the techniques.
    void Create(const ShaderRef* refs, int refCount, const ParamTable (&tables)[PARAM_LevelCount], const Technique* techs, int techCount,
                uint16_t effectFlags);
    /// Bytes of a block of the level, raised to a multiple of 16.
    int GetParamDataSize(int exposure) const;
    /// The level's parameter table.
    const ParamTable& GetParamFormatTable(int exposure) const { return params[exposure]; }
    /// The offset of the level's parameter `index` in its block; kNoHandle out of range.
    uint16_t FindParam(int exposure, int index) const;
    /// Bytes of a geometry's shader context list: a pointer per shader reference, then each
    /// shader's context at its alignment; `align` receives the largest alignment (at least 4).
    int GetGeometryContextListSize(int& align) const;
    /// Builds that list in `mem` (GetGeometryContextListSize bytes, aligned as it says), each shader
    /// reading its own run of `streamMap` (as many bytes as the streams it reads).
    Shader::GeometryContext** CreateGeometryContextList(void* mem, int size, const unsigned char* streamMap) const;

    ParamTable params[PARAM_LevelCount];
    const ShaderRef* shaderRefs = nullptr;
    int shaderRefCount = 0;
    const Technique* techniques = nullptr;
    int techniqueCount = 0;
    uint16_t flags = 0;
    const Shader* shaders = nullptr; ///< the shader of the first reference; null when it has none
    /// One lookup per technique, in technique order, while the material depot holds them.
    const EffectLodFeatureLookup* depotLodFeat = nullptr;
    /// Per standard technique (wireframe, shadow cast, shadow receive, decal receive, wii), its one
    /// shader index, 0xFF when the effect has none.
    uint8_t standardTechShaders[5] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    /// Byte offsets into the renderable's block of the parameters renderables set themselves.
    uint16_t colorMulHandle = kNoHandle;
    uint16_t outlineColorHandle = kNoHandle;
    uint16_t textureBlendFactorHandle = kNoHandle;
    uint16_t textureBlendTextureHandle = kNoHandle;
    uint16_t textureBlendSpecularHandle = kNoHandle;
    /// Byte offsets into parameter blocks: of the renderable's two alpha-multiplier floats, and of the
    /// texture pointers of the diffuse and light maps in the blocks their exposures name.
    uint16_t alphaMulHandle = kNoHandle;
    uint16_t diffuseMapHandle = kNoHandle;
    uint16_t lightMapHandle = kNoHandle;
    uint8_t diffuseMapExposure = PARAM_Material;
    uint8_t lightMapExposure = PARAM_Material;
};

} // namespace Graphics
