// Gathering a space's render entries: the depot space culls each reference against the viewport's
// frustum and distances, lights it and queues its dynamic geometry once a frame, picks its material's
// passes for its light count and transparency and keys each pass into the frame's bucket order.
#include "Source/Engine/Graphics/Space.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Graphics/Effect.h"
#include "Source/Engine/Graphics/Geometry.h"
#include "Source/Engine/Graphics/Material.h"
#include "Source/Engine/Graphics/MaterialDepot.h"
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Graphics/LightArrays.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Graphics/Viewport.h"
#include "Source/Engine/Math/Scalar.h"

#include <cassert>
#include <cstring>

namespace Graphics {

namespace {

using Ref = RenderableSceneRef;

// Depth sort methods of a pass, as masked by the reference's depth-sort bits.
constexpr uint32_t kSortNearToFar = 1;
constexpr uint32_t kSortFarToNear = 2;
constexpr uint32_t kSortWorldZ = 3;

// The camera's place and viewing axis, for the distance sort value.
struct CameraAxis {
    float px, py, pz;
    float ax, ay, az;
};

CameraAxis AxisOf(const Viewport& viewport) {
    const Math::Matrix43& m = viewport.cameraMat;
    return {m.v[0].data.w, m.v[1].data.w, m.v[2].data.w, m.v[0].data.z, m.v[1].data.z, m.v[2].data.z};
}

// Distance from the camera with the material's bias: in front (z >= 0) the squared biased distance,
// behind a small negative value so that such objects come first (near to far) or last (far to near).
float DistanceSortValue(const CameraAxis& cam, const Math::Vector4& sphere, float bias, uint32_t method) {
    const float dx = sphere.data.x - cam.px, dy = sphere.data.y - cam.py, dz = sphere.data.z - cam.pz;
    const float lengthSqr = dx * dx + dy * dy + dz * dz;
    const float length = lengthSqr * Math::rsqrt(lengthSqr);
    const float z = dx * cam.ax + dy * cam.ay + dz * cam.az;
    float k;
    if (z >= 0.0f) {
        k = (length + bias) * (length + bias);
    } else {
        const float s = 0.01f * length - bias;
        k = -s * (s < 0.0f ? -s : s);
    }
    return method == kSortNearToFar ? -k : k;
}

// Culls against the frustum, and with level of detail on also by distance; sets the fade and the
// vertex level of detail of a reference that is drawn.
bool Culled(const Viewport& viewport, const Ref& ref, float& alphaFade, uint8_t& vertLOD) {
    alphaFade = 1.0f;
    vertLOD = 0;
    if (!viewport.isLodEnabled) return viewport.frust.Cull(ref.boundSphere);
    int lowLod = 0;
    if (viewport.frust.CullLOD(ref.boundSphere, ref.lodData, alphaFade, lowLod)) return true;
    vertLOD = static_cast<uint8_t>(lowLod);
    return false;
}

// Light state once a frame; the light-count class (count halved) goes into bits 22..23.
uint32_t RefreshLights(Ref& ref, uint32_t flags) {
    if ((flags & Ref::kLit) == 0 || (flags & Space::kLightRefreshed) != 0) return flags;
    assert(ref.rend->type == T_Renderable3D); // only 3-D renderables are lit
    auto* rend = static_cast<Renderable3D*>(ref.rend);
    g_viewportLights.RefreshLightState(rend->lightState, ref.boundSphere);
    const uint32_t lightClass = static_cast<uint32_t>(rend->lightState.pointSpotCount & 6) << (Space::kLightClassShift - 1);
    return (flags & ~Space::kLightClassBits) | Space::kLightRefreshed | lightClass;
}

// Dynamic geometry is queued for building by the first batch that sees it.
uint32_t QueueBuild(Ref& ref, uint32_t flags, Util::PoolArray<Renderable*>& dynamicRenderables) {
    if ((flags & Ref::kDynamic) == 0 || (flags & Space::kBuildQueued) != 0) return flags;
    Space::AppendDynamic(dynamicRenderables, ref.rend);
    return flags | Space::kBuildQueued;
}

float SortValue(const Ref& ref, uint32_t method, const CameraAxis& cam) {
    if (method == kSortWorldZ) {
        const auto* rend = static_cast<const Renderable3D*>(ref.rend);
        return rend->xform ? rend->xform->worldMat.v[2].data.w : 0.0f;
    }
    const Material* material = ref.rend->geom ? ref.rend->geom->material : nullptr;
    return DistanceSortValue(cam, ref.boundSphere, material ? material->depthBias : 0.0f, method);
}

void AppendPasses(Util::PoolArray<Space::RenderEntry>& entries, const Ref& ref, uint32_t flags, float alphaFade, uint8_t vertLOD,
                  const CameraAxis& cam) {
    // A reference the depot has not given its tables yet has nothing to draw.
    if (!ref.lodFeat || !ref.passes) return;
    int alpha = 1;
    if (alphaFade >= 1.0f) {
        alphaFade = 1.0f;
        alpha = (flags & Ref::kAlphaFaded) != 0 ? 1 : 0;
    }
    const EffectLodFeatureLookup::Entry& e = ref.lodFeat->data[0][(flags & Space::kLightClassBits) >> Space::kLightClassShift][alpha];
    const int skip = e.hasDepthFirst & ~e.requireDepthFirst & 0xFF;
    const int count = e.count - skip;
    const uint32_t depthSorts = (flags & Ref::kDepthSorts) >> 20;
    for (int i = 0; i < count; ++i) {
        const PassInfo& pass = ref.passes[e.offset + skip + i];
        const uint32_t method = pass.sortMethod & depthSorts;
        const uint32_t depthKey = method != 0 ? Space::DepthKey(SortValue(ref, method, cam)) : 0;
        Space::AppendEntry(entries, {Space::BucketKey(pass.bucket, depthKey, pass.passIndex), ref.rend, pass.shaderRefKey, alphaFade, vertLOD});
    }
}

} // namespace

uint32_t Space::DepthKey(float k) {
    uint32_t bits;
    std::memcpy(&bits, &k, sizeof(bits));
    return k >= 0.0f ? bits ^ 0x7FFFFFFFu : bits;
}

uint64_t Space::BucketKey(uint16_t bucket, uint32_t depthKey, uint8_t passIndex) {
    return uint64_t{bucket} << kBucketShift | uint64_t{depthKey} << kDepthKeyShift | passIndex;
}

void Space::GetBatches(Viewport*, Util::PoolArray<RenderEntry>&, Util::PoolArray<Renderable*>&, RenderableSceneRef*, int, uint16_t, uint32_t) {}

bool Space::AppendEntry(Util::PoolArray<RenderEntry>& entries, const RenderEntry& entry) {
    if (entries.size >= entries.poolSize) {
        OSReport("Space: no room for another render entry this frame (%d); it is not drawn\n", entries.poolSize);
        return false;
    }
    entries.PushBack(entry);
    return true;
}

bool Space::AppendDynamic(Util::PoolArray<Renderable*>& dynamicRenderables, Renderable* rend) {
    if (dynamicRenderables.size >= dynamicRenderables.poolSize) {
        OSReport("Space: no room for another built renderable this frame (%d); it is not built\n", dynamicRenderables.poolSize);
        return false;
    }
    dynamicRenderables.PushBack(rend);
    return true;
}

void MaterialDepotSpace::GetBatches(Viewport* viewport, Util::PoolArray<RenderEntry>& entries, Util::PoolArray<Renderable*>& dynamicRenderables,
                                    RenderableSceneRef* refs, int refCount, uint16_t visibleMask, uint32_t clearMask) {
    if (refCount <= 0) return;
    // Only the filter's three bits: higher ones would match the flags stored above them.
    const uint32_t filter = (static_cast<uint32_t>(spaceFilter) << Ref::kSpaceFilterShift) & Ref::kSpaceFilterMask;
    const CameraAxis cam = AxisOf(*viewport);
    for (int i = 0; i < refCount; ++i) {
        Ref& ref = refs[i];
        uint32_t flags = ref.flags;
        float alphaFade;
        uint8_t vertLOD;
        if ((flags & filter) == 0 || (flags & visibleMask) == 0 || Culled(*viewport, ref, alphaFade, vertLOD)) {
            ref.flags = flags & clearMask;
            continue;
        }
        flags = RefreshLights(ref, flags);
        flags = QueueBuild(ref, flags, dynamicRenderables);
        ref.flags = flags & clearMask;
        AppendPasses(entries, ref, flags, alphaFade, vertLOD, cam);
    }
    if (MaterialDepot::g_instance) MaterialDepot::g_instance->AddSpecialRefs(entries);
}

} // namespace Graphics
