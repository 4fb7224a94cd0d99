#pragma once
// The biplane's flight curve: the stages of a death spiral or a special move, each an attitude change,
// a speed and where the camera watches from.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/Vectors.h"
#include "Engine/Schema/xBaseAsset.h"

namespace World {
class Entity;
class EntityHandleBase;
} // namespace World

namespace Zozu {

/// One stage of a flight curve; the angle changes add up along the curve.
struct zBiplaneCurvePoint {
    BE<float> yaw;   ///< heading change, degrees
    BE<float> pitch; ///< degrees
    BE<float> roll;  ///< degrees
    BE<float> speed;
    vec3 camera; ///< the camera's offset from the plane: x, height, z
    uint8_t unused[4];
};
static_assert(sizeof(zBiplaneCurvePoint) == 32 && offsetof(zBiplaneCurvePoint, pitch) == 4 && offsetof(zBiplaneCurvePoint, roll) == 8 &&
              offsetof(zBiplaneCurvePoint, speed) == 12 && offsetof(zBiplaneCurvePoint, camera) == 16);

struct zBiplaneCurveAsset {
    xBaseAsset base;
    ArrayMember points; ///< zBiplaneCurvePoint elements

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && fixup.Always(at + offsetof(zBiplaneCurveAsset, points.data), "points.data");
    }
    /// Makes the curve's entity, which nothing reads; a curve the flight model could not fly is refused.
    static World::Entity* Create(World::EntityHandleBase* handle, zBiplaneCurveAsset* asset);

    uint32_t PointCount() const { return points.count.Get(); }
    const zBiplaneCurvePoint& Point(uint32_t k) const { return reinterpret_cast<const zBiplaneCurvePoint*>(points.data.Get())[k]; }
};
static_assert(sizeof(zBiplaneCurveAsset) == 24 && offsetof(zBiplaneCurveAsset, points) == 16);

} // namespace Zozu
