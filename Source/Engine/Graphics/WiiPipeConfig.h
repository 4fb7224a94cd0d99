#pragma once
// The fixed-function pipe configurations a generic shader can take: texture-coordinate generators,
// combiner operations and TEV stages from fixed tables, chosen by a rule on the shader's feature
// flags and the kinds of texture bound.

#include "Platform/Console/GX/GXTypes.h"

#include <cstdint>

namespace Graphics {

/// Feature flags of a generic shader's pipe record.
enum WiiPipeFlag : uint32_t {
    WII_DIFFUSE = 0x00000001,
    WII_LIGHTMAP = 0x00000002,
    WII_ENVMAP = 0x00000004,
    WII_GLOW_ALPHA = 0x00000010,
    WII_VERTEX_COLOR = 0x00000040,
    WII_LIGHT_KIT = 0x00000100,
    WII_POINT_SPOT = 0x00000200,
    WII_POSITION_ONLY = 0x00000400,
    WII_UV1_MATRIX = 0x00001000,
    WII_UV2_MATRIX = 0x00002000,
    WII_UNIT_LOOKUP = 0x00004000,
    WII_NO_DOUBLE_FROM_VERTEX = 0x00010000,
    WII_BLEND_SECOND_DIFFUSE = 0x00080000,
    WII_BLEND_BY_MAP = 0x00100000,
    WII_BLEND_BY_FACTOR = 0x00200000,
    WII_SIMPLE_UNLIT = 0x00400000,
    WII_HAS_CONFIG = 0x80000000,
};

/// "No constant selection": the stage keeps the one it had.
constexpr int8_t kNoKSel = -1;
/// A TEV stage without a texture.
constexpr uint8_t kNoTexMap = 255;

struct WiiPipeOp {
    uint8_t op;         ///< GXTevOp
    uint8_t bias;       ///< GXTevBias
    uint8_t scaleClamp; ///< scale (GXTevScale) in bits 0-6, clamp in bit 7
    uint8_t outReg;     ///< GXTevRegID
};

struct WiiPipeAlpha {
    uint8_t a, b, c, d; ///< GXTevAlphaArg
    int8_t kasel;       ///< GXTevKAlphaSel or kNoKSel
    uint8_t opIdx;
    uint8_t pad[2];
};

struct WiiPipeTEVStage {
    uint8_t a, b, c, d; ///< GXTevColorArg
    int8_t kcsel;       ///< GXTevKColorSel or kNoKSel
    uint8_t coordIdx;   ///< texture-coordinate slot
    uint8_t texmap;     ///< kNoTexMap for none
    uint8_t texswap;
    uint8_t litChannel; ///< GXChannelID
    uint8_t opIdx;
    uint8_t alphaIdx;
    uint8_t pad;
};

struct WiiPipeTexCoord {
    uint8_t typ, src, mtx;
    uint8_t mtxpt; ///< normalise in bit 7, post matrix in bits 0-6; 0 = no normalising, identity post matrix
};

constexpr int kWiiPipeOpCount = 6;
constexpr int kWiiPipeAlphaCount = 13;
constexpr int kWiiPipeTevStageCount = 57;
constexpr int kWiiPipeTexCoordCount = 11;
extern const WiiPipeOp s_wiiPipeOp[kWiiPipeOpCount];
extern const WiiPipeAlpha s_wiiPipeAlpha[kWiiPipeAlphaCount];
extern const WiiPipeTEVStage s_wiiPipeTevStage[kWiiPipeTevStageCount];
extern const WiiPipeTexCoord s_wiiPipeTexCoord[kWiiPipeTexCoordCount];

/// Post matrices (3 rows of 4) of the two halves of dual-paraboloid environment mapping.
extern const float DualParabolidFrontFace[3][4];
extern const float DualParabolidBackFace[3][4];

/// Texture-coordinate slots of a configuration.
enum WiiTexCoordSlot : uint8_t { SLOT_UV0 = 0, SLOT_UV1 = 1, SLOT_UV2 = 2, SLOT_KIT_LOOKUP = 3, SLOT_SPHERE_ENV = 4, SLOT_PARABOLOID_FRONT = 5, SLOT_PARABOLOID_BACK = 6 };

struct WiiPipeConfig {
    /// Most stages the selection rule can append: a blend with every extra layer and dual-paraboloid
    /// environment mapping comes to ten, more than the eight a smaller list would hold.
    static constexpr int kMaxStages = GX_MAX_TEVSTAGE;
    static constexpr int kMaxTexCoords = GX_MAX_TEXCOORD;

    /// The generators for flags F, UV mapping U and environment mode E.
    void InitTexCoords(uint32_t flags, uint32_t uvMapping, int envMode);
    /// The stages and light channels for flags F, diffuse type D, lightmap count L and environment mode E.
    void InitShader(uint32_t flags, int diffuseType, int lightMapCount, int envMode);

    uint8_t texCoordCount = 0;
    uint8_t tevStageCount = 0;
    uint8_t lightChannelCount = 0;
    uint8_t pad = 0;
    uint8_t texCoord[kMaxTexCoords] = {};
    uint8_t tevStage[kMaxStages] = {};
    uint8_t texMapping[kMaxTexCoords] = {}; ///< the GX texture coordinate of each slot

private:
    void AddStage(int index);
    void AddTexCoord(int slot, int index);
};

/// The configuration the pipe is programmed with.
extern WiiPipeConfig s_curConfig;

} // namespace Graphics
