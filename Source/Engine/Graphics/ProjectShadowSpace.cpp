// The projected-shadow view's batch: which renderables cast a projected shadow this frame (seen by a
// rendering caster viewport, shadow and all, and fully faded in), one bucket per caster group, the
// receiver caches refilled, and one entry per caster drawn with its effect's shadow-casting shader.
// Renderables that cast blobs instead, or that found no bucket, hand over to the blob shadows.
#include "Source/Engine/Graphics/ProjectShadowView.h"

#include "Platform/Console/Memory/EngineAddress.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Graphics/ShadowCasterSelection.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/Util/PoolArray.h"

#include <algorithm>
#include <cmath>

namespace Graphics {

namespace {

using Ref = RenderableSceneRef;

// Bits of a scene reference's flags and of a renderable's projectShadowFlags the selection reads.
constexpr uint32_t kShadowCaster = VISIBILITY_MASK_SHADOW;
constexpr uint32_t kMayCast = 0x00F;
constexpr uint32_t kLargeCaster = 0x080;
constexpr uint32_t kBlobInstead = 0x800;
constexpr uint32_t kBlobIfNoBucket = 0x1000;
constexpr uint32_t kBuildBits = Ref::kDynamic | Space::kBuildQueued;
// A blob's claim on the frame's line casts when its caster has just lost its projected shadow.
constexpr uint32_t kLostShadowPriority = 25;
constexpr float kFar = 1e38f;

struct CasterViewport {
    Math::Vector campos;
    uint16_t visibleMask;
    const FrustumPlanes* frust;
    bool lod;
};

float DistanceSqr(float ax, float ay, float az, float bx, float by, float bz) {
    return (ax - bx) * (ax - bx) + (ay - by) * (ay - by) + (az - bz) * (az - bz);
}

// The nearest squared distance from a viewport that sees the renderable's cast column (its sphere and
// the cast depth below it) fully faded in; kFar when none does. seen gets a bit per such viewport.
float NearestSight(const Ref& ref, float castDepth, uint32_t flags, const CasterViewport* vps, int vpCount, uint32_t& seen) {
    const Math::Vector4::Components& s = ref.boundSphere.data;
    const float cx = s.x, cy = s.y - 0.5f * s.w - 0.5f * castDepth, cz = s.z;
    const float hx = s.w, hy = 0.5f * s.w + 0.5f * castDepth, hz = s.w;
    float best = kFar;
    seen = 0;
    for (int k = 0; k < vpCount; ++k) {
        const CasterViewport& vp = vps[k];
        if ((vp.visibleMask & flags) == 0) continue;
        bool outside = false;
        for (const Math::Vector4& plane : vp.frust->planes) {
            const Math::Vector4::Components& n = plane.data;
            const float reach = std::fabs(n.x * hx) + std::fabs(n.y * hy) + std::fabs(n.z * hz);
            if (n.x * cx + n.y * cy + n.z * cz < n.w - reach) {
                outside = true;
                break;
            }
        }
        if (outside) continue;
        float fade = 1.0f;
        if (vp.lod) {
            const Math::Vector4::Components& cam = vp.frust->campos.data;
            fade = ref.lodData.data.x * DistanceSqr(cam.x, cam.y, cam.z, s.x, s.y, s.z) + ref.lodData.data.y;
        }
        if (fade < 1.0f) continue;
        seen |= 1u << k;
        best = std::min(best, DistanceSqr(vp.campos.GetScalarX(), vp.campos.GetScalarY(), vp.campos.GetScalarZ(), cx, cy, cz));
    }
    return best;
}

ShadowSimpleCache* BlobOf(const Renderable3D& rend) { return static_cast<ShadowSimpleCache*>(rend.simpleShadowCachePtr); }

// How many candidates the thread's arena has room for, at most `wanted`.
int CandidateRoom(int wanted) {
    Memory::StaticStackAllocator* arena = Memory::GetThreadStackAllocator();
    if (!arena || !arena->Mark()) return 0;
    const auto room = static_cast<size_t>(arena->BufferEnd() - arena->Mark());
    const size_t fit = room > 16 ? (room - 16) / sizeof(CasterSort) : 0;
    return static_cast<int>(std::min(fit, static_cast<size_t>(wanted)));
}

// The candidates seen by a caster viewport, each group's cache word set aside; blob casters go on the
// blob list.
void GatherCandidates(ProjectShadowView& view, Util::PoolArray<CasterSort>& casters, RenderableSceneRef* refs, int count,
                      uint32_t keepMask, const CasterViewport* vps, int vpCount, uint32_t unionMask) {
    bool full = false;
    for (int i = 0; i < count; ++i) {
        Ref& ref = refs[i];
        uint32_t& flags = ref.flags;
        auto* rend = static_cast<Renderable3D*>(ref.rend);
        if ((flags & kShadowCaster) == 0 || (flags & unionMask) == 0 || (flags & Ref::kDepthSorts) == 0 || !rend ||
            rend->type != T_Renderable3D || !rend->projectShadowCachePtr) {
            flags &= keepMask;
            continue;
        }
        uint32_t seen = 0;
        const float best = NearestSight(ref, rend->shadowCastDepth, flags, vps, vpCount, seen);
        if (seen == 0 || (rend->projectShadowFlags & kMayCast) == 0) {
            flags &= keepMask;
            continue;
        }
        if (rend->projectShadowFlags & kBlobInstead) {
            flags &= keepMask;
            if (BlobOf(*rend)) view.mySimpleShadows.AddToFrameList(BlobOf(*rend), rend);
            continue;
        }
        if (casters.size == casters.poolSize) {
            if (!full) OSReport("ProjectShadowSpace: no room for more than %d shadow casters this frame\n", casters.poolSize);
            full = true;
            flags &= keepMask;
            continue;
        }
        rend->projectShadowCast = nullptr;
        casters.PushBack({best, (rend->projectShadowFlags & kLargeCaster) != 0, (rend->projectShadowFlags & kBlobIfNoBucket) != 0, i,
                          *rend->projectShadowCachePtr, rend->projectShadowCachePtr, rend->shadowMaxBlur});
        *rend->projectShadowCachePtr = ProjectShadowView::kNoCache;
    }
}

// Casters left without a bucket cast a blob if they may; one that held its cache until now gets its
// blob placed soon.
void HandOverToBlobs(ProjectShadowView& view, const CasterSort* rejected, int count, RenderableSceneRef* refs, uint32_t keepMask) {
    for (int i = 0; i < count; ++i) {
        const CasterSort& c = rejected[i];
        Ref& ref = refs[c.rendIndex];
        auto* rend = static_cast<Renderable3D*>(ref.rend);
        ShadowSimpleCache* blob = BlobOf(*rend);
        if (c.simpleIfNeeded && blob) {
            view.mySimpleShadows.AddToFrameList(blob, rend);
            if (c.cacheIdx < ProjectShadowView::kCacheCount && view.caches[c.cacheIdx].projectShadowCachePtr == c.projectShadowCachePtr)
                blob->collPriority += kLostShadowPriority;
        }
        ref.flags &= keepMask;
    }
}

// One entry per caster of a placed bucket, drawn with its effect's shadow-casting shader.
void AppendCasterEntries(ProjectShadowView& view, const CasterSort* accepted, int count, Util::PoolArray<Space::RenderEntry>& entries,
                         Util::PoolArray<Renderable*>& dynamicRenderables, RenderableSceneRef* refs, uint32_t keepMask) {
    for (int i = 0; i < count; ++i) {
        Ref& ref = refs[accepted[i].rendIndex];
        auto* rend = static_cast<Renderable3D*>(ref.rend);
        const auto* bucket = static_cast<const ProjectShadowView::Bucket*>(rend->projectShadowCast);
        Geometry* g = rend->geom;
        const Effect* e = g ? g->effect : nullptr;
        const uint8_t shader = e ? e->standardTechShaders[Effect::STD_TECH_ShadowCast] : Effect::kNoShader;
        bool draws = bucket && bucket->cacheIndex != ProjectShadowView::kNoCache;
        if (draws && (shader == Effect::kNoShader || static_cast<int>(shader) >= e->shaderListSize)) {
            OSReport("ProjectShadowSpace: a shadow caster's effect has no shadow_cast shader; it casts nothing\n");
            draws = false;
        }
        if (!draws) {
            rend->projectShadowCast = nullptr;
            ref.flags &= keepMask;
            continue;
        }
        if ((ref.flags & kBuildBits) == Ref::kDynamic) {
            ref.flags |= Space::kBuildQueued;
            Space::AppendDynamic(dynamicRenderables, rend);
        }
        ref.flags &= keepMask;
        const uint32_t k = e->shaderList[shader].shaderRefKey;
        // The geometry's engine address, not its host one: the low half of a host address orders
        // two geometries differently when the arenas straddle a 4 GiB line, which moves with the host.
        const uint32_t identity = Console::RegionContains(g) ? Console::EngineAddressOf(g) : static_cast<uint32_t>(reinterpret_cast<uintptr_t>(g));
        if (Space::AppendEntry(entries, {uint64_t{k & ~0xFFu} << 32 | identity, rend, k, 1.0f, 0})) ++view.castersDrawn;
    }
}

void SelectAndPlace(ProjectShadowView& view, Util::PoolArray<Space::RenderEntry>& entries, Util::PoolArray<Renderable*>& dynamicRenderables,
                    RenderableSceneRef* refs, int count, uint32_t keepMask, const CasterViewport* vps, int vpCount, uint32_t unionMask) {
    Util::StackPoolArray<CasterSort> casters(CandidateRoom(count));
    GatherCandidates(view, casters, refs, count, keepMask, vps, vpCount, unionMask);
    if (casters.size == 0) return;
    ShareLowestCacheIndex(casters.pool, casters.size);
    SortCasters(casters.pool, casters.size, CasterSortCmp);
    const int accepted = CountAcceptedCasters(casters.pool, casters.size, view.bucketCount);
    HandOverToBlobs(view, casters.pool + accepted, casters.size - accepted, refs, keepMask);

    SortCasters(casters.pool, accepted, CasterPixelSortCmp);
    const uint32_t open = FillBuckets(view, casters.pool, accepted, refs);
    AssignCaches(view, casters.pool, accepted, open, refs);
    const uint32_t served = std::min<uint32_t>(open, ProjectShadowView::kCacheCount);
    CacheSort refill[ProjectShadowView::kCacheCount];
    int refillCount = 0;
    for (uint32_t b = 0; b < served; ++b) {
        ProjectShadowView::Bucket& bucket = view.bucketList[b];
        if (bucket.cacheIndex == ProjectShadowView::kNoCache) continue;
        PlaceBucket(bucket, view.caches[bucket.cacheIndex], view.renderTargetSize);
        refill[refillCount++].cache = &view.caches[bucket.cacheIndex];
    }
    AppendCasterEntries(view, casters.pool, accepted, entries, dynamicRenderables, refs, keepMask);

    view.FillCache(refill, ScheduleRefills(refill, refillCount, g_shadowCachesPerFrame));
    for (uint32_t b = 0; b < served; ++b) {
        ProjectShadowView::Bucket& bucket = view.bucketList[b];
        if (bucket.cacheIndex != ProjectShadowView::kNoCache) SetReceiveMatrix(bucket, view.caches[bucket.cacheIndex]);
    }
}

} // namespace

void ProjectShadowSpace::GetBatches(Viewport*, Util::PoolArray<RenderEntry>& entries, Util::PoolArray<Renderable*>& dynamicRenderables,
                                    RenderableSceneRef* refs, int count, uint16_t, uint32_t keepMask) {
    ProjectShadowView& view = *parent;
    SimpleShadow& blobs = view.mySimpleShadows;
    // Nothing of an earlier frame is drawn again: not its blobs, not the caches its buckets used.
    view.ForgetFrame();
    for (ShadowCache& c : view.caches) c.inUse = 0;
    if (count <= 0) return;

    CasterViewport vps[ProjectShadowView::kMaxCasterViewports];
    int vpCount = 0;
    uint32_t unionMask = 0;
    for (uint32_t i = 0; i < view.casterViewportCount; ++i) {
        const Viewport* vp = view.casterViewportList[i];
        if (!vp->GetRendering()) continue;
        vps[vpCount++] = {vp->cameraMat.GetPos(), vp->GetVisibleMask(), &vp->GetFrustumPlanes(), vp->GetLodEnabled()};
        unionMask |= vp->GetVisibleMask();
    }

    SelectAndPlace(view, entries, dynamicRenderables, refs, count, keepMask, vps, vpCount, unionMask);
    blobs.UpdateFrame(view.parentScene, unionMask);
}

} // namespace Graphics
