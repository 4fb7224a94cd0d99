#pragma once
// An effect: the parameter layouts of its material, geometry and renderable levels, its shaders and
// the handles of the parameters the engine adjusts itself. Waits for the renderer, which builds
// effects: only the members the engine reads exist.

#include <cstdint>

namespace Graphics {

class Shader;

class Effect {
public:
    /// A parameter block: bytes laid out by one of the parameter tables.
    struct ParamData;
    /// Where one parameter lies in its level's block.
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
        uint8_t count = 0;
    };
    /// The parameter levels, in the order of `params`; an exposure byte names one.
    enum ParamLevel : uint8_t { PARAM_Material = 0, PARAM_Geometry = 1, PARAM_Renderable = 2, PARAM_LevelCount = 3 };
    /// A handle that names no parameter.
    static constexpr uint16_t kNoHandle = 0xFFFF;

    /// Bytes of a parameter block of a level, rounded up to 16.
    int GetParamDataSize(int level) const { return (params[level].dataSize + 15) & ~15; }
    const ParamTable& GetParamFormatTable(int level) const { return params[level]; }
    /// The handle (byte offset) of parameter `index` of a level; kNoHandle when out of range.
    uint16_t FindParam(int level, int index) const {
        const ParamTable& t = params[level];
        return index >= 0 && index < t.count ? t.formats[index].offset : kNoHandle;
    }

    ParamTable params[PARAM_LevelCount];
    const Shader* shaders = nullptr; ///< the effect's shaders, first to last; null when it has none
    /// Byte offsets into parameter blocks: of the renderable's two alpha-multiplier floats, and of the
    /// texture pointers of the diffuse and light maps in the blocks their exposures name.
    uint16_t alphaMulHandle = kNoHandle;
    uint16_t diffuseMapHandle = kNoHandle;
    uint16_t lightMapHandle = kNoHandle;
    uint8_t diffuseMapExposure = PARAM_Material;
    uint8_t lightMapExposure = PARAM_Material;
};

} // namespace Graphics
