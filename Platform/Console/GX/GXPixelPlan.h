#pragma once
// What the pixel pipeline does in one draw, worked out once from the pipe's state when the draw
// begins: which textures each TEV stage samples and how, where each stage input reads its lanes, the
// stages' arithmetic, and the depth, alpha and write steps. The workers shade by it alone, never by
// the pipe's state, which the calling thread goes on changing. Internal to GX.

#include "Platform/Console/GX/GXFog.h"
#include "Platform/Console/GX/GXState.h"
#include "Platform/Console/GX/GXTextureCache.h"
#include "Platform/Console/GX/GXVertex.h"

#include <cstdint>

namespace GXInternal {

/// How a sample chooses among a texture's levels: the base level only, the nearest level to its level
/// of detail, or the two levels around it mixed by its fraction.
enum MipMode : uint8_t { kMipNone, kMipNearest, kMipLinear };

struct TexPlan {
    const DecodedTexture* texture; ///< null: the stage reads white
    int coord;                     ///< texture coordinate index
    bool affineQ;                  ///< q is 1 for every vertex: the coordinate divides by w only
    bool bilinear;                 ///< the filter, when every pixel takes the same one
    GXTexWrapMode wrapS, wrapT;
    /// Whether each pixel's level of detail chooses its level or its filter (the magnification
    /// filter where it is 0 or less, else the minification filter); then the rest apply.
    bool lod;
    bool magBilinear, minBilinear;
    MipMode mip;
    float minLod, maxLod, lodBias;
};

/// Where a TEV input's lanes come from: a register, the stage's texture, a colour channel or a
/// constant; lane k reads lane `lane[k]` of it.
enum TevSource : uint8_t { kTevReg, kTevTex, kTevRas, kTevConst };
struct TevPart {
    TevSource source;
    uint8_t index; ///< register, stage or channel
    uint8_t lane[4];
    int16_t value[4]; ///< the constant's lanes
};

struct StagePlan {
    int texSlot; ///< index into Plan::tex, -1 none
    TevPart color[4], alpha[4]; ///< inputs a, b, c, d
    uint8_t colorReg, alphaReg;
    /// Per lane, twice over (two pixels): out = clamp(((d + sign lerp + bias) mul) >> shift, lo, hi).
    int16_t sign[8], bias[8], mul[8], halve[8], lo[8], hi[8];
    /// a and d read zero and the arithmetic changes nothing: out = b c, which needs no clamp.
    bool product;
    /// c reads zero: the lerp is a itself.
    bool sum;
    /// a reads zero: the lerp is b c alone.
    bool scale;
    /// a and c read zero, the arithmetic changes nothing and d's lanes always lie within 0..255: out = d.
    bool passD;
    /// b's and c's lanes always lie within 0..255, so that the lerp takes them as they are.
    bool bytesBC;
    /// A lane's compare (its op less GX_TEV_COMP_R8_GT), or -1 where it adds or subtracts; `compare`
    /// when any lane has one.
    int8_t compareOf[4];
    bool compare;
};

struct Plan {
    int attrs;
    /// The attributes the pixels read (colours of the channels in use, the coordinates of the
    /// textures sampled, then 1 / w and depth): only these are projected and made planes of.
    int shaded, shadedAttr[kMaxAttrs + 2];
    int stages;
    StagePlan stage[GX_MAX_TEVSTAGE];
    TexPlan tex[GX_MAX_TEVSTAGE];
    int16_t regConst[4][4]; ///< the registers' values before any stage writes them
    bool useColor[2];
    /// The depth compare, before the pixels are shaded: a batch holds each pixel at most once (its
    /// triangles' rows never overlap) and the depth buffer changes only at the write, after the alpha compare, so comparing first
    /// keeps the pixels that comparing after the alpha compare would.
    bool zTest;
    GXCompare zFunc;
    bool alphaTest; ///< the alpha compare can fail a pixel
    bool alphaPass[256]; ///< whether it passes each alpha
    FogPlan fog;
    // The write: per lane (twice over), the bits the frame buffer keeps and the factor that repeats
    // their top bits below them; which bytes of a pixel are written; the alpha that replaces the
    // pixel's, if one does; whether and which depth bits are written.
    int16_t keepBits[8], repeatBits[8];
    uint8_t writtenBytes[4];
    bool fixedAlpha;
    int16_t alphaValue;
    bool zWrite;
    uint32_t zMask;
    bool blend; ///< blending or a logic op: the written colour depends on the frame buffer's
    /// Only depth (and a fixed alpha) is written, whatever the pixels' colours: the pixels are not
    /// shaded, and only 1 / w and depth are made planes of.
    bool depthOnly;
    GXBlendMode blendMode;
    GXBlendFactor blendSrc, blendDst;
    GXLogicOp logicOp;
};

/// Works the plan out from the pipe's state. Every byte of `plan` is set, so that equal plans
/// compare equal byte for byte.
void MakePlan(Plan& plan);

/// Room for a copy of the part of the pipe's state a plan is worked out from.
constexpr uint32_t kPlanSourceBytes = 2048;

/// A plan kept from one draw to the next, with a copy of the part of the pipe's state it was worked
/// out from: most draws change nothing it reads, and working it out costs more than comparing.
struct KeptPlan {
    Plan plan;
    uint8_t source[kPlanSourceBytes];
    uint32_t sourceSize; ///< 0: no plan is kept; the next draw works its plan out
};

/// Works kept.plan out anew unless the part of the pipe's state it reads is byte for byte what it was
/// made from and each texture it samples decodes where it did; true when it was made anew. The
/// textures are asked for either way, as a draw must.
bool RenewPlan(KeptPlan& kept);

} // namespace GXInternal
