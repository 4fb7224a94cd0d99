/*
 * Keeps a world-placed renderable's transform, bounds, fade distances and shadow flags, and copies
 * the bound sphere and lodData to its scene reference while it has one. Create points it at the
 * identity transform without computing worldBound, which SetTransform fills. The sphere depends on
 * both the transform and the camera-relative flags, so either setter recomputes it. Links from
 * things lying on the renderable form a circular list headed by its own links member.
 */
#include "Source/Engine/Graphics/Renderable3D.h"

#include "Source/Engine/Graphics/Effect.h"
#include "Source/Engine/Graphics/Material.h"
#include "Source/Engine/Graphics/RenderMode.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Graphics/Texture.h"
#include "Source/Engine/Math/Bounds.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Graphics {

// SetTransform recognises identity by this object's address, so another transform holding an
// identity matrix does not get the kIdentity mark.
Renderable3DTransform Renderable3DTransform::g_identity = {Math::_matIdentity, Math::Vector4(1.0f, 1.0f, 1.0f, 1.0f)};

namespace {

constexpr uint32_t kShadowCastBits = 0x7;
constexpr uint32_t kShadowReceiveBit = 0x10;

// lodData for an off distance o and a vertex-LOD distance v: fully opaque to o - 4, faded out by o
// and culled just before, coarser vertices beyond v; o = 0 never fades nor culls. An off distance
// below the fade length would fade in from nothing, so it is taken as just above it.
Math::Vector4 LodData(float o, float v) {
    if (o == 0.0f) return {0.0f, 1.0f, v * v, Renderable3D::kFar};
    // With o = 1 the near distance would be -3 and f = 9 - 1 = 8, a ramp that rises with distance;
    // o = 2 would make f zero.
    if (o < Renderable3D::kFadeLength) o = 4.1f;
    const float near = o - Renderable3D::kFadeLength;
    const float f = near * near - o * o;
    // The first two values form a line over squared distance. For o = 10, near = 6 and f = 36 -
    // 100 = -64, so they are -1/64 and 100/64: at distance 6 the line gives -36/64 + 100/64 = 1,
    // at 10 it gives 0. The last value is 100 - 0.125 = 99.875, also a squared distance.
    return {1.0f / f, -(o * o) / f, v * v, o * o + f / 512.0f};
}

float Component(const Math::Vector4& row, int axis) { return axis == 0 ? row.data.x : axis == 1 ? row.data.y : row.data.z; }

bool ReceivesProjectedShadows(const Material* material, const Effect& effect) {
    if (!material || effect.standardTechShaders[Effect::STD_TECH_ShadowReceive] == Effect::kNoShader ||
        !(material->materialFlags & Material::kFlagReceivesShadows)) return false;
    if (!material->renderMode) return true;
    const int layer = material->renderMode->spaceLayer;
    // A layer the material leaves unset receives too.
    return layer == SPACE_LAYER_OCCLUDE || layer == SPACE_LAYER_OPAQUE || layer == SPACE_LAYER_INVALID;
}

} // namespace

// Unlike the base Create this needs a geometry, though its effect may be null. Resetting links
// does not reach links that still lie on the renderable, so a reused one needs ClearLinks first.
void Renderable3D::Create(Geometry* g, Effect::ParamData* params, const uint8_t* lightSectorIndices) {
    Renderable::Create(g, params);
    cameraRelativeFlags = 0;
    lightState = {};
    lightState.lightSectorIndices = lightSectorIndices;
    lightState.lightSector = g->sectorLight;
    shadowCastDepth = 10.0f;
    lodData = LodData(g->offDist, g->vertLodDist);
    postColorMul = {1.0f, 1.0f, 1.0f, 0.0f};
    projectShadowCast = nullptr;
    projectShadowReceive = nullptr;
    projectShadowCache = 0xFFFFFFFF;
    projectShadowCachePtr = &projectShadowCache;
    simpleShadowCachePtr = nullptr;
    parentInstance = nullptr;
    links = {};
    projectShadowFlags = 0;
    if (g->effect) {
        if (g->effect->standardTechShaders[Effect::STD_TECH_ShadowCast] != Effect::kNoShader) projectShadowFlags = kShadowCastBits;
        if (ReceivesProjectedShadows(g->material, *g->effect)) projectShadowFlags |= kShadowReceiveBit;
    }
    shadowColor = {0.0f, 0.0f, 0.0f, 1.0f};
    shadowCastStartDepth = 1.0f;
    shadowMinBlur = shadowMaxBlur = 256;
    xform = &Renderable3DTransform::g_identity;
}

Math::Vector4 Renderable3D::WorldBoundSphere() const {
    const Math::Vector4& s = geom->boundSphere;
    if (geom->degenerateBound) return s;
    const Math::Vector4* m = xform->worldMat.v;
    Math::Vector4 world;
    world.data.x = m[0].data.x * s.data.x + m[0].data.y * s.data.y + m[0].data.z * s.data.z + m[0].data.w;
    world.data.y = m[1].data.x * s.data.x + m[1].data.y * s.data.y + m[1].data.z * s.data.z + m[1].data.w;
    world.data.z = m[2].data.x * s.data.x + m[2].data.y * s.data.y + m[2].data.z * s.data.z + m[2].data.w;
    // The largest axis length scales the radius, so the sphere still covers a stretched object:
    // axes of 1, 2 and 3 turn a radius of 2 into 6.
    world.data.w = cameraRelativeFlags != 0 ? kFar : s.data.w * xform->recipScale.data.w;
    return world;
}

// The pointer is kept, not a copy, so the transform must outlive its use here, and a later change
// to its matrix needs another call to refresh the bounds. Without computeScale, recipScale must
// already match the matrix.
void Renderable3D::SetTransform(Renderable3DTransform* transform, bool computeScale) {
    if (computeScale) {
        float c[3];
        for (int axis = 0; axis < 3; ++axis) {
            float sum = 0.0f;
            for (int row = 0; row < 3; ++row) {
                const float e = Component(transform->worldMat.v[row], axis);
                sum += e * e;
            }
            // The sums are squared lengths: a column (0, 2, 0) gives 4 and a reciprocal of 0.5.
            // The floor keeps a flattened axis from dividing by zero and caps its reciprocal at
            // about 1e12.
            c[axis] = std::max(sum, 1e-24f);
        }
        transform->recipScale = {1.0f / std::sqrt(c[0]), 1.0f / std::sqrt(c[1]), 1.0f / std::sqrt(c[2]), std::sqrt(std::max({c[0], c[1], c[2]}))};
    }
    // Set before the sphere is computed, since WorldBoundSphere reads through xform.
    xform = transform;
    if (sceneRef) {
        sceneRef->boundSphere = WorldBoundSphere();
        if (transform == &Renderable3DTransform::g_identity) sceneRef->flags |= RenderableSceneRef::kIdentity;
        else sceneRef->flags &= ~RenderableSceneRef::kIdentity;
    }
    if (geom->degenerateBound) {
        worldBound = geom->bbound;
    } else {
        Math::ConvertOBBToAABB(worldBound.lower, worldBound.upper, geom->bbound.lower, geom->bbound.upper, transform->worldMat);
    }
}

void Renderable3D::SetLOD(float offDist, float vertLodDist) {
    lodData = LodData(offDist, vertLodDist);
    if (sceneRef) sceneRef->lodData = lodData;
}

void Renderable3D::SetCameraRelative(int flags) {
    cameraRelativeFlags = flags;
    if (sceneRef) sceneRef->boundSphere = WorldBoundSphere();
}

void Renderable3DLink::SetLink(Renderable3D* r) {
    Clear();
    if (!r) return;
    Renderable3DLink& head = r->links;
    if (!head.rendNext) head.rendNext = head.rendPrev = &head;
    rend = r;
    rendPrev = head.rendPrev;
    rendNext = &head;
    // Must precede the next line: head.rendPrev is still the old tail here.
    head.rendPrev->rendNext = this;
    head.rendPrev = this;
}

void Renderable3DLink::Clear() {
    if (rendNext) {
        rendPrev->rendNext = rendNext;
        rendNext->rendPrev = rendPrev;
    }
    *this = {};
}

void Renderable3D::ClearLinks() {
    Renderable3DLink* link = links.rendNext;
    while (link && link != &links) {
        // Saved first, since clearing the link wipes its rendNext.
        Renderable3DLink* next = link->rendNext;
        *link = {};
        link = next;
    }
    links = {};
}

// A geometry's or material's block is not the renderable's own, so a texture bound there shows on
// everything else drawn with that block.
void BindDiffuseMapTexture(Renderable3D& rend, Texture* texture) {
    const Geometry* geom = rend.geom;
    const Effect* fx = geom ? geom->effect : nullptr;
    if (!fx || fx->diffuseMapHandle == Effect::kNoHandle) return;
    Effect::ParamData* block = nullptr;
    switch (fx->diffuseMapExposure) {
    case Effect::PARAM_Renderable: block = rend.paramData; break;
    case Effect::PARAM_Geometry: block = geom->paramData; break;
    default: block = geom->material ? geom->material->paramData : nullptr; break;
    }
    const Effect::ParamTable& table = fx->GetParamFormatTable(fx->diffuseMapExposure);
    if (!block || fx->diffuseMapHandle + sizeof(Sampler) > static_cast<size_t>(table.dataSize)) return;
    unsigned char* at = reinterpret_cast<unsigned char*>(block) + fx->diffuseMapHandle;
    Sampler sampler{};
    std::memcpy(&sampler, at, sizeof sampler);
    sampler.SetTexture(texture);
    std::memcpy(at, &sampler, sizeof sampler);
}

} // namespace Graphics
