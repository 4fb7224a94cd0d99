/*
 * Turns state-operation records and shader parameters into GX register, texture, light and matrix
 * loads for one draw. A table's records are walked once to reset some of their bytes; at draw
 * time, parameter positions in a record are resolved to bytes in the parameter block, and those
 * override the shared pipe state. ApplyRenderable then configures the pipe from that state and
 * loads colours, lights, channels and matrices, in that order. The order matters because the light
 * step yields the masks for the channels and the kit for the lookup matrix, and a caster's colour
 * must replace the material colour. The pipe state outlives a draw, so a parameter that is not
 * given leaves the earlier value in force.
 */
#include "Source/Engine/Graphics/StateOpTable.h"

#include "Platform/Console/GX/GX.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Graphics/Geometry.h"
#include "Source/Engine/Graphics/LightKit.h"
#include "Source/Engine/Graphics/ProjectShadowView.h"
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Graphics/Sampler.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Graphics/Texture.h"
#include "Source/Engine/Graphics/Viewport.h"
#include "Source/Engine/Graphics/WiiPipeConfig.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Graphics {

namespace {

// Slightly above 255 because Saturate truncates: a factor of 0.9999 gives 255.07 and so 255, where
// a scale of 255 would give 254.97 and so 254.
constexpr float kColorScale = 255.1f;

// The range tests come before the cast, since converting a float outside the range of uint8_t is
// undefined. The fraction is dropped: 127.55 becomes 127.
uint8_t Saturate(float x) {
    if (!(x > 0.0f)) return 0; // NaN too
    return x >= 255.0f ? 255 : static_cast<uint8_t>(x);
}

// The parameter at position `p` of an exposure, or null when the position names none.
const unsigned char* ParamAt(const Effect::ParamData* block, const uint16_t* offsets, int count, uint8_t p) {
    // The test for 255 stands on its own because a count above 255 would otherwise let it through
    // as a real position.
    if (p == World::Wii_MaterialSettings::kNone || !block || !offsets || p >= count) return nullptr;
    return reinterpret_cast<const unsigned char*>(block) + offsets[p];
}

// Copies the sampler out of the raw bytes, so the parameter needs no particular alignment. A
// texture with no images counts as none, which lets callers load image 0 without a further test.
const Texture* SamplerTexture(const unsigned char* param) {
    if (!param) return nullptr;
    Sampler s;
    std::memcpy(&s, param, sizeof s);
    return s.texture && s.texture->numTextures > 0 ? s.texture : nullptr;
}

// A view into the parameter block, not a copy: the block has to outlive every use of the pointer.
const float* Floats(const unsigned char* param) { return reinterpret_cast<const float*>(param); }

void LoadTex(const Texture& t, int image, int map) { GXLoadTexObj(&t.tex[image], static_cast<GXTexMapID>(map)); }

// Marks the configuration dirty only on a real change, so draws that repeat the same texture kinds
// do not set the flag.
void NoteChange(int8_t& cached, int value, StateOpTable::WiiPipeState& ps) {
    if (cached == value) return;
    cached = static_cast<int8_t>(value);
    ps.configDirty = 1;
}

// Reads eight floats from p, the first two rows of the matrix. The fixed last row makes the third
// coordinate 1, so a projective divide leaves the other two unchanged.
void LoadPostMatrix(const float* p, int n) {
    const Mtx m = {{p[0], p[1], p[2], p[3]}, {p[4], p[5], p[6], p[7]}, {0.0f, 0.0f, 0.0f, 1.0f}};
    GXLoadTexMtxImm(m, GXPostTexMtx(static_cast<uint32_t>(n)), GX_MTX3x4);
}

// The transpose of the cofactor matrix of m's 3x3 part, divided by the determinant unless the part is
// singular (a zero-scale axis): normals keep a direction and nothing divides by zero.
void InverseTranspose(Mtx out, const Math::Matrix43& m) {
    const Mtx& a = Math::AsMtx(m);
    float c[3][3];
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 3; ++k) {
            const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, k1 = (k + 1) % 3, k2 = (k + 2) % 3;
            // The cyclic indices give each cofactor its sign without a separate factor: for r = 0,
            // k = 1 this is a[1][2] * a[2][0] - a[1][0] * a[2][2], already negated.
            c[r][k] = a[r1][k1] * a[r2][k2] - a[r1][k2] * a[r2][k1];
        }
    }
    const float det = a[0][0] * c[0][0] + a[0][1] * c[0][1] + a[0][2] * c[0][2];
    // A uniform scale of 2 has cofactors of 4 and a determinant of 8, giving 0.5 on the diagonal.
    // With scales 1, 1, 0 the determinant is 0, so the cofactors are kept as they are and only the
    // flattened axis remains.
    const float inv = std::fabs(det) > 1e-30f ? 1.0f / det : 1.0f;
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 3; ++k) out[r][k] = c[r][k] * inv;
        out[r][3] = 0.0f;
    }
}

void LoadLights(StateOpTable::WiiPipeState& ps, uint32_t shaderFlags, const Renderable3D* rend, const Viewport& viewport, uint16_t& kitMask,
                uint16_t& pointMask) {
    // Cleared before the early return, so an unlit draw hands empty masks to SetChannels.
    kitMask = pointMask = 0;
    // Without a light array an indexed load would read through null: the draw goes unlit.
    if (!rend || !viewport.lights) return;
    // The next free light as a GX light bit; it moves past the kit's lights before the point and
    // spot lights are numbered.
    uint16_t bit = 1;
    const LightKitData* kit = rend->GetLightState().kit;
    if ((shaderFlags & WII_LIGHT_KIT) && kit) {
        // A kit equal to the last one loaded takes its mask and next free bit from the pipe state
        // instead of loading again.
        if (kit == ps.kit_last) {
            kitMask = ps.kit_light_mask;
            bit = ps.kit_cur_light;
        } else {
            kit->EnableLookupTexture(MAP_KIT_LOOKUP);
            // Each kit owns four consecutive entries of the light array, of which the last two are
            // loaded here: with kitLightIndex 0 and kit index 2, first is 8 and entries 10 and 11
            // are used.
            const uint32_t first = static_cast<uint32_t>(viewport.kitLightIndex + 4 * kit->index);
            GXLoadLightObjIndx(first + 2, GX_LIGHT0);
            GXLoadLightObjIndx(first + 3, GX_LIGHT1);
            // Bits 1 and 2 are GX_LIGHT0 and GX_LIGHT1, so the next free light is bit 4.
            kitMask = 3;
            bit = 4;
            ps.kit_last = kit;
            ps.kit_light_mask = kitMask;
            ps.kit_cur_light = bit;
        }
    }
    if (shaderFlags & WII_POINT_SPOT) {
        const LightingState& ls = rend->GetLightState();
        // The cap of four keeps the bits low: after a kit they run 4, 8, 16, 32, without one 1, 2,
        // 4, 8. GX_LIGHT7, used for the environment blend, is never reached.
        const int n = std::min<int>(ls.pointSpotCount, 4);
        for (int i = 0; i < n; ++i) {
            GXLoadLightObjIndx(ls.pointSpotIdx[i], static_cast<GXLightID>(bit));
            pointMask = static_cast<uint16_t>(pointMask | bit);
            bit = static_cast<uint16_t>(bit << 1);
        }
    }
}

void SetChannels(uint32_t flags, uint16_t kitMask, uint16_t pointMask, uint8_t materialAlpha) {
    const GXColorSrc amb0 = (flags & WII_VERTEX_COLOR) ? GX_SRC_VTX : GX_SRC_REG;
    // With both a kit and a lightmap, the point lights and the kit go to separate colour channels
    // so that they can be combined separately later. In other cases one channel sums both masks.
    if ((flags & (WII_LIGHT_KIT | WII_LIGHTMAP)) == (WII_LIGHT_KIT | WII_LIGHTMAP)) {
        GXSetChanCtrl(GX_COLOR0, true, amb0, GX_SRC_REG, pointMask, GX_DF_CLAMP, GX_AF_SPOT);
        GXSetChanCtrl(GX_COLOR1, true, GX_SRC_REG, GX_SRC_REG, kitMask, GX_DF_CLAMP, GX_AF_SPOT);
    } else {
        GXSetChanCtrl(GX_COLOR0, true, amb0, GX_SRC_REG, kitMask | pointMask, GX_DF_CLAMP, GX_AF_SPOT);
    }
    // The vertex alpha times the material alpha, with the two ends needing no lighting unit.
    if ((flags & WII_VERTEX_COLOR) && !(flags & WII_UNIT_LOOKUP)) {
        // At 0 the register alone gives the product, and at 255 the vertex alpha does. Between
        // them lighting is enabled with no lights, so the channel yields ambient times material:
        // vertex alpha 128 with material alpha 128 gives about 64.
        if (materialAlpha == 0) GXSetChanCtrl(GX_ALPHA0, false, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_CLAMP, GX_AF_SPOT);
        else if (materialAlpha == 255) GXSetChanCtrl(GX_ALPHA0, false, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_CLAMP, GX_AF_SPOT);
        else GXSetChanCtrl(GX_ALPHA0, true, GX_SRC_VTX, GX_SRC_REG, 0, GX_DF_CLAMP, GX_AF_SPOT);
    } else {
        GXSetChanCtrl(GX_ALPHA0, false, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_CLAMP, GX_AF_SPOT);
    }
}

void LoadObjectMatrices(const StateOpTable::WiiPipeState& ps, uint32_t flags, const Renderable3D& rend, const Viewport& viewport) {
    Math::Matrix43 view;
    rend.ComputeViewMatrix(view, viewport);
    GXLoadPosMtxImm(Math::AsMtx(view), GX_PNMTX0);
    Mtx normal;
    // Normals need the inverse transpose, since under a non-uniform scale the view matrix itself
    // would tilt them off the surface.
    InverseTranspose(normal, view);
    GXLoadNrmMtxImm(normal, GX_PNMTX0);
    Math::Matrix43 object;
    rend.ComputeObjectMatrix(object, viewport);
    Mtx worldNormal;
    InverseTranspose(worldNormal, object);
    GXLoadTexMtxImm(worldNormal, GX_TEXMTX0, GX_MTX3x4);
    // Relies on LoadLights having run first, as that sets kit_last; the sentinel kNoKit must not
    // be dereferenced.
    if ((flags & WII_LIGHT_KIT) && ps.kit_last != StateOpTable::WiiPipeState::kNoKit) {
        float m[3][4];
        LightKitData::GetLookupMatrix(m, Math::Vector(ps.kit_last->specDir), Math::Vector(ps.kit_last->lookupVec[0]));
        GXLoadTexMtxImm(m, GXPostTexMtx(3), GX_MTX3x4);
    }
    if ((flags & WII_ENVMAP) && ps.oldEnvCount == 2) {
        // A white light far along the camera's view axis lights the paraboloid blend.
        const Math::Matrix43& v = viewport.invCameraMat;
        GXLightObj light;
        GXInitLightColor(&light, {255, 255, 255, 255});
        GXInitLightPos(&light, 1e18f * v.v[0].data.z, 1e18f * v.v[1].data.z, 1e18f * v.v[2].data.z);
        // The attenuation ignores distance, which the huge position requires, and is a constant 1
        // / 0.1 = 10. The blend is therefore steep: a cosine of 0.05 gives half intensity and 0.1
        // already gives full.
        GXInitLightAttn(&light, 1.0f, 0.0f, 0.0f, 0.1f, 0.0f, 0.0f);
        GXLoadLightObjImm(&light, GX_LIGHT7);
    }
}

// A caster is drawn from above into its bucket's tile (object, then the bucket's placement, then the
// shadow viewport's camera) at full intensity in the bucket's colour channel only, so the channels of
// one tile collect three groups' silhouettes side by side. Without a bucket there is no tile to draw
// into: the draw is refused.
bool LoadCasterMatrices(const Renderable3D& rend, const Viewport& viewport) {
    const auto* bucket = static_cast<const ProjectShadowView::Bucket*>(rend.projectShadowCast);
    if (!bucket) {
        OSReport("Graphics: a shadow caster without a shadow bucket is not drawn\n");
        return false;
    }
    Math::Matrix43 object, placed, m;
    rend.ComputeObjectMatrix(object, viewport);
    Math::Mul(placed, bucket->castMatrix, object);
    Math::Mul(m, viewport.invCameraMat, placed);
    GXLoadPosMtxImm(Math::AsMtx(m), GX_PNMTX0);
    GXLoadNrmMtxImm(Math::AsMtx(m), GX_PNMTX0);
    const GXColor channel = (bucket->fbMask & 1) ? GXColor{255, 0, 0, 0} : (bucket->fbMask & 2) ? GXColor{0, 255, 0, 0} : GXColor{0, 0, 255, 0};
    // Overwrites the material colour ApplyRenderable has loaded, so this has to come after it.
    GXSetChanMatColor(GX_COLOR0A0, channel);
    return true;
}

} // namespace

void WiiClampRGBA(GXColor& out, float r, float g, float b, float a) { out = {Saturate(r), Saturate(g), Saturate(b), Saturate(a)}; }

void WiiClampIA(GXColor& out, float i, float a) {
    const uint8_t v = Saturate(i);
    out = {v, v, v, Saturate(a)};
}

// The result is 2 only for a texture of type 4 with two objects; that value switches on the
// light-driven blend in ApplyMaterialOverrides and LoadObjectMatrices.
int WiiEnvMode(int textureType, int objectCount) { return textureType == 4 ? objectCount : 1; }

// Const only for the table object: the records behind the states pointer are modified in place.
void StateOpTable::MutableInit() const {
    auto* bytes = static_cast<unsigned char*>(states);
    int at = 0;
    while (bytes && stateSize - at >= static_cast<int>(sizeof(StateOp))) {
        const StateOp& op = *reinterpret_cast<const StateOp*>(bytes + at);
        const int size = op.size;
        // A size of 0 would keep the walk on the same record forever, and one beyond the remaining
        // bytes would lead past the table.
        if (size < static_cast<int>(sizeof(StateOp)) || size > stateSize - at) {
            OSReport("Graphics: a state-operation record at byte %d has size %d (table of %d bytes); the rest is skipped\n", at, size, stateSize);
            return;
        }
        unsigned char* rec = bytes + at;
        // Each minimum size is the end of the bytes written, such as 8 + 4 = 12, so a short record
        // is left alone and nothing spills into the next one.
        if (op.type == STATEOP_LIGHT_FAST && size >= 12) std::memset(rec + 8, 0xFF, 4);
        else if (op.type == STATEOP_PRJ_SHADOW && size >= 20) std::memset(rec + 16, 0xFF, 4);
        else if (op.type == STATEOP_PRJ_DECAL && size >= 12) std::memset(rec + 10, 0xFF, 2);
        at += size;
    }
}

void StateOpTable::ApplyMaterialOverrides(const World::Wii_MaterialSettings& mat, const Effect::ParamData* block, const uint16_t* offsets, int count) {
    WiiPipeState& ps = wiiPipeState;
    if (const Texture* t = SamplerTexture(ParamAt(block, offsets, count, mat.diffuseMapParamIndex))) {
        LoadTex(*t, 0, MAP_DIFFUSE);
        if (t->numTextures > 1 && !(ps.flags & WII_BLEND_BY_MAP)) LoadTex(*t, 1, MAP_DIFFUSE_SECOND);
        NoteChange(ps.oldDiffuseType, t->header->textureType, ps);
    }
    // Shares its map with the diffuse texture's second image and is loaded later, so it wins when
    // both are given.
    if (const Texture* t = SamplerTexture(ParamAt(block, offsets, count, mat.diffuseMap1ParamIndex))) LoadTex(*t, 0, MAP_DIFFUSE_SECOND);
    if (const Texture* t = SamplerTexture(ParamAt(block, offsets, count, mat.lightMapParamIndex))) {
        LoadTex(*t, 0, MAP_LIGHTMAP);
        if (t->numTextures > 1) LoadTex(*t, 1, MAP_LIGHTMAP_SECOND);
        NoteChange(ps.oldLightMapCount, t->numTextures, ps);
    }
    if (const Texture* t = SamplerTexture(ParamAt(block, offsets, count, mat.glowMapParamIndex))) LoadTex(*t, 0, MAP_GLOW);
    // Uses the same map as the glow texture; if a material names both, the blend map replaces it.
    if (const Texture* t = SamplerTexture(ParamAt(block, offsets, count, mat.blendMapParamIndex))) LoadTex(*t, 0, MAP_GLOW);
    if (const Texture* t = SamplerTexture(ParamAt(block, offsets, count, mat.envMapParamIndex))) {
        LoadTex(*t, 0, MAP_ENV);
        if (t->numTextures > 1) LoadTex(*t, 1, MAP_ENV_BACK);
        const int mode = WiiEnvMode(t->header->textureType, t->numTextures);
        if (mode != ps.oldEnvCount) {
            NoteChange(ps.oldEnvCount, mode, ps);
            // Only mode 2 enables lighting on this channel, and its single light is loaded later
            // by LoadObjectMatrices.
            GXSetChanCtrl(GX_ALPHA1, mode == 2, GX_SRC_REG, GX_SRC_REG, GX_LIGHT7, GX_DF_CLAMP, GX_AF_SPOT);
        }
    }
    if (const unsigned char* p = ParamAt(block, offsets, count, mat.uvSet1ParamIndex)) LoadPostMatrix(Floats(p), 0);
    if (const unsigned char* p = ParamAt(block, offsets, count, mat.uvSet2ParamIndex)) LoadPostMatrix(Floats(p), 1);
    // This and the next three keep pointers into the block, which must stay valid while the pipe
    // state refers to them; the blend factor is copied.
    if (const unsigned char* p = ParamAt(block, offsets, count, mat.colorMulParamIndex)) ps.CLR = Floats(p);
    if (const unsigned char* p = ParamAt(block, offsets, count, mat.alphaMulParamIndex)) ps.ALM = Floats(p);
    if (const unsigned char* p = ParamAt(block, offsets, count, mat.envMapScaleParamIndex)) ps.EMS = Floats(p);
    if (const unsigned char* p = ParamAt(block, offsets, count, mat.ambientScaleParamIndex)) ps.AMB = Floats(p);
    if (const unsigned char* p = ParamAt(block, offsets, count, mat.textureBlendFactorIndex)) ps.TBF = Floats(p)[0];
}

// Returns false only for a caster that cannot be placed: one that is not a Renderable3D or has no
// shadow bucket. A missing shader record or renderable returns true with nothing loaded.
bool StateOpTable::ApplyRenderable(const Effect::ParamData* block, const uint16_t* offsets, int count, const Renderable* rend, const Viewport& viewport,
                                   const StateOpTable& shaderTable) const {
    const Wii_ShaderStateOp* s = shaderTable.First<Wii_ShaderStateOp>();
    if (!s || !rend) return true;
    const uint32_t flags = s->flags;
    WiiPipeState& ps = wiiPipeState;
    const Renderable3D* r3 = rend->type == T_Renderable3D ? static_cast<const Renderable3D*>(rend) : nullptr;
    // Position-only drawing needs just geometry and matrices, so it leaves before any overrides,
    // colours or lights are touched.
    if (flags & WII_POSITION_ONLY) {
        ps.UpdateGeom(rend->geom);
        if (r3) {
            Math::Matrix43 view;
            r3->ComputeViewMatrix(view, viewport);
            GXLoadPosMtxImm(Math::AsMtx(view), GX_PNMTX0);
            GXLoadNrmMtxImm(Math::AsMtx(view), GX_PNMTX0);
        }
        return true;
    }
    // Applied before Configure, because the overrides can change the cached texture kinds and set
    // configDirty.
    if (const Wii_RenderableStateOp* own = First<Wii_RenderableStateOp>()) ApplyMaterialOverrides(own->mat, block, offsets, count);
    ps.Configure(viewport, rend->geom);

    // Colours.
    const float s255 = kColorScale;
    float o[4];
    rend->GetAlphaMultiplier(o, ps.ALM, s255 * ps.CLR[3]);
    const float base[3] = {s255 * ps.CLR[0] * ps.EMS[0], s255 * ps.CLR[1] * ps.EMS[0], s255 * ps.CLR[2] * ps.EMS[0]};
    GXColor material, reg2, k1, k2;
    WiiClampRGBA(material, base[0], base[1], base[2], o[0]);
    GXSetChanMatColor(GX_COLOR0A0, material);
    // Scaled from the unclamped base: a colour of 0.5 with an ambient scale of 2 and litMul 1
    // gives 255.1 and so 255, while doubling the clamped 127 would give 254.
    WiiClampRGBA(reg2, base[0] * ps.AMB[0] * ps.litMul, base[1] * ps.AMB[1] * ps.litMul, base[2] * ps.AMB[2] * ps.litMul, o[1]);
    GXSetTevColor(GX_TEVREG2, reg2);
    WiiClampIA(k1, s255 * ps.EMS[1], o[2]);
    GXSetTevKColor(GX_KCOLOR1, k1);
    WiiClampRGBA(k2, s255 * ps.TBF, 0.0f, 0.0f, 0.0f);
    GXSetTevKColor(GX_KCOLOR2, k2);
    // Covers both users of the second channel, the environment blend's alpha and the separate kit
    // colour. They share one register, so colour and alpha are written together.
    if (ps.oldEnvCount == 2 || (flags & (WII_LIGHT_KIT | WII_LIGHTMAP)) == (WII_LIGHT_KIT | WII_LIGHTMAP)) {
        GXSetChanMatColor(GX_COLOR1A1, {reg2.r, reg2.g, reg2.b, k1.r});
    }

    // Lights.
    uint16_t kitMask = 0, pointMask = 0;
    LoadLights(ps, flags, r3, viewport, kitMask, pointMask);
    // Takes the alpha after clamping, so the comparisons with exactly 0 and 255 inside are
    // reliable.
    SetChannels(flags, kitMask, pointMask, material.a);

    // Matrices.
    if (s->matSource == Wii_ShaderStateOp::kMatSourceCaster) return r3 && LoadCasterMatrices(*r3, viewport);
    // Screen-space draws and renderables that are not 3-D load no matrices here.
    if (s->matSource == Wii_ShaderStateOp::kMatSourceObject && r3) LoadObjectMatrices(ps, flags, *r3, viewport);
    return true;
}

} // namespace Graphics
