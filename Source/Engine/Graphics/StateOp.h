#pragma once
// State-operation records: packed runs of records, each starting with a small header that gives its
// type and its whole size, as a generic shader's data carries them (big-endian, as stored).

#include "Source/Shared/ByteOrder.h"

#include <cstdint>

namespace World {

/// Where one exposure's textures and colour sources lie: positions in that exposure's parameter list
/// of the shader reference, 255 for none.
struct Wii_MaterialSettings {
    static constexpr uint8_t kNone = 255;
    uint8_t diffuseMapParamIndex;
    uint8_t lightMapParamIndex;
    uint8_t envMapParamIndex;
    uint8_t colorMulParamIndex;
    uint8_t glowMapParamIndex;
    uint8_t envMapScaleParamIndex;
    uint8_t uvSet1ParamIndex;
    uint8_t uvSet2ParamIndex;
    uint8_t alphaMulParamIndex;
    uint8_t ambientScaleParamIndex;
    uint8_t diffuseMap1ParamIndex;
    uint8_t blendMapParamIndex;
    uint8_t textureBlendFactorIndex;
    uint8_t pad[3];
};
static_assert(sizeof(Wii_MaterialSettings) == 16);

} // namespace World

namespace Graphics {

enum StateOpTypeEnum : uint8_t {
    STATEOP_LIGHT_FAST = 0x17,
    STATEOP_PRJ_SHADOW = 0x19,
    STATEOP_PRJ_DECAL = 0x1B,
    STATEOP_WII_SHADER = 0x1D,
    STATEOP_WII_GEOMETRY = 0x1E,
    STATEOP_WII_MATERIAL = 0x1F,
};

struct StateOp {
    uint8_t type;
    uint8_t pad;
    BE<uint16_t> size; ///< bytes of the whole record; the next one follows at that distance
};
static_assert(sizeof(StateOp) == 4);

/// First record of a shader table.
struct Wii_ShaderStateOp {
    /// Where a draw's matrices come from.
    static constexpr uint8_t kMatSourceObject = 0; ///< the renderable's own
    static constexpr uint8_t kMatSourceScreen = 1; ///< none: screen-space drawing
    static constexpr uint8_t kMatSourceCaster = 2; ///< the renderable placed in its shadow bucket

    StateOp header;
    BE<uint32_t> flags; ///< WiiPipeFlag bits
    uint8_t matSource;  ///< 0 own matrices, 1 screen space, 2 projected-shadow caster
    uint8_t channelCount;
    uint8_t streamCount;
    uint8_t uvMapping; ///< bits 0-1 UV sets; bits 2-3, 4-5, 6-7 the set of coordinate slots 0, 1, 2
};
static_assert(sizeof(Wii_ShaderStateOp) == 12);

/// One vertex attribute of a geometry.
struct ChannelInfo {
    static constexpr uint8_t kAbsent = 255;
    uint8_t vtype, vfrac, vindex, vcmp, ifmt, voffset, vstride, pad;
};
static_assert(sizeof(ChannelInfo) == 8);

/// First record of a geometry table: exposure 1's settings and the vertex layout.
struct Wii_GeometryStateOp {
    StateOp header;
    World::Wii_MaterialSettings mat;
    ChannelInfo pos, norm, color;
    ChannelInfo uv[3];
    uint8_t posMtx; ///< non-zero: per-vertex position-matrix indices (skinned on the pipe)
    uint8_t texMtxCount;
    uint8_t pad[2];
};
static_assert(sizeof(Wii_GeometryStateOp) == 72);

/// First record of a material table.
struct Wii_MaterialStateOp {
    static constexpr uint8_t kFog = 0x08;
    StateOp header;
    World::Wii_MaterialSettings mat;
    uint8_t flags;
    uint8_t pad[3];
};
static_assert(sizeof(Wii_MaterialStateOp) == 24);

/// First record of a renderable table.
struct Wii_RenderableStateOp {
    StateOp header;
    World::Wii_MaterialSettings mat;
};
static_assert(sizeof(Wii_RenderableStateOp) == 20);

} // namespace Graphics
