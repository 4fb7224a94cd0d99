#pragma once
// The few steps the blob shadows share: a caster's cache, a bound's centre, points placed and
// directions turned by a world matrix, and a ground triangle's normal and extent seen from above.

#include "Platform/Console/MTX/MTX.h"
#include "Source/Engine/Graphics/Geometry.h"
#include "Source/Engine/Graphics/ShadowSimpleCache.h"
#include "Source/Engine/Math/Matrix.h"
#include "Source/Engine/Math/Vector.h"

namespace Graphics::BlobMath {

/// The blob-shadow cache of a caster renderable.
inline ShadowSimpleCache* CacheOf(const Renderable3D* caster) { return static_cast<ShadowSimpleCache*>(caster->simpleShadowCachePtr); }

inline Math::Vector Centre(const BroadBound& b) {
    return {0.5f * (b.lower.GetScalarX() + b.upper.GetScalarX()), 0.5f * (b.lower.GetScalarY() + b.upper.GetScalarY()),
            0.5f * (b.lower.GetScalarZ() + b.upper.GetScalarZ())};
}

/// m applied to the point v.
inline Math::Vector Place(const Math::Matrix43& m, const Math::Vector& v) {
    const Vec in{v.GetScalarX(), v.GetScalarY(), v.GetScalarZ()};
    Vec out;
    PSMTXMultVec(Math::AsMtx(m), &in, &out);
    return {out.x, out.y, out.z};
}

/// m's rotation and scale applied to the direction v.
inline Math::Vector Turn(const Math::Matrix43& m, const Math::Vector& v) {
    const Vec in{v.GetScalarX(), v.GetScalarY(), v.GetScalarZ()};
    Vec out;
    PSMTXMultVecSR(Math::AsMtx(m), &in, &out);
    return {out.x, out.y, out.z};
}

inline float LengthSqr(const Math::Vector& v) {
    return v.GetScalarX() * v.GetScalarX() + v.GetScalarY() * v.GetScalarY() + v.GetScalarZ() * v.GetScalarZ();
}

inline Math::Vector Scale(const Math::Vector& v, float s) { return {v.GetScalarX() * s, v.GetScalarY() * s, v.GetScalarZ() * s}; }

/// (v1 - v0) x (v2 - v0): up for a triangle wound counter-clockwise seen from above.
inline Math::Vector Normal(const Math::Vector v[3]) {
    const float ax = v[1].GetScalarX() - v[0].GetScalarX(), ay = v[1].GetScalarY() - v[0].GetScalarY(), az = v[1].GetScalarZ() - v[0].GetScalarZ();
    const float bx = v[2].GetScalarX() - v[0].GetScalarX(), by = v[2].GetScalarY() - v[0].GetScalarY(), bz = v[2].GetScalarZ() - v[0].GetScalarZ();
    return {ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx};
}

/// Whether (x, z) lies outside the upward triangle seen from above: one of its edge values, edges
/// 0 -> 1, 1 -> 2, 2 -> 0, above the tolerance.
inline bool OutsideTriangle(const Math::Vector v[3], float x, float z) {
    constexpr float kEdgeTolerance = 1e-5f;
    for (int i = 0; i < 3; ++i) {
        const Math::Vector& a = v[i];
        const Math::Vector& b = v[(i + 1) % 3];
        const float edge = (a.GetScalarZ() - b.GetScalarZ()) * (x - a.GetScalarX()) + (b.GetScalarX() - a.GetScalarX()) * (z - a.GetScalarZ());
        if (edge > kEdgeTolerance) return true;
    }
    return false;
}

} // namespace Graphics::BlobMath
