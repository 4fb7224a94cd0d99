#include "Source/Engine/Graphics/Renderable.h"

#include "Source/Engine/Graphics/Geometry.h"
#include "Source/Engine/Graphics/Material.h"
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

} // namespace

void Renderable::AdjustAlphaMultiplier() {
    const Material* material = geom->material;
    const Effect* effect = material->effect;
    if (effect->alphaMulHandle == Effect::kNoHandle) return;
    Effect::ParamData* const blocks[Effect::PARAM_LevelCount] = {material->paramData, geom->paramData, paramData};
    float diffuse = MapAlphaScale(blocks, effect->diffuseMapHandle, effect->diffuseMapExposure);
    if (diffuse == 0.0f && (geom->flags & Geometry::kFlagFullAlphaWithoutDiffuse)) diffuse = 1.0f;
    const float light = MapAlphaScale(blocks, effect->lightMapHandle, effect->lightMapExposure);
    float mul[2];
    unsigned char* at = Bytes(paramData) + effect->alphaMulHandle;
    std::memcpy(mul, at, sizeof mul);
    mul[0] *= diffuse;
    mul[1] *= light;
    std::memcpy(at, mul, sizeof mul);
}

namespace {

// Whether four floats at `handle` lie in the renderable's own parameter block.
bool HoldsVector4(const Renderable& r, uint16_t handle) {
    if (handle == Effect::kNoHandle || !r.paramData || !r.geom || !r.geom->material || !r.geom->material->effect) return false;
    return handle + sizeof(Math::Vector4) <= r.geom->material->effect->params[Effect::PARAM_Renderable].dataSize;
}

} // namespace

void Renderable::SetEffectParam(uint16_t handle, const Math::Vector4& value) {
    if (HoldsVector4(*this, handle)) std::memcpy(Bytes(paramData) + handle, &value, sizeof value);
}

Math::Vector4 Renderable::GetEffectParam(uint16_t handle) const {
    Math::Vector4 value(0, 0, 0, 0);
    if (HoldsVector4(*this, handle)) std::memcpy(&value, reinterpret_cast<const unsigned char*>(paramData) + handle, sizeof value);
    return value;
}

void Renderable::SetColorMulAlpha(float alpha) { SetEffectParamAlpha(colorMulHandle, alpha); }

void Renderable::SetEffectParamAlpha(uint16_t handle, float alpha) {
    Math::Vector4 value = GetEffectParam(handle);
    value.data.w = alpha;
    SetEffectParam(handle, value);
}

} // namespace Graphics
