/*
 * Reads and writes effect parameters by byte offset in a renderable's own block, and mirrors
 * drawing state into its scene reference. Create takes the offsets from the geometry's effect; the
 * setters pass them through Holds, which drops a write that would not fit. The visible mask, the
 * space filter and the alpha-faded mark reach sceneRef only while there is one. GetAlphaMultiplier
 * reads that mark to choose a draw's alpha factors.
 */
#include "Source/Engine/Graphics/Renderable.h"

#include "Source/Engine/Graphics/Geometry.h"
#include "Source/Engine/Graphics/Material.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Graphics/Texture.h"

#include <cstring>

namespace Graphics {

namespace {

unsigned char* Bytes(Effect::ParamData* block) { return reinterpret_cast<unsigned char*>(block); }

// The alpha scale of the texture a map handle names in the block its exposure selects.
float MapAlphaScale(Effect::ParamData* const (&blocks)[Effect::PARAM_LevelCount], uint16_t handle, uint8_t exposure) {
    if (handle == Effect::kNoHandle || exposure >= Effect::PARAM_LevelCount || !blocks[exposure]) return 0.0f;
    const Texture* texture = nullptr;
    std::memcpy(&texture, Bytes(blocks[exposure]) + handle, sizeof texture);
    return texture ? texture->alphaScale : 0.0f;
}

// Whether `bytes` at `handle` lie in the renderable's own parameter block: a handle comes from
// asset data and is never trusted to fit.
bool Holds(const Renderable& r, uint16_t handle, size_t bytes) {
    if (handle == Effect::kNoHandle || !r.paramData || !r.geom || !r.geom->material || !r.geom->material->effect) return false;
    // The handle widens to size_t before the sum, so a large one cannot wrap: 16 bytes at 48 fit a
    // 64-byte block, at 52 they do not.
    return handle + bytes <= r.geom->material->effect->params[Effect::PARAM_Renderable].dataSize;
}

} // namespace

// The scene pointers are just dropped, with no notice to a scene that still holds the renderable,
// so it must be out of its scene first. A null g leaves the handles at kNoHandle, and the setters
// that use them then write nothing.
void Renderable::Create(Geometry* g, Effect::ParamData* params) {
    geom = g;
    paramData = params;
    activeTechIndex = 0;
    viewportVisibleMask = VISIBILITY_MASK_DEFAULT;
    scene = nullptr;
    sceneRef = nullptr;
    instRenderMode = nullptr;
    hackAlphaFade = 1.0f;
    hackVertLOD = 0;
    extraData = 0xFFFF;
    const Effect* effect = g ? g->effect : nullptr;
    colorMulHandle = effect ? effect->colorMulHandle : Effect::kNoHandle;
    outlineColorHandle = effect ? effect->outlineColorHandle : Effect::kNoHandle;
    textureBlendFactorHandle = effect ? effect->textureBlendFactorHandle : Effect::kNoHandle;
    textureBlendTextureHandle = effect ? effect->textureBlendTextureHandle : Effect::kNoHandle;
    textureBlendSpecularHandle = effect ? effect->textureBlendSpecularHandle : Effect::kNoHandle;
}

void Renderable::SetViewportVisibleMask(uint32_t mask) {
    viewportVisibleMask = static_cast<uint16_t>(mask);
    if (sceneRef) sceneRef->flags = (sceneRef->flags & ~RenderableSceneRef::kVisibleMaskBits) | viewportVisibleMask;
}

void Renderable::SetTextureBlendFactor(float v) {
    if (Holds(*this, textureBlendFactorHandle, sizeof v)) std::memcpy(Bytes(paramData) + textureBlendFactorHandle, &v, sizeof v);
}

void Renderable::SetColorMultiplier(const Math::Vector4& c) {
    SetEffectParam(colorMulHandle, c);
    // Runs even when the effect has no colour multiplier: the write above is then dropped, but the
    // mark still follows the alpha.
    SetAlphaFaded(c.data.w);
}

void Renderable::SetColorMulAlpha(float alpha) {
    SetEffectParamAlpha(colorMulHandle, alpha);
    SetAlphaFaded(alpha);
}

float Renderable::GetColorMulAlpha() const {
    // GetEffectParam answers zeros for a missing handle, which would read as fully transparent,
    // hence the test first.
    return Holds(*this, colorMulHandle, sizeof(Math::Vector4)) ? GetEffectParam(colorMulHandle).data.w : 1.0f;
}

void Renderable::GetAlphaMultiplier(float out[4], const float* alm, float scale) const {
    const bool fading = (sceneRef && (sceneRef->flags & RenderableSceneRef::kAlphaFaded)) || hackAlphaFade < 1.0f;
    if (fading) {
        out[0] = hackAlphaFade * scale;
        out[1] = out[2] = out[3] = 0.0f;
        return;
    }
    for (int i = 0; i < 3; ++i) out[i] = alm[i] * scale;
    out[3] = alm[3];
}

void Renderable::SetAlphaFaded(float alpha) {
    if (!sceneRef) return;
    if (alpha != 1.0f) sceneRef->flags |= RenderableSceneRef::kAlphaFaded;
    else sceneRef->flags &= ~RenderableSceneRef::kAlphaFaded;
}

// Scales the stored pair in place, so calls compound: (1, 1) with a diffuse scale of 0.5 and no
// light map becomes (0.5, 0), and a second call makes it (0.25, 0). The geometry must have a
// material, and that material an effect.
void Renderable::AdjustAlphaMultiplier() {
    const Material* material = geom->material;
    const Effect* effect = material->effect;
    float mul[2];
    if (!Holds(*this, effect->alphaMulHandle, sizeof mul)) return;
    // Indexed by exposure, so the order must match the PARAM_ level values.
    Effect::ParamData* const blocks[Effect::PARAM_LevelCount] = {material->paramData, geom->paramData, paramData};
    float diffuse = MapAlphaScale(blocks, effect->diffuseMapHandle, effect->diffuseMapExposure);
    if (diffuse == 0.0f && (geom->flags & Geometry::kFlagFullAlphaWithoutDiffuse)) diffuse = 1.0f;
    const float light = MapAlphaScale(blocks, effect->lightMapHandle, effect->lightMapExposure);
    unsigned char* at = Bytes(paramData) + effect->alphaMulHandle;
    std::memcpy(mul, at, sizeof mul);
    mul[0] *= diffuse;
    mul[1] *= light;
    std::memcpy(at, mul, sizeof mul);
}

void Renderable::SetViewAttrib(ViewAttrib attrib) {
    viewAttrib = attrib;
    if (sceneRef) sceneRef->SetSpaceFilter(viewAttrib.spaceFilter);
}

void Renderable::SetViewAttribSpaceFilter(int bits, int mask) {
    // Bits outside the mask are still set. From 0x0F, bits 0x01 and mask 0x03 give 0x0C | 0x01 =
    // 0x0D.
    SetViewAttrib(ViewAttrib{static_cast<uint8_t>((viewAttrib.spaceFilter & ~mask) | bits)});
}

void Renderable::SetEffectParam(uint16_t handle, const Math::Vector4& value) {
    if (Holds(*this, handle, sizeof value)) std::memcpy(Bytes(paramData) + handle, &value, sizeof value);
}

Math::Vector4 Renderable::GetEffectParam(uint16_t handle) const {
    Math::Vector4 value(0, 0, 0, 0);
    if (Holds(*this, handle, sizeof value)) std::memcpy(&value, reinterpret_cast<const unsigned char*>(paramData) + handle, sizeof value);
    return value;
}

void Renderable::SetEffectParamAlpha(uint16_t handle, float alpha) {
    // Reads all four floats to keep the first three; for a missing handle SetEffectParam drops the
    // result.
    Math::Vector4 value = GetEffectParam(handle);
    value.data.w = alpha;
    SetEffectParam(handle, value);
}

} // namespace Graphics
