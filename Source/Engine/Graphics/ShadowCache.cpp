/*
 * Refills receiver caches in one pass over the scene's renderables. FillCache resets the listed
 * caches, then offers each eligible renderable to each cache; static geometry is cast against its
 * collision tree, whose leaf callbacks append triangles or receivers and raise five surface
 * samples, while other receivers are taken whole. Once the pass is over, the samples give the
 * floor, and entries below it are dropped before receivers are linked. A cache's bounds, capsule
 * and bucketIndex must be set before the refill. Large caster groups may also tint a static
 * receiver permanently instead of redrawing it.
 */
#include "Source/Engine/Graphics/ShadowCache.h"

#include "Source/Engine/Graphics/Builder.h"
#include "Source/Engine/Graphics/ProjectShadowView.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Graphics/SkinGeometry.h"
#include "Source/Engine/Graphics/ShadowTriangle.h"
#include "Source/Engine/Math/CollKDTreeCollide.h"
#include "Source/Engine/Math/TriBoxOverlap.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace Graphics {

namespace {

// Lies below any real height, so the first surface found replaces it through std::max. A sample
// that finds nothing keeps it and sorts lowest in EndCacheRefill.
constexpr float kCacheNoSurface = -1e38f;
// Tested on a bucket's casterFlags, unlike the masks after it, which belong to a renderable's
// projectShadowFlags.
constexpr uint32_t kCacheLargeCaster = 0x80;
constexpr uint32_t kCacheTestCover = 0x100;
constexpr uint32_t kCacheExamined = 0x200;
constexpr uint32_t kCacheCovered = 0x400;
// Two bits; either one is enough to make a renderable a receiver.
constexpr uint32_t kCacheReceives = 0x30;

// Boxes that merely touch count as overlapping, and an inverted box overlaps nothing.
bool ShadowBoxesOverlap(const BroadBound& a, const BroadBound& b) {
    return a.lower.GetScalarX() <= b.upper.GetScalarX() && b.lower.GetScalarX() <= a.upper.GetScalarX() &&
           a.lower.GetScalarY() <= b.upper.GetScalarY() && b.lower.GetScalarY() <= a.upper.GetScalarY() &&
           a.lower.GetScalarZ() <= b.upper.GetScalarZ() && b.lower.GetScalarZ() <= a.upper.GetScalarZ();
}

// The box against the cube around the sphere.
bool ShadowBoxOverlapsSphere(const BroadBound& box, const Math::Vector4& s) {
    // The cube reaches beyond the sphere at its corners, so this may accept a box the sphere
    // misses but does not reject one it touches.
    const float r = s.data.w;
    const BroadBound cube{Math::Vector(s.data.x - r, s.data.y - r, s.data.z - r), Math::Vector(s.data.x + r, s.data.y + r, s.data.z + r)};
    return ShadowBoxesOverlap(box, cube);
}

// Start u inverted, lower at 1e38 and upper at -1e38, so that the first box replaces it entirely.
void GrowRefillUnion(BroadBound& u, const BroadBound& b) {
    u.lower = Math::Vector(std::min(u.lower.GetScalarX(), b.lower.GetScalarX()), std::min(u.lower.GetScalarY(), b.lower.GetScalarY()),
                           std::min(u.lower.GetScalarZ(), b.lower.GetScalarZ()));
    u.upper = Math::Vector(std::max(u.upper.GetScalarX(), b.upper.GetScalarX()), std::max(u.upper.GetScalarY(), b.upper.GetScalarY()),
                           std::max(u.upper.GetScalarZ(), b.upper.GetScalarZ()));
}

// w takes no part in the transform and passes through unchanged; CastInReceiverSpace uses it to
// carry the capsule radius.
Math::Vector4 CacheTransformPoint(const Math::Matrix43& m, float x, float y, float z, float w) {
    auto row = [&](int i) { return m.v[i].data.x * x + m.v[i].data.y * y + m.v[i].data.z * z + m.v[i].data.w; };
    return Math::Vector4(row(0), row(1), row(2), w);
}

// A radius has one value while a matrix may scale each axis differently. The largest scale keeps
// the capsule wide enough on each axis: scales 0.5, 1 and 0.25 leave a radius of 4 at 4.
float CacheLargestAxis(const Math::Matrix43& m) {
    const Math::Vector s = m.GetScale();
    return std::max({s.GetScalarX(), s.GetScalarY(), s.GetScalarZ()});
}

// The tree a receiver is cast against: its static geometry's, when it has triangles.
const Math::CollKDTree* ReceiverTreeOf(const Renderable3D& rend) {
    // Null tells the caller to skip the cast, be it for missing geometry, another geometry type,
    // no builder or an empty tree.
    if (!rend.geom || rend.geom->type != T_StaticGeometry) return nullptr;
    const StaticBuilder* b = static_cast<const StaticGeometry*>(rend.geom)->staticBuilder;
    return b && b->colltree.triangleCount != 0 ? &b->colltree : nullptr;
}

// Casts the column start -> end (world space, radius start.w) against rend's tree in its object space.
template <typename Leaf>
void CastInReceiverSpace(const Math::CollKDTree& tree, const Renderable3D& rend, const Math::Vector4& start, const Math::Vector& end,
                       Leaf& leaf, Renderable3D* leafRend) {
    // The capsule moves into object space so the tree can be walked as stored; the leaf callbacks
    // bring each triangle back with worldMat. The matrix must be invertible, as the hint promises.
    Math::Matrix43 inverse;
    Math::Invert(inverse, rend.xform->worldMat, Math::HINT_INVERTIBLE);
    const Math::Vector4 s = CacheTransformPoint(inverse, start.data.x, start.data.y, start.data.z, start.data.w * CacheLargestAxis(inverse));
    const Math::Vector4 e = CacheTransformPoint(inverse, end.GetScalarX(), end.GetScalarY(), end.GetScalarZ(), 0.0f);
    Math::CollKDTree_CollideCapsule(tree, s, e, Math::LineGradient(s, e), leaf, leafRend);
}

// Raises each of the five sample points' surface to the triangle's height where it lies under it.
void SampleCacheSurface(ShadowCache& c, const ShadowTriangle& t) {
    // The samples form a plus: the centre and points halfway to each side. A bound from x = 0 to 8
    // has a quarter of 2, so the samples along x lie at 2, 4 and 6.
    const float x = c.capsuleStart.data.x, z = c.capsuleStart.data.z;
    const float qx = c.boundQuarter.GetScalarX(), qz = c.boundQuarter.GetScalarZ();
    const float samples[ShadowCache::kSampleCount][2] = {{x, z}, {x + qx, z}, {x - qx, z}, {x, z + qz}, {x, z - qz}};
    for (int k = 0; k < ShadowCache::kSampleCount; ++k) {
        if (!t.Contains(samples[k][0], samples[k][1], false)) continue;
        const float h = t.HeightAt(samples[k][0], samples[k][1]);
        // Surfaces at or above the cast start are ignored, since the shadow begins below them.
        // Taking the maximum makes the result independent of the order in which triangles arrive.
        if (h < c.bound.upper.GetScalarY()) c.polyRayDepth[k] = std::max(c.polyRayDepth[k], h);
    }
}

// An upward triangle (at most 85 degrees from horizontal) touching the cast volume.
bool CacheReceives(const ShadowCache& c, const ShadowTriangle& t) {
    // The capsule's radius reaches the footprint's corners, so the cast also gathers triangles
    // beside the box; the overlap test drops those.
    return t.n.y >= ShadowTriangle::kLeastUpward && Math::TriBoxOverlap(c.boundCenter, c.boundHalf, t.Corner(0), t.Corner(1), t.Corner(2));
}

// Everything but the cache's owner, use and bucket starts over.
void BeginCacheRefill(ShadowCache& c) {
    for (Renderable3DLink& link : c.receiverLink) link.Clear();
    c.entCount = c.polyCount = c.entLast = 0;
    // LeafCapsule compares its renderable with receiver[entLast]. A pointer left from the last
    // refill could match while entCount is 0, and the receiver would never be counted.
    c.receiver[0] = nullptr;
    std::fill(std::begin(c.polyRayDepth), std::end(c.polyRayDepth), kCacheNoSurface);
    // Restarts the waiting count that ScheduleRefills raises for each cache it passes over.
    c.dirtyPriority = 0;
}

// Stores the floor, drops what lies below it and links the remaining receivers.
void EndCacheRefill(ShadowCache& c) {
    float s[ShadowCache::kSampleCount];
    std::copy(std::begin(c.polyRayDepth), std::end(c.polyRayDepth), s);
    // Ascending, so s[2] is the median and s[0] the lowest. Samples 2, 10, 10, 10, 10 give max(9,
    // 1.5) = 9, which drops the pit at 2; five samples of 10 give max(9, 9.5) = 9.5.
    std::sort(std::begin(s), std::end(s));
    // The floor follows the middle of the five samples, so a surface well below most of the
    // footprint (a pit, a lower storey) does not receive the shadow.
    float floor = std::max(s[2] - 1.0f, s[0] - 0.5f);
    // The stored floor is not clamped, as PlaceBucket and SetReceiveMatrix read it later. The
    // local copy is raised to the bound's bottom, then held at least 1 below the caster; the
    // second limit wins if they conflict.
    c.polyRayDepth[0] = floor;
    floor = std::min(std::max(floor, c.bound.lower.GetScalarY()), c.casterBound.lower.GetScalarY() - 1.0f);
    // Removal moves the last entry into the gap and leaves i where it is, so the moved entry is
    // tested too. The order of entries is not kept.
    for (int i = 0; i < c.polyCount;) {
        if (c.polyDepth[i] < floor) {
            --c.polyCount;
            c.poly[i] = c.poly[c.polyCount];
            c.polyDepth[i] = c.polyDepth[c.polyCount];
        } else {
            ++i;
        }
    }
    for (int i = 0; i < c.entCount;) {
        if (c.receiverDepth[i] < floor) {
            --c.entCount;
            c.receiver[i] = c.receiver[c.entCount];
            c.receiverDepth[i] = c.receiverDepth[c.entCount];
        } else {
            ++i;
        }
    }
    // Linking comes after the dropping, so a link matches the receiver at the same index, and
    // slots past entCount stay cleared from BeginCacheRefill.
    for (int i = 0; i < c.entCount; ++i) c.receiverLink[i].SetLink(c.receiver[i]);
}

// A receiver taken whole, at the top of its bound.
void AppendWholeReceiver(ShadowCache& c, Renderable3D* rend) {
    // A full cache ignores further receivers without any signal to the caller.
    if (c.entCount == ShadowCache::kMaxReceivers) return;
    c.receiver[c.entCount] = rend;
    // With the top of the bound as its depth, the receiver survives the floor test if any part of
    // its box reaches the floor.
    c.receiverDepth[c.entCount++] = rend->worldBound.upper.GetScalarY();
}

// The column rising from the receiver's top, as wide as twice its larger horizontal half size.
void BeginCoverTest(StaticReceiverRayCaster& ray, const Renderable3D& receiver, float castDepth) {
    ray.bound = receiver.worldBound;
    const BroadBound& bound = ray.bound;
    const float cx = 0.5f * (bound.lower.GetScalarX() + bound.upper.GetScalarX());
    const float cy = 0.5f * (bound.lower.GetScalarY() + bound.upper.GetScalarY());
    const float cz = 0.5f * (bound.lower.GetScalarZ() + bound.upper.GetScalarZ());
    ray.boundCenter = Math::Vector(cx, cy, cz);
    ray.boundHalf = Math::Vector(bound.upper.GetScalarX() - cx, bound.upper.GetScalarY() - cy, bound.upper.GetScalarZ() - cz);
    ray.hitFlags = 0;
    ray.minPolyDist = 1e38f;
    const float top = bound.upper.GetScalarY();
    // The corner samples must lie inside the column. Half sizes of 3 and 4 put them 5 from the
    // axis, well within the radius of 8.
    ray.capsuleStart = Math::Vector4(cx, top, cz, 2.0f * std::max(ray.boundHalf.GetScalarX(), ray.boundHalf.GetScalarZ()));
    ray.capsuleEnd = Math::Vector(cx, top + castDepth, cz);
}

// One bit for each of the five samples in StaticReceiverRayCaster::LeafCapsule.
constexpr uint32_t kCoverAllSamples = 0x1F;

// A static receiver lying wholly under a large caster is tinted with the shadow colour once, for
// good, and no longer receives projected shadows.
void TestStaticReceiverCover(Scene& scene, Renderable3D* rend, const ProjectShadowView::Bucket& b, float& best) {
    StaticReceiverRayCaster ray;
    BeginCoverTest(ray, *rend, b.shadowCastDepth);
    Util::PoolArray<RenderableSceneRef>& refs = scene.renderables;
    // The group's casters occupy a consecutive range of scene references; the end is clamped so
    // the range cannot run past the array.
    const uint32_t end = std::min<uint32_t>(b.tempRendIndex + b.tempCasterCount, static_cast<uint32_t>(refs.size));
    for (uint32_t i = b.tempRendIndex; i < end; ++i) {
        Renderable* r = refs[static_cast<int>(i)].rend;
        if (!r || r->type != T_Renderable3D) continue;
        auto* caster = static_cast<Renderable3D*>(r);
        // Casters without a triangle tree cover nothing, so a group made up of them never tints a
        // receiver.
        if (const Math::CollKDTree* tree = ReceiverTreeOf(*caster)) CastInReceiverSpace(*tree, *caster, ray.capsuleStart, ray.capsuleEnd, ray, caster);
    }
    // All five samples must be covered, though different casters may cover different ones. best is
    // shared by the groups tested for this receiver, so the lowest covering surface decides the
    // tint.
    if (ray.hitFlags != kCoverAllSamples || !(ray.minPolyDist < best)) return;
    best = ray.minPolyDist;
    const Math::Vector4& c = b.receiveColor;
    const float a = c.data.w;
    // Assigned rather than multiplied in, so a lower caster replaces an earlier tint. A colour
    // component of -0.5 with w = 0.6 gives a factor of 0.7.
    rend->postColorMul = Math::Vector4(1.0f + a * c.data.x, 1.0f + a * c.data.y, 1.0f + a * c.data.z, a);
    // FillCache consults this bit for large groups alone; smaller groups still cast on the
    // receiver.
    rend->projectShadowFlags |= kCacheCovered;
}

} // namespace

bool ShadowCache::LeafCapsule(const Math::CollKDTree::Triangle* first, Renderable3D* rend) {
    for (const Math::CollKDTree::Triangle* tri = first;; ++tri) {
        ShadowTriangle t;
        if (t.Prepare(*tri, &rend->xform->worldMat) && CacheReceives(*this, t)) {
            SampleCacheSurface(*this, t);
            // This is the height of the triangle's plane at the column's axis, even if the
            // triangle itself does not extend that far.
            const float h = t.HeightAt(capsuleStart.data.x, capsuleStart.data.z);
            // One renderable's cast finishes before the next begins, so comparing with the last
            // added receiver is enough to avoid duplicates over many leaves. Further triangles
            // just raise its depth.
            if (receiver[entLast] != rend) {
                if (entCount == kMaxReceivers) return false;
                entLast = entCount++;
                receiver[entLast] = rend;
                receiverDepth[entLast] = h;
            } else {
                receiverDepth[entLast] = std::max(receiverDepth[entLast], h);
            }
        }
        // Checked after the triangle is handled, because the triangle that ends the run still
        // belongs to it.
        if (!ShadowTriangle::RunContinues(*tri)) return true;
    }
}

bool ShadowCache::LeafBox(const Math::CollKDTree::Triangle* first, Renderable3D*) {
    for (const Math::CollKDTree::Triangle* tri = first;; ++tri) {
        ShadowTriangle t;
        // A null matrix leaves the vertices as stored; FillCache sends only identity renderables
        // here, whose trees are already in world space.
        if (t.Prepare(*tri, nullptr) && CacheReceives(*this, t)) {
            SampleCacheSurface(*this, t);
            // Sampling comes first, so the triangle that finds the list full still counts towards
            // the floor.
            if (polyCount == kMaxPolys) return false;
            poly[polyCount] = {t.v[0], t.v[1], t.v[2]};
            polyDepth[polyCount++] = t.HeightAt(capsuleStart.data.x, capsuleStart.data.z);
        }
        if (!ShadowTriangle::RunContinues(*tri)) return true;
    }
}

bool StaticReceiverRayCaster::LeafCapsule(const Math::CollKDTree::Triangle* first, Renderable3D* caster) {
    const float x = capsuleStart.data.x, z = capsuleStart.data.z;
    const float hx = boundHalf.GetScalarX(), hz = boundHalf.GetScalarZ();
    // The centre and the four corners of the receiver's bound, at its full half size, so that
    // coverage means the whole footprint.
    const float samples[5][2] = {{x, z}, {x + hx, z + hz}, {x - hx, z + hz}, {x + hx, z - hz}, {x - hx, z - hz}};
    // Once all bits are set, further triangles are not examined and no longer lower minPolyDist.
    for (const Math::CollKDTree::Triangle* tri = first; hitFlags != kCoverAllSamples; ++tri) {
        ShadowTriangle t;
        // The absolute value lets undersides of a caster cover as well as its tops; near-vertical
        // faces are left out.
        if (t.Prepare(*tri, &caster->xform->worldMat) && std::fabs(t.n.y) >= ShadowTriangle::kLeastUpward) {
            for (int k = 0; k < 5; ++k) {
                if (!t.Contains(samples[k][0], samples[k][1], t.n.y < 0.0f)) continue;
                const float h = t.HeightAt(samples[k][0], samples[k][1]);
                // A surface at or below the receiver's top does not lie over it and must not count
                // as cover.
                if (h <= bound.upper.GetScalarY()) continue;
                hitFlags |= 1u << k;
                if (k == 0) minPolyDist = std::min(minPolyDist, h);
            }
        }
        if (!ShadowTriangle::RunContinues(*tri)) break;
    }
    return true;
}

void ProjectShadowView::FillCache(CacheSort* list, unsigned count) {
    // The union lets one test reject a renderable for the whole list. With no caches it stays
    // inverted and nothing passes.
    BroadBound all{Math::Vector(1e38f, 1e38f, 1e38f), Math::Vector(-1e38f, -1e38f, -1e38f)};
    for (unsigned i = 0; i < count; ++i) {
        BeginCacheRefill(*list[i].cache);
        GrowRefillUnion(all, list[i].cache->bound);
    }
    // Gathers the visibility bits of the viewports now rendering; if none is, the mask is 0 and
    // each renderable is skipped.
    uint32_t mask = 0;
    for (uint32_t k = 0; k < casterViewportCount; ++k)
        if (casterViewportList[k]->rendering) mask |= casterViewportList[k]->visibleMask;

    const int refCount = parentScene ? parentScene->renderables.size : 0;
    for (int i = 0; i < refCount; ++i) {
        const RenderableSceneRef& ref = parentScene->renderables[i];
        const uint32_t f = ref.flags;
        if (!(f & RenderableSceneRef::kInitialised) || !(f & mask) || !(f & RenderableSceneRef::kDepthSorts)) continue;
        if (!ref.rend || ref.rend->type != T_Renderable3D || !ShadowBoxOverlapsSphere(all, ref.boundSphere)) continue;
        auto* rend = static_cast<Renderable3D*>(ref.rend);
        if (!(rend->projectShadowFlags & kCacheReceives) || !(rend->viewAttrib.spaceFilter & 1) || (f & RenderableSceneRef::kAlphaFaded)) continue;
        const bool ident = f & RenderableSceneRef::kIdentity;
        const Math::Vector4 sphere = ref.boundSphere;
        // Declared outside the cache loop so that large groups compete for the same receiver and
        // the lowest cover wins.
        float best = 1e38f;
        for (unsigned j = 0; j < count; ++j) {
            ShadowCache& c = *list[j].cache;
            assert(c.bucketIndex < bucketCount && "only caches given to a bucket are refilled");
            const Bucket& b = bucketList[c.bucketIndex];
            const bool large = b.casterFlags & kCacheLargeCaster;
            if (large) {
                // Large groups take receivers whole, and identity geometry is left out of that.
                if (ident) continue;
                if ((rend->projectShadowFlags & (kCacheTestCover | kCacheExamined)) == kCacheTestCover) TestStaticReceiverCover(*parentScene, rend, b, best);
                if (rend->projectShadowFlags & kCacheCovered) continue;
            }
            if (!ShadowBoxOverlapsSphere(c.bound, sphere) || !ShadowBoxesOverlap(c.bound, rend->worldBound) ||
                c.projectShadowCachePtr == rend->projectShadowCachePtr) {
                continue; // no group receives its own shadow
            }
            // Static geometry under a smaller group is cast triangle by triangle, and skipped if
            // it has no tree. Skinned geometry, and whatever a large group reaches, is appended
            // whole; other geometry under a smaller group is ignored.
            const bool isStatic = rend->geom && rend->geom->type == T_StaticGeometry;
            if (isStatic && !large) {
                const Math::CollKDTree* tree = ReceiverTreeOf(*rend);
                if (!tree) continue;
                // An identity tree can be queried with the world-space box directly and yields
                // triangles; a transformed one needs the capsule cast and yields the renderable.
                if (ident) Math::CollKDTree_CollideBox(*tree, c.bound.lower, c.bound.upper, c, rend);
                else CastInReceiverSpace(*tree, *rend, c.capsuleStart, c.capsuleEnd, c, rend);
            } else if (large || (rend->geom && rend->geom->type == T_SkinGeometry)) {
                AppendWholeReceiver(c, rend);
            }
        }
        // Set after the cache loop so that each large group in this call can test the receiver;
        // from then on the bit makes later calls skip the test.
        rend->projectShadowFlags |= kCacheExamined;
    }
    // The floor depends on samples from the whole pass, so no cache can be finished before the
    // last renderable is done.
    for (unsigned i = 0; i < count; ++i) EndCacheRefill(*list[i].cache);
}

} // namespace Graphics
