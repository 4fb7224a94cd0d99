#pragma once
// An effect: the parameter layouts of its material, geometry and renderable levels, its shader
// references and its techniques (render stages and levels of detail down to the passes), the
// handles of the parameters the engine adjusts itself, and the standard techniques other parts of
// the renderer look for by name. While attached it is listed in the material depot, which writes
// its pass lookups.

#include "Source/Engine/Graphics/Node.h"
#include "Source/Engine/Graphics/Shader.h"

#include <cstdint>

namespace Graphics {

class RenderMode;

/// Links of an object in one of the material depot's lists.
template <typename T>
struct DepotLink {
    T* prev = nullptr;
    T* next = nullptr;
    bool linked = false;
};

/// Render stages of a technique.
enum RenderStage : uint8_t {
    RENDER_STAGE_DEPTH_FIRST = 0,
    RENDER_STAGE_SHADOW_MAP = 1,
    RENDER_STAGE_STENCIL_SHADOW = 2,
    RENDER_STAGE_COLOR = 3,
};

/// Per technique, the passes to draw for a level of detail (0 or 1), a material feature set (0..7)
/// and opaque (0) or alpha (1) drawing: a run of the effect's pass list, which also indexes every
/// material's pass table.
struct EffectLodFeatureLookup {
    struct Entry {
        uint8_t count;             ///< passes to draw
        uint8_t offset;            ///< the first of them
        uint8_t hasDepthFirst;     ///< one of them is a depth-first pass
        uint8_t requireDepthFirst; ///< the effect's opaque variants draw a depth-first pass
    };
    Entry data[2][8][2];
};
static_assert(sizeof(EffectLodFeatureLookup) == 128);

/// One pass of one technique variant, as the depot lists an effect's passes while it refreshes.
struct EffectPreprocessLookup {
    uint8_t techIndex, lodIndex, featureSet, isAlpha, stageID, passIndex, shaderHandle, pad;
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
    /// The standard techniques, in the order of `standardTechIndices`.
    enum StandardTechnique { STD_TECH_Wireframe, STD_TECH_ShadowCast, STD_TECH_ShadowReceive, STD_TECH_DecalReceive, STD_TECH_Wii, STD_TECH_Count };
    static const char* const standardTechniqueNames[STD_TECH_Count];
    /// A standard technique that is missing, or not drawn by one shader reference alone.
    static constexpr int8_t kNoTechnique = -1;
    static constexpr uint8_t kNoShader = 0xFF;
    /// Bit of the effect flags: the opaque variants draw a depth-first pass.
    static constexpr uint16_t kFlagDepthFirst = 0x0001;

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
        uint32_t shaderRefKey = 0; ///< sort key the material depot gives it
    };
    struct Feature {
        const ShaderRef* const* passes = nullptr; ///< `passCount` passes, each its shader reference
        int passCount = 0;
        uint32_t flags = 0; ///< the material features this variant supports
    };
    struct Lod {
        const Feature* features = nullptr;
        int featureCount = 0;
    };
    struct Technique {
        const char* name = nullptr;
        uint8_t lodMax = 0;
        uint8_t renderStageFlags = 0;                 ///< bit s: stage s has entries
        const Lod* stageLods[kRenderStageCount] = {}; ///< per stage, `lodMax` + 1 levels of detail
    };

    Effect() { type = T_Effect; }

    /// Takes the shader references, the three parameter tables and the techniques, then finds the
    /// standard techniques and the handles of the standard parameters.
    void Create(ShaderRef* refs, int refCount, const ParamTable (&tables)[PARAM_LevelCount], const Technique* techniques, int techniqueCount, uint16_t flags);
    /// Lists the effect in the material depot (once) and makes the depot refresh.
    void RenderAttach() override;
    /// Takes it out of the depot's list and makes the depot refresh.
    void RenderDetach() override;

    /// Bytes of a block of the level, raised to a multiple of 16.
    int GetParamDataSize(int exposure) const;
    /// The level's parameter table.
    const ParamTable& GetParamFormatTable(int exposure) const { return params[exposure]; }
    /// The offset of the level's parameter `index` in its block; kNoHandle out of range.
    uint16_t FindParam(int exposure, int index) const;
    /// The offset of the level's first parameter called exactly `name`; kNoHandle when none is.
    uint16_t FindParam(int exposure, const char* name) const;
    /// The index of the first technique called exactly `name`, or -1.
    int FindTechnique(const char* name) const;
    /// The shader of shader reference `index`.
    const Shader* GetShaderObject(int index) const { return shaderList[index].shader; }
    /// The shader reference that draws every pass of a standard technique, or null when the effect
    /// has no such technique or it takes more than one shader reference.
    const ShaderRef* GetStandardTechShaderRef(StandardTechnique which) const;
    /// The geometry state operations of the first shader reference's shader when it is a generic
    /// shader (their first record describes the geometry's vertex layout); null otherwise.
    const void* GetWiiGeomStateOp() const;
    /// Bytes of a geometry's shader context list: a pointer per shader reference, then each
    /// shader's context at its alignment; `align` receives the largest alignment (at least 4).
    int GetGeometryContextListSize(int& align) const;
    /// Builds that list in `mem` (GetGeometryContextListSize bytes, aligned as it says), each shader
    /// reading its own run of `streamMap` (as many bytes as the streams it reads).
    Shader::GeometryContext** CreateGeometryContextList(void* mem, int size, const unsigned char* streamMap) const;

    DepotLink<Effect> listNode;
    /// One lookup per technique, written by the depot's refresh; null before one (or after a refresh
    /// the depot had to refuse).
    const EffectLodFeatureLookup* depotLodFeat = nullptr;
    /// The effect's pass list; the list itself lives only during a depot refresh.
    int depotPreprocessCount = 0;
    EffectPreprocessLookup* depotPreprocess = nullptr;

    ParamTable params[PARAM_LevelCount];
    ShaderRef* shaderList = nullptr;
    int shaderListSize = 0;
    const Technique* techs = nullptr;
    int techCount = 0;
    int8_t standardTechIndices[STD_TECH_Count] = {kNoTechnique, kNoTechnique, kNoTechnique, kNoTechnique, kNoTechnique};
    uint8_t standardTechShaders[STD_TECH_Count] = {kNoShader, kNoShader, kNoShader, kNoShader, kNoShader};
    uint16_t effectFlags = 0;
    const Shader* shaders = nullptr; ///< the shader of the first reference; null when it has none
    /// Byte offsets into parameter blocks (kNoHandle = absent): the renderable's own parameters, and
    /// the texture pointers of the diffuse and light maps in the blocks their exposures name.
    uint16_t colorMulHandle = kNoHandle;
    uint16_t alphaMulHandle = kNoHandle;
    uint16_t outlineColorHandle = kNoHandle;
    uint16_t diffuseMapHandle = kNoHandle;
    uint16_t lightMapHandle = kNoHandle;
    uint16_t textureBlendFactorHandle = kNoHandle;
    uint16_t textureBlendTextureHandle = kNoHandle;
    uint16_t textureBlendSpecularHandle = kNoHandle;
    uint8_t diffuseMapExposure = PARAM_Material;
    uint8_t lightMapExposure = PARAM_Material;

private:
    void ResolveStandardTechniques();
    void ResolveStandardParams();
};

} // namespace Graphics
