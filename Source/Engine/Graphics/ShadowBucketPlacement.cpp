// Placing a caster group in its tile: seen from straight above, world x goes to the tile's x, world z
// to its y and height to depth over the grown bound, centred in the tile and using the fraction
// blurScale of it (a caster high above its floor casts a smaller, softer shadow). The receivers map the
// same bound back to the tile's texture coordinates.
#include "Source/Engine/Graphics/ShadowCasterSelection.h"

#include <algorithm>
#include <cmath>

namespace Graphics {

namespace {

// Texels of margin on each side of the footprint, and the vertical growth as a part of the height.
constexpr float kFootprintMargin = 6.0f;
constexpr float kVerticalGrowth = 1.0f / 128.0f;

float Clamp01(float v) { return std::min(std::max(v, 0.0f), 1.0f); }

} // namespace

void PlaceBucket(ProjectShadowView::Bucket& bucket, ShadowCache& c, int renderTargetSize) {
    const float s = bucket.shadowCastStartDepth;
    const float d = bucket.shadowCastDepth;
    const float size = static_cast<float>(renderTargetSize);
    const Math::Vector4::Components& range = bucket.castRange.data;
    const float tw = range.z - range.x, th = range.w - range.y;
    BroadBound b = bucket.casterBound;
    float lx = b.lower.GetScalarX(), ly = b.lower.GetScalarY(), lz = b.lower.GetScalarZ();
    float ux = b.upper.GetScalarX(), uy = b.upper.GetScalarY(), uz = b.upper.GetScalarZ();

    float startY = ly * (1.0f - s) + uy * s;
    c.blurScale = Clamp01(1.0f - (startY - c.polyRayDepth[0]) / d);
    auto pixels = static_cast<uint32_t>(size * c.blurScale * std::fabs(tw));
    if (pixels <= bucket.minPixels) {
        pixels = bucket.minPixels;
    } else {
        pixels = std::min(pixels, bucket.maxPixels);
    }
    // The margin divides by the footprint: a footprint of no texels gets one.
    pixels = std::max(pixels, 1u);
    const auto px = static_cast<float>(pixels);
    c.blurScale = Clamp01(px / size / std::fabs(tw));

    const float gx = (ux - lx) * kFootprintMargin / px, gy = (uy - ly) * kVerticalGrowth, gz = (uz - lz) * kFootprintMargin / px;
    lx -= gx, ly -= gy, lz -= gz;
    ux += gx, uy += gy, uz += gz;
    bucket.casterBound = c.casterBound = {Math::Vector(lx, ly, lz), Math::Vector(ux, uy, uz)};

    const float cx = 0.5f * (lx + ux), cz = 0.5f * (lz + uz);
    startY = ly * (1.0f - s) + uy * s;
    const float bottom = ly - d;
    c.bound = {Math::Vector(lx, bottom, lz), Math::Vector(ux, startY, uz)};
    c.boundCenter = Math::Vector(cx, 0.5f * (bottom + startY), cz);
    c.boundHalf = Math::Vector(0.5f * (ux - lx), 0.5f * (startY - bottom), 0.5f * (uz - lz));
    c.boundQuarter = Math::Vector(0.25f * (ux - lx), 0.25f * (startY - bottom), 0.25f * (uz - lz));
    c.capsuleStart = Math::Vector4(cx, startY, cz, std::sqrt((ux - cx) * (ux - cx) + (uz - cz) * (uz - cz)));
    c.capsuleEnd = Math::Vector(cx, bottom, cz);

    const float u0 = range.x + 0.5f * tw * (1.0f - c.blurScale);
    const float v0 = range.y + 0.5f * th * (1.0f - c.blurScale);
    const float sx = tw * c.blurScale / (ux - lx), sz = th * c.blurScale / (uz - lz), sy = 1.0f / (uy - ly);
    bucket.castMatrix.v[0] = Math::Vector4(sx, 0.0f, 0.0f, u0 - lx * sx);
    bucket.castMatrix.v[1] = Math::Vector4(0.0f, 0.0f, sz, v0 - lz * sz);
    bucket.castMatrix.v[2] = Math::Vector4(0.0f, sy, 0.0f, -ly * sy);
}

unsigned ScheduleRefills(CacheSort* list, int count, int perFrame) {
    std::sort(list, list + count, [](const CacheSort& a, const CacheSort& b) { return a.cache->dirtyPriority > b.cache->dirtyPriority; });
    int n = 0;
    while (n < count && list[n].cache->dirtyPriority >= ShadowCache::kRefillNow) ++n;
    n = std::min(count, n + std::max(perFrame, 0));
    for (int i = n; i < count; ++i) ++list[i].cache->dirtyPriority;
    return static_cast<unsigned>(n);
}

void SetReceiveMatrix(ProjectShadowView::Bucket& bucket, ShadowCache& c) {
    const Math::Vector& L = c.bound.lower;
    const Math::Vector& U = c.bound.upper;
    float floor = std::max(c.polyRayDepth[0], L.GetScalarY());
    floor = std::min(floor, c.casterBound.lower.GetScalarY() - 1.0f);

    const Math::Vector4::Components& base = bucket.receiveRangeBase.data;
    const float shrink = 0.5f * (1.0f - c.blurScale);
    const float w = base.z - base.x, h = base.w - base.y;
    bucket.receiveRange = Math::Vector4(base.x + shrink * w, base.y + shrink * h, base.z - shrink * w, base.w - shrink * h);

    const Math::Vector4::Components& R = bucket.receiveRange.data;
    const float ru = (R.z - R.x) / (U.GetScalarX() - L.GetScalarX());
    const float rv = (R.w - R.y) / (U.GetScalarZ() - L.GetScalarZ());
    const float depth = 1.0f / (U.GetScalarY() - floor);
    bucket.receiveMatrix.v[0] = Math::Vector4(ru, 0.0f, 0.0f, R.x - L.GetScalarX() * ru);
    bucket.receiveMatrix.v[1] = Math::Vector4(0.0f, 0.0f, rv, R.y - L.GetScalarZ() * rv);
    bucket.receiveMatrix.v[2] = Math::Vector4(0.0f, depth, 0.0f, -floor * depth);
    c.clippedBound = {Math::Vector(L.GetScalarX(), floor, L.GetScalarZ()), U};
}

} // namespace Graphics
