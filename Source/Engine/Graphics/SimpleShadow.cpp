// The blob shadows of a frame: which caches are updated, which two get a real line cast, where each
// blob lies on the ground and which are drawn.
#include "Source/Engine/Graphics/ShadowSimpleCache.h"

#include "Source/Engine/Graphics/BlobMath.h"
#include "Source/Engine/Graphics/ShadowTriangle.h"
#include "Source/Engine/Math/Scalar.h"

#include <cassert>
#include <cmath>

namespace Graphics {

namespace {

// The quad floats this far above the ground.
constexpr float kCornerLift = 0.02f;
// Claim added per frame without a cast: moved, standing on a movable renderable, otherwise; and
// the extra for having left the cached triangle.
constexpr uint32_t kPriorityMoved = 6, kPriorityOnMovable = 3, kPriorityStill = 2, kPriorityOffTriangle = 5;
// Smallest normal height a slope is divided by; below it the quotient would grow without bound.
constexpr float kSlopeLeastNormalY = 1e-5f;

} // namespace

void SimpleShadow::ClearCollisionQueue() {
    for (ShadowSimpleCollisionQueue& slot : sCollQueue) slot = {};
}

// Links a cache into the list at most once per frame. The last cache in the list holds null as its
// next, so being off the list needs a mark of its own. When several casters share a cache, the
// first one added keeps it.
void SimpleShadow::AddToFrameList(ShadowSimpleCache* cache, Renderable3D* caster) {
    if (cache->frameListNext != ShadowSimpleCache::OffFrameList()) return;
    cache->frameListNext = frameList;
    cache->firstRenderable = caster;
    frameList = cache;
}

void SimpleShadow::QueueDraw(ShadowSimpleCache* cache) {
    // Blobs past the end of the queue are dropped.
    if (nextDrawIdx < kMaxDrawn) sDrawQueue[nextDrawIdx++] = cache;
}

void SimpleShadow::UpdateFrame(Scene* scene, unsigned mask) {
    while (frameList) {
        ShadowSimpleCache* c = frameList;
        frameList = c->frameListNext;
        c->frameListNext = ShadowSimpleCache::OffFrameList();
        UpdateSimpleShadow(c->firstRenderable, scene, mask);
    }
    // Runs after the whole list, because only then are the highest claims known. SceneCollide
    // resets the claim to zero, so a cache that got its cast starts again from the bottom.
    for (ShadowSimpleCollisionQueue& slot : sCollQueue) {
        if (!slot.cache) continue;
        SceneCollide(slot.castRend, scene, mask);
        if (CalcCorners(slot.cache, &slot.castRend->xform->worldMat)) QueueDraw(slot.cache);
        slot = {};
    }
}

// A caster leaves this call in one of three ways: cast at once when flagged, waiting in a slot for
// a cast later in the frame, or drawn from the ground it already knows.
void SimpleShadow::UpdateSimpleShadow(Renderable3D* caster, Scene* scene, unsigned mask) {
    ShadowSimpleCache* c = BlobMath::CacheOf(caster);
    assert(c && c->castOnPtr);
    const Math::Matrix43& world = caster->xform->worldMat;
    if (c->flags & ShadowSimpleCache::kFlagCastNext) {
        c->flags &= static_cast<uint16_t>(~ShadowSimpleCache::kFlagCastNext);
        // Drops the held triangle, so that NudgeIt has none to follow if the cast finds no ground.
        c->poly.vert[0].x() = ShadowSimpleCache::kNever;
        SceneCollide(caster, scene, mask);
        if (CalcCorners(c, &world)) QueueDraw(c);
        return;
    }
    if (!c->castOnPtr->rend) c->castOnEnt = 0;

    const Math::Vector centre = BlobMath::Centre(caster->worldBound);
    const bool tolerant = (c->flags & ShadowSimpleCache::kFlagTolerance) != 0;
    bool moved;
    if (tolerant) {
        // The length is held against the squared tolerance, as the blob's tuning expects.
        const float dx = c->boundCenter.GetScalarX() - centre.GetScalarX();
        const float dy = c->boundCenter.GetScalarY() - centre.GetScalarY();
        moved = std::sqrt(dx * dx + dy * dy) > c->tol_movement * c->tol_movement;
    } else {
        moved = c->boundCenter.GetScalarX() != centre.GetScalarX() || c->boundCenter.GetScalarZ() != centre.GetScalarZ();
    }
    c->boundCenter = centre;

    if ((moved || c->castOnEnt != 0) && (tolerant || c->shadowHeight != ShadowSimpleCache::kNever)) NudgeIt(c, centre);
    // Claims add up until a cast: a blob at rest on fixed ground reaches 8 after four frames and
    // then outranks one that has just moved with 6.
    c->collPriority += moved ? kPriorityMoved : c->castOnEnt != 0 ? kPriorityOnMovable : kPriorityStill;

    // The two casts of the frame go to the highest claims; a displaced claim waits for a later frame.
    for (int s = 0; s < kCastsPerFrame; ++s) {
        ShadowSimpleCollisionQueue& slot = sCollQueue[s];
        if (!slot.cache) {
            slot = {c, c->collPriority, caster};
            return;
        }
        // Slots stay sorted, highest claim first, and an equal claim displaces nothing. With 9 and
        // 4 queued, a claim of 12 has the 4 drawn from its old ground, moves the 9 to the second
        // slot and takes the first.
        if (slot.cache->collPriority < c->collPriority) {
            ShadowSimpleCollisionQueue& last = sCollQueue[kCastsPerFrame - 1];
            if (last.cache && CalcCorners(last.cache, &last.castRend->xform->worldMat)) QueueDraw(last.cache);
            for (int k = kCastsPerFrame - 1; k > s; --k) sCollQueue[k] = sCollQueue[k - 1];
            slot = {c, c->collPriority, caster};
            return;
        }
    }
    if (CalcCorners(c, &world)) QueueDraw(c);
}

// Moves the height along the plane of the held triangle without a cast. It runs before the slots
// are compared, so the extra claim for having left the triangle counts in the same frame.
void SimpleShadow::NudgeIt(ShadowSimpleCache* c, Math::Vector centre) {
    constexpr float kLeastNormalLength = 1e-4f;
    Math::Vector v[3];
    if (Renderable3D* g = c->castOnPtr->rend) {
        const Math::Matrix43& world = g->xform->worldMat;
        for (int i = 0; i < 3; ++i) v[i] = BlobMath::Place(world, c->poly.vert[i]);
        Math::Vector n = BlobMath::Turn(world, c->poly.norm);
        const float length = std::sqrt(BlobMath::LengthSqr(n));
        n = length < kLeastNormalLength ? Math::Vector(0.0f, 0.0f, 0.0f) : BlobMath::Scale(n, 1.0f / length);
        float ny = n.GetScalarY();
        // The negated test catches NaN as well as a y near zero. A normal set to zero above ends
        // with slopes of zero.
        if (!(std::fabs(ny) > kSlopeLeastNormalY)) ny = ny > 0.0f ? kSlopeLeastNormalY : -kSlopeLeastNormalY;
        c->dydx = -n.GetScalarX() / ny;
        c->dydz = -n.GetScalarZ() / ny;
    } else {
        if (c->poly.vert[0].GetScalarX() == ShadowSimpleCache::kNever) return;
        for (int i = 0; i < 3; ++i) v[i] = c->poly.vert[i];
    }
    const float x = centre.GetScalarX(), z = centre.GetScalarZ();
    ShadowTriangle held;
    for (int i = 0; i < 3; ++i) held.v[i] = Math::Vector3(v[i].GetScalarX(), v[i].GetScalarY(), v[i].GetScalarZ());
    if (!held.Contains(x, z, false)) c->collPriority += kPriorityOffTriangle;
    // Plane through the first corner: from height 2 with dydx = -0.75, a centre 0.4 further along
    // x gives 2 - 0.3 = 1.7.
    c->shadowHeight = v[0].GetScalarY() + c->dydx * (x - v[0].GetScalarX()) + c->dydz * (z - v[0].GetScalarZ());
}

// Returns false without a height or a receiver, and the callers then queue nothing. Slopes are
// taken anew from the receiver's present matrix, so the blob tilts with it; casterWorld is read
// only under kFlagRotate.
bool SimpleShadow::CalcCorners(ShadowSimpleCache* c, const Math::Matrix43* casterWorld) {
    constexpr float kLeastNormalSqr = 1e-10f;
    Renderable3D* g = c->castOnPtr->rend;
    if (c->shadowHeight == ShadowSimpleCache::kNever || !g) return false;
    Math::Vector n = BlobMath::Turn(g->xform->worldMat, c->poly.norm);
    const float lengthSqr = BlobMath::LengthSqr(n);
    if (lengthSqr >= kLeastNormalSqr) n = BlobMath::Scale(n, Math::rsqrt(lengthSqr));
    // Too steep to divide, so the bare components keep the slopes within 1 in size. Otherwise a
    // normal of (0.6, 0.8, 0) gives dydx = -0.75.
    if (n.GetScalarY() < kSlopeLeastNormalY) {
        c->dydx = -n.GetScalarX();
        c->dydz = -n.GetScalarZ();
    } else {
        c->dydx = -n.GetScalarX() / n.GetScalarY();
        c->dydz = -n.GetScalarZ() / n.GetScalarY();
    }

    // Half-axes of the diamond in x and z; x scales by the width and z by the length, also after a turn.
    float ax = c->width, az = 0.0f, bx = 0.0f, bz = c->length;
    if (c->flags & ShadowSimpleCache::kFlagRotate) {
        const Math::Vector left = casterWorld->GetLeft(), forward = casterWorld->GetForward();
        ax = c->width * left.GetScalarX();
        az = c->length * left.GetScalarZ();
        bx = c->width * forward.GetScalarX();
        bz = c->length * forward.GetScalarZ();
    }
    // The half-axes follow the slope: with dydx = -0.75 and an unturned width of 2, corner 0 lies
    // 1.5 below the middle and corner 3 as far above it.
    const float ay = c->dydx * ax + c->dydz * az, by = c->dydx * bx + c->dydz * bz;
    const float px = c->boundCenter.GetScalarX() + c->offsetX, py = c->shadowHeight + kCornerLift, pz = c->boundCenter.GetScalarZ() + c->offsetZ;
    // Corners 0 and 3 are opposite, as are 1 and 2. Draw takes them as 2, 3, 1, 0 to go round the
    // edge, so the two orders have to change together.
    c->corner[0] = Math::Vector3(px + ax, py + ay, pz + az);
    c->corner[1] = Math::Vector3(px + bx, py + by, pz + bz);
    c->corner[2] = Math::Vector3(px - bx, py - by, pz - bz);
    c->corner[3] = Math::Vector3(px - ax, py - ay, pz - az);
    return true;
}

} // namespace Graphics
