#pragma once
// The few steps the blob shadows share: a caster's cache, a bound's centre, points placed and
// directions turned by a world matrix.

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

} // namespace Graphics::BlobMath
