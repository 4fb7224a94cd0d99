#pragma once
// The pipe's whole state, as the GX calls set it and the vertex stage, rasteriser and copy unit read
// it. Internal to the GX library: callers go through the GX functions.

#include "Platform/Console/GX/GXTypes.h"

#include <cstdint>

namespace GXInternal {

/// The largest embedded frame buffer: 640 x 528.
constexpr int kEfbWidth = 640;
constexpr int kEfbHeight = 528;

struct VtxAttrFmt {
    uint8_t compCnt = 0;
    uint8_t compType = 0;
    uint8_t frac = 0;
};

struct ArrayDesc {
    const uint8_t* base = nullptr;
    uint32_t stride = 0;
};

struct TexGen {
    GXTexGenType type = GX_TG_MTX2x4;
    GXTexGenSrc src = GX_TG_TEX0;
    uint32_t mtx = GX_IDENTITY;
    bool normalize = false;
    uint32_t postMtx = GX_PTIDENTITY;
};

struct Channel {
    bool enable = false;
    GXColorSrc ambSrc = GX_SRC_REG;
    GXColorSrc matSrc = GX_SRC_REG;
    uint8_t lightMask = 0;
    GXDiffuseFn diffFn = GX_DF_NONE;
    GXAttnFn attnFn = GX_AF_NONE;
};

struct TevStage {
    uint8_t texCoord = GX_TEXCOORD_NULL;
    uint8_t texMap = GX_TEXMAP_NULL;
    uint8_t channel = GX_COLOR_NULL;
    uint8_t colorIn[4] = {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC};
    uint8_t alphaIn[4] = {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA};
    uint8_t colorOp = GX_TEV_ADD, colorBias = GX_TB_ZERO, colorScale = GX_CS_SCALE_1, colorReg = GX_TEVPREV;
    uint8_t alphaOp = GX_TEV_ADD, alphaBias = GX_TB_ZERO, alphaScale = GX_CS_SCALE_1, alphaReg = GX_TEVPREV;
    bool colorClamp = true, alphaClamp = true;
    uint8_t kColorSel = GX_TEV_KCSEL_8_8, kAlphaSel = GX_TEV_KCSEL_8_8;
    uint8_t rasSwap = 0, texSwap = 0;
};

/// Fog as GXSetFog and GXSetFogRangeAdj leave it.
struct Fog {
    GXFogType type = GX_FOG_NONE;
    float startZ = 0, endZ = 1, nearZ = 0.1f, farZ = 1;
    GXColor color = {0, 0, 0, 0};
    bool rangeAdj = false;
    uint16_t center = 0;    ///< the column whose eye distance is its depth
    GXFogAdjTable table = {};
};

struct Viewport {
    float x = 0, y = 0, w = 640, h = 480, nearZ = 0, farZ = 1;
    float jitterY = 0; ///< half a line up while rendering the even field
};

struct State {
    // Geometry.
    GXAttrType vtxDesc[GX_VA_MAX_ATTR] = {};
    VtxAttrFmt vtxFmt[GX_MAX_VTXFMT][GX_VA_MAX_ATTR] = {};
    ArrayDesc arrays[GX_MAX_ARRAY] = {};

    // Transform.
    float mtxMem[GX_MTX_MEM_ROWS][4] = {};
    float nrmMem[GX_MTX_MEM_ROWS][3] = {};
    float postMem[GX_POST_MTX_MEM_ROWS][4] = {};
    uint32_t currentPosMtx = GX_PNMTX0;
    uint32_t currentTexMtx[GX_MAX_TEXCOORD] = {};
    float projection[4][4] = {};
    GXProjectionType projectionType = GX_ORTHOGRAPHIC;
    Viewport viewport;
    float zScale = 1.0f, zOffset = 0.0f;
    int scissor[4] = {0, 0, kEfbWidth, kEfbHeight}; ///< left, top, width, height
    int scissorOffset[2] = {0, 0};
    GXCullMode cullMode = GX_CULL_BACK;
    uint8_t pointSize = 6, lineWidth = 6; ///< sixths of a pixel

    // Lighting.
    GXLightObj lights[GX_MAX_LIGHT] = {};
    Channel channels[4]; ///< COLOR0, COLOR1, ALPHA0, ALPHA1
    GXColor ambColor[2] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
    GXColor matColor[2] = {{255, 255, 255, 255}, {255, 255, 255, 255}};
    uint8_t numChans = 0;

    // Texturing.
    uint8_t numTexGens = 1;
    TexGen texGens[GX_MAX_TEXCOORD];
    GXTexObj texMaps[GX_MAX_TEXMAP] = {};
    bool texMapLoaded[GX_MAX_TEXMAP] = {};

    // TEV.
    uint8_t numTevStages = 1;
    TevStage tev[GX_MAX_TEVSTAGE];
    GXColorS10 tevRegs[4] = {};
    GXColor kColors[4] = {};
    uint8_t swapTable[4][4] = {{0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}};

    // Pixel.
    bool zEnable = true;
    GXCompare zFunc = GX_LEQUAL;
    bool zUpdate = true;
    bool zBeforeTex = true; ///< where the depth compare runs (GXSetZCompLoc)
    GXBlendMode blendMode = GX_BM_NONE;
    GXBlendFactor blendSrc = GX_BL_ONE, blendDst = GX_BL_ZERO;
    GXLogicOp logicOp = GX_LO_COPY;
    GXCompare alphaComp[2] = {GX_ALWAYS, GX_ALWAYS};
    uint8_t alphaRef[2] = {0, 0};
    GXAlphaOp alphaOp = GX_AOP_AND;
    bool colorUpdate = true, alphaUpdate = true;
    bool dstAlphaEnable = false;
    uint8_t dstAlpha = 0;
    bool dither = true;
    GXPixelFmt pixelFmt = GX_PF_RGB8_Z24;
    GXZFmt16 zFmt = GX_ZC_LINEAR;
    Fog fog;

    // Copy unit.
    GXColor copyClearColor = {0, 0, 0, 0};
    uint32_t copyClearZ = 0xFFFFFF;
    int dispCopySrc[4] = {0, 0, 640, 480};
    int dispCopyDst[2] = {640, 480};
    float dispCopyYScale = 1.0f;
    int texCopySrc[4] = {0, 0, 0, 0};
    int texCopyDst[2] = {0, 0};
    GXTexFmt texCopyFmt = GX_TF_RGBA8;
    bool texCopyMipmap = false;
    /// The display copy's vertical filter: coefficients in 64ths (6 bits each), two for the line above,
    /// three for the line itself, two for the line below; off, each line is copied as it stands.
    bool copyVFilter = false;
    uint8_t copyVCoef[7] = {};

    uint8_t unhonouredReported = 0; ///< one bit per Unhonoured setting already reported
};

/// The one pipe state of the process.
State& Pipe();

/// Back to the state GXInit leaves (also empties the frame buffer and the display-list state).
void ResetPipe();

} // namespace GXInternal
