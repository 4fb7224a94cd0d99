#pragma once
// The graphics pipe's enumerations and records, with our own values. The pipe is software and, as far
// as its callers can tell, synchronous: every call takes effect at once (see GXState.h for what it
// keeps, GXTiles.h for how its workers draw).

#include <cstdint>

// ---- Primitives and vertices ----------------------------------------------------------------------
enum GXPrimitive : uint8_t {
    GX_QUADS = 0, GX_TRIANGLES = 1, GX_TRIANGLESTRIP = 2, GX_TRIANGLEFAN = 3,
    GX_LINES = 4, GX_LINESTRIP = 5, GX_POINTS = 6,
};
constexpr int GX_MAX_PRIMITIVE = 7;

enum GXVtxFmt : uint8_t { GX_VTXFMT0 = 0, GX_VTXFMT1, GX_VTXFMT2, GX_VTXFMT3, GX_VTXFMT4, GX_VTXFMT5, GX_VTXFMT6, GX_VTXFMT7, GX_MAX_VTXFMT };

/// Vertex attributes, in the order their data follows each other within a vertex.
enum GXAttr : uint8_t {
    GX_VA_PNMTXIDX = 0,
    GX_VA_TEX0MTXIDX, GX_VA_TEX1MTXIDX, GX_VA_TEX2MTXIDX, GX_VA_TEX3MTXIDX,
    GX_VA_TEX4MTXIDX, GX_VA_TEX5MTXIDX, GX_VA_TEX6MTXIDX, GX_VA_TEX7MTXIDX,
    GX_VA_POS, GX_VA_NRM, GX_VA_CLR0, GX_VA_CLR1,
    GX_VA_TEX0, GX_VA_TEX1, GX_VA_TEX2, GX_VA_TEX3, GX_VA_TEX4, GX_VA_TEX5, GX_VA_TEX6, GX_VA_TEX7,
    GX_VA_MAX_ATTR,
    // Arrays that are not vertex attributes (GXSetArray only).
    GX_POS_MTX_ARRAY = GX_VA_MAX_ATTR, GX_NRM_MTX_ARRAY, GX_TEX_MTX_ARRAY, GX_LIGHT_ARRAY,
    GX_MAX_ARRAY,
};

enum GXAttrType : uint8_t { GX_NONE = 0, GX_DIRECT = 1, GX_INDEX8 = 2, GX_INDEX16 = 3 };

enum GXCompCnt : uint8_t {
    GX_POS_XY = 0, GX_POS_XYZ = 1,
    GX_NRM_XYZ = 0,
    GX_CLR_RGB = 0, GX_CLR_RGBA = 1,
    GX_TEX_S = 0, GX_TEX_ST = 1,
};

enum GXCompType : uint8_t {
    GX_U8 = 0, GX_S8 = 1, GX_U16 = 2, GX_S16 = 3, GX_F32 = 4,
    // Colour attributes.
    GX_RGB565 = 0, GX_RGB8 = 1, GX_RGBX8 = 2, GX_RGBA4 = 3, GX_RGBA6 = 4, GX_RGBA8 = 5,
};

// ---- Matrix memory --------------------------------------------------------------------------------
// Position and texture matrices share one memory addressed by row (four floats a row); a matrix id
// is the row of its first row. Normal matrices (three floats a row) have their own memory, addressed
// by the id of the position matrix they go with; post-transform texture matrices another.
enum GXPosNrmMtx : uint8_t {
    GX_PNMTX0 = 0, GX_PNMTX1 = 3, GX_PNMTX2 = 6, GX_PNMTX3 = 9, GX_PNMTX4 = 12,
    GX_PNMTX5 = 15, GX_PNMTX6 = 18, GX_PNMTX7 = 21, GX_PNMTX8 = 24, GX_PNMTX9 = 27,
};
enum GXTexMtx : uint8_t {
    GX_TEXMTX0 = 30, GX_TEXMTX1 = 33, GX_TEXMTX2 = 36, GX_TEXMTX3 = 39, GX_TEXMTX4 = 42,
    GX_TEXMTX5 = 45, GX_TEXMTX6 = 48, GX_TEXMTX7 = 51, GX_TEXMTX8 = 54, GX_TEXMTX9 = 57,
    GX_IDENTITY = 60,
};
enum GXPTTexMtx : uint8_t { GX_PTTEXMTX0 = 64, GX_PTIDENTITY = 125 };
/// Post-transform matrix n (0..19).
constexpr uint32_t GXPostTexMtx(uint32_t n) { return GX_PTTEXMTX0 + 3 * n; }
constexpr int GX_MTX_MEM_ROWS = 64;
constexpr int GX_POST_MTX_MEM_ROWS = 64;

enum GXTexMtxType : uint8_t { GX_MTX3x4 = 0, GX_MTX2x4 = 1 };
enum GXProjectionType : uint8_t { GX_PERSPECTIVE = 0, GX_ORTHOGRAPHIC = 1 };
enum GXCullMode : uint8_t { GX_CULL_NONE = 0, GX_CULL_FRONT = 1, GX_CULL_BACK = 2, GX_CULL_ALL = 3 };
enum GXClipMode : uint8_t { GX_CLIP_ENABLE = 0, GX_CLIP_DISABLE = 1 };
enum GXTexOffset : uint8_t { GX_TO_ZERO = 0, GX_TO_SIXTEENTH, GX_TO_EIGHTH, GX_TO_FOURTH, GX_TO_HALF, GX_TO_ONE };

// ---- Pixel state ----------------------------------------------------------------------------------
enum GXCompare : uint8_t { GX_NEVER = 0, GX_LESS, GX_EQUAL, GX_LEQUAL, GX_GREATER, GX_NEQUAL, GX_GEQUAL, GX_ALWAYS };
enum GXAlphaOp : uint8_t { GX_AOP_AND = 0, GX_AOP_OR, GX_AOP_XOR, GX_AOP_XNOR };
enum GXBlendMode : uint8_t { GX_BM_NONE = 0, GX_BM_BLEND, GX_BM_LOGIC, GX_BM_SUBTRACT };
enum GXBlendFactor : uint8_t {
    GX_BL_ZERO = 0, GX_BL_ONE, GX_BL_SRCCLR, GX_BL_INVSRCCLR, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA,
    GX_BL_DSTALPHA, GX_BL_INVDSTALPHA, GX_BL_DSTCLR, GX_BL_INVDSTCLR,
};
enum GXLogicOp : uint8_t {
    GX_LO_CLEAR = 0, GX_LO_AND, GX_LO_REVAND, GX_LO_COPY, GX_LO_INVAND, GX_LO_NOOP, GX_LO_XOR, GX_LO_OR,
    GX_LO_NOR, GX_LO_EQUIV, GX_LO_INV, GX_LO_REVOR, GX_LO_INVCOPY, GX_LO_INVOR, GX_LO_NAND, GX_LO_SET,
};
enum GXPixelFmt : uint8_t { GX_PF_RGB8_Z24 = 0, GX_PF_RGBA6_Z24, GX_PF_RGB565_Z16, GX_PF_Z24 };
enum GXZFmt16 : uint8_t { GX_ZC_LINEAR = 0, GX_ZC_NEAR, GX_ZC_MID, GX_ZC_FAR };
/// Each fog type in its perspective form, then (8 more) in its orthographic form.
enum GXFogType : uint8_t {
    GX_FOG_NONE = 0, GX_FOG_LIN, GX_FOG_EXP, GX_FOG_EXP2, GX_FOG_REVEXP, GX_FOG_REVEXP2,
    GX_FOG_ORTHO_LIN = 9, GX_FOG_ORTHO_EXP, GX_FOG_ORTHO_EXP2, GX_FOG_ORTHO_REVEXP, GX_FOG_ORTHO_REVEXP2,
};
enum GXMiscToken : uint8_t { GX_MT_NULL = 0, GX_MT_XF_FLUSH, GX_MT_DL_SAVE_CONTEXT };

// ---- Lighting -------------------------------------------------------------------------------------
enum GXChannelID : uint8_t { GX_COLOR0 = 0, GX_COLOR1, GX_ALPHA0, GX_ALPHA1, GX_COLOR0A0, GX_COLOR1A1, GX_COLOR_ZERO, GX_COLOR_NULL = 0xFF };
enum GXColorSrc : uint8_t { GX_SRC_REG = 0, GX_SRC_VTX };
enum GXDiffuseFn : uint8_t { GX_DF_NONE = 0, GX_DF_SIGN, GX_DF_CLAMP };
enum GXAttnFn : uint8_t { GX_AF_SPEC = 0, GX_AF_SPOT, GX_AF_NONE };
/// A spot light's angle attenuation: none, or full light inside the cone and none outside it.
enum GXSpotFn : uint8_t { GX_SP_OFF = 0, GX_SP_FLAT };
enum GXLightID : uint8_t {
    GX_LIGHT0 = 1, GX_LIGHT1 = 2, GX_LIGHT2 = 4, GX_LIGHT3 = 8,
    GX_LIGHT4 = 16, GX_LIGHT5 = 32, GX_LIGHT6 = 64, GX_LIGHT7 = 128, GX_LIGHT_NULL = 0,
};
constexpr int GX_MAX_LIGHT = 8;

// ---- Texture coordinates and TEV ------------------------------------------------------------------
enum GXTexCoordID : uint8_t { GX_TEXCOORD0 = 0, GX_TEXCOORD1, GX_TEXCOORD2, GX_TEXCOORD3, GX_TEXCOORD4, GX_TEXCOORD5, GX_TEXCOORD6, GX_TEXCOORD7, GX_MAX_TEXCOORD, GX_TEXCOORD_NULL = 0xFF };
enum GXTexGenType : uint8_t { GX_TG_MTX3x4 = 0, GX_TG_MTX2x4 };
enum GXTexGenSrc : uint8_t {
    GX_TG_POS = 0, GX_TG_NRM, GX_TG_TEX0, GX_TG_TEX1, GX_TG_TEX2, GX_TG_TEX3, GX_TG_TEX4, GX_TG_TEX5, GX_TG_TEX6, GX_TG_TEX7,
};
enum GXTexMapID : uint8_t { GX_TEXMAP0 = 0, GX_TEXMAP1, GX_TEXMAP2, GX_TEXMAP3, GX_TEXMAP4, GX_TEXMAP5, GX_TEXMAP6, GX_TEXMAP7, GX_MAX_TEXMAP, GX_TEXMAP_NULL = 0xFF };

constexpr int GX_MAX_TEVSTAGE = 16;
enum GXTevStageID : uint8_t { GX_TEVSTAGE0 = 0 };
enum GXTevMode : uint8_t { GX_MODULATE = 0, GX_DECAL, GX_BLEND, GX_REPLACE, GX_PASSCLR };
enum GXTevColorArg : uint8_t {
    GX_CC_CPREV = 0, GX_CC_APREV, GX_CC_C0, GX_CC_A0, GX_CC_C1, GX_CC_A1, GX_CC_C2, GX_CC_A2,
    GX_CC_TEXC, GX_CC_TEXA, GX_CC_RASC, GX_CC_RASA, GX_CC_ONE, GX_CC_HALF, GX_CC_KONST, GX_CC_ZERO,
};
enum GXTevAlphaArg : uint8_t { GX_CA_APREV = 0, GX_CA_A0, GX_CA_A1, GX_CA_A2, GX_CA_TEXA, GX_CA_RASA, GX_CA_KONST, GX_CA_ZERO };
/// The compare ops give d + c where a compares greater than (or equal to) b: their red lanes (R8),
/// green and red as one number (GR16), blue, green and red (BGR24), or each lane by itself (RGB8;
/// A8 in the alpha op); bias and scale do not apply.
enum GXTevOp : uint8_t {
    GX_TEV_ADD = 0, GX_TEV_SUB,
    GX_TEV_COMP_R8_GT = 8, GX_TEV_COMP_R8_EQ, GX_TEV_COMP_GR16_GT, GX_TEV_COMP_GR16_EQ,
    GX_TEV_COMP_BGR24_GT, GX_TEV_COMP_BGR24_EQ, GX_TEV_COMP_RGB8_GT, GX_TEV_COMP_RGB8_EQ,
    GX_TEV_COMP_A8_GT = GX_TEV_COMP_RGB8_GT, GX_TEV_COMP_A8_EQ = GX_TEV_COMP_RGB8_EQ,
};
enum GXTevBias : uint8_t { GX_TB_ZERO = 0, GX_TB_ADDHALF, GX_TB_SUBHALF };
enum GXTevScale : uint8_t { GX_CS_SCALE_1 = 0, GX_CS_SCALE_2, GX_CS_SCALE_4, GX_CS_DIVIDE_2 };
enum GXTevRegID : uint8_t { GX_TEVPREV = 0, GX_TEVREG0, GX_TEVREG1, GX_TEVREG2 };
enum GXTevKColorID : uint8_t { GX_KCOLOR0 = 0, GX_KCOLOR1, GX_KCOLOR2, GX_KCOLOR3 };
/// Constant selections: fixed fractions 8/8 .. 1/8, then the four constant colours (whole, or one
/// of their components for every lane).
enum GXTevKColorSel : uint8_t {
    GX_TEV_KCSEL_8_8 = 0, GX_TEV_KCSEL_7_8, GX_TEV_KCSEL_6_8, GX_TEV_KCSEL_5_8, GX_TEV_KCSEL_4_8,
    GX_TEV_KCSEL_3_8, GX_TEV_KCSEL_2_8, GX_TEV_KCSEL_1_8,
    GX_TEV_KCSEL_K0, GX_TEV_KCSEL_K1, GX_TEV_KCSEL_K2, GX_TEV_KCSEL_K3,
    GX_TEV_KCSEL_K0_R, GX_TEV_KCSEL_K1_R, GX_TEV_KCSEL_K2_R, GX_TEV_KCSEL_K3_R,
    GX_TEV_KCSEL_K0_G, GX_TEV_KCSEL_K1_G, GX_TEV_KCSEL_K2_G, GX_TEV_KCSEL_K3_G,
    GX_TEV_KCSEL_K0_B, GX_TEV_KCSEL_K1_B, GX_TEV_KCSEL_K2_B, GX_TEV_KCSEL_K3_B,
    GX_TEV_KCSEL_K0_A, GX_TEV_KCSEL_K1_A, GX_TEV_KCSEL_K2_A, GX_TEV_KCSEL_K3_A,
};
using GXTevKAlphaSel = GXTevKColorSel; ///< the alpha lane reads the same selections (whole colours give their alpha)
enum GXTevSwapSel : uint8_t { GX_TEV_SWAP0 = 0, GX_TEV_SWAP1, GX_TEV_SWAP2, GX_TEV_SWAP3 };
enum GXTevColorChan : uint8_t { GX_CH_RED = 0, GX_CH_GREEN, GX_CH_BLUE, GX_CH_ALPHA };

// ---- Textures -------------------------------------------------------------------------------------
/// Texture formats; the layouts are described in GXTexFormat.h.
enum GXTexFmt : uint8_t {
    GX_TF_I4 = 0, GX_TF_I8, GX_TF_IA4, GX_TF_IA8, GX_TF_RGB565, GX_TF_RGB5A3, GX_TF_RGBA8, GX_TF_CMPR,
    GX_MAX_TEXFMT,
};
enum GXTexWrapMode : uint8_t { GX_CLAMP = 0, GX_REPEAT, GX_MIRROR, GX_MAX_TEXWRAPMODE };
enum GXTexFilter : uint8_t { GX_NEAR = 0, GX_LINEAR, GX_NEAR_MIP_NEAR, GX_LIN_MIP_NEAR, GX_NEAR_MIP_LIN, GX_LIN_MIP_LIN };
enum GXAnisotropy : uint8_t { GX_ANISO_1 = 0, GX_ANISO_2, GX_ANISO_4 };

struct GXColor {
    uint8_t r, g, b, a;
};
struct GXColorS10 {
    int16_t r, g, b, a;
};

/// A texture as the pipe samples it: where its texels are and how they are read.
struct GXTexObj {
    const void* image;
    uint16_t width, height;
    GXTexFmt format;
    GXTexWrapMode wrapS, wrapT;
    bool mipmap;
    GXTexFilter minFilter, magFilter;
    float minLod, maxLod, lodBias;
    bool biasClamp, edgeLod;
    GXAnisotropy maxAniso;
};

/// A light as GXInitLight* fills it; 64 bytes, so that arrays of lights are indexed by 64.
struct GXLightObj {
    GXColor color;
    float pos[3];
    float dir[3];
    float a[3]; ///< angle attenuation a0 + a1 cos + a2 cos^2
    float k[3]; ///< distance attenuation k0 + k1 d + k2 d^2
    /// The angle attenuation is a step: 1 where a0 + a1 cos + a2 cos^2 is not negative, else 0.
    bool angleStep;
    uint8_t pad[11];
};
static_assert(sizeof(GXLightObj) == 64);

/// Fog range adjustment: ten factors across the screen.
struct GXFogAdjTable {
    uint16_t r[10];
};

/// The command stream memory handed to GXInit; the pipe runs each command as it is given.
struct GXFifoObj {
    void* base;
    uint32_t size;
};

// ---- Render modes ---------------------------------------------------------------------------------
enum GXXFBMode : uint8_t { VI_XFBMODE_SF = 0, VI_XFBMODE_DF };

/// How a picture is rendered and scanned out. `viTVmode` is VI_TVMODE(format, scan) (VI.h).
struct GXRenderModeObj {
    const char* name; ///< the standard mode it was taken from ("GXNtsc480IntDf", ...)
    uint32_t viTVmode;
    uint16_t fbWidth;
    uint16_t efbHeight;
    uint16_t xfbHeight;
    uint16_t viXOrigin, viYOrigin, viWidth, viHeight;
    GXXFBMode xFBmode;
    bool field_rendering;
    bool aa;
    uint8_t sample_pattern[12][2];
    uint8_t vfilter[7];
};
