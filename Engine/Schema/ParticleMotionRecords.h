#pragma once
// The motion-system records a particle system lists: attractors, vortices, collision systems and
// attach trails (big-endian, inside the particle-system record's lists).

#include "Engine/Schema/RecordMembers.h"

#include <cstddef>
#include <cstdint>

namespace Zozu {

/// Three big-endian floats.
struct MotionVec3 {
    BE<float> x, y, z;
};
static_assert(sizeof(MotionVec3) == 12);

struct AttractorEffect {
    MotionVec3 Offset; ///< relative to the instance, not rotated
    BE<float> Strength;
};
static_assert(sizeof(AttractorEffect) == 16 && offsetof(AttractorEffect, Strength) == 12);

struct VortexEffect {
    MotionVec3 Direction; ///< the swirl axis
    MotionVec3 Offset;
    BE<float> Strength;
    uint8_t WorldSpace; ///< the axis is in world space; else rotated with the instance
    uint8_t reserved[3];
};
static_assert(sizeof(VortexEffect) == 32 && offsetof(VortexEffect, Offset) == 12 && offsetof(VortexEffect, Strength) == 24 &&
              offsetof(VortexEffect, WorldSpace) == 28);

enum class CollisionShapeType : uint32_t { Sphere = 0, Box = 1, Plane = 2, World = 3, Rain = 4 };
enum class BounceTYPE : uint32_t { None = 0, Reflect = 1, Refract = 2 };

struct CollisionEffect {
    BE<float> Percent;        ///< chance that a particle takes part
    BE<uint32_t> ShapeType;   ///< CollisionShapeType
    MotionVec3 ShapeData;     ///< sphere radius in x; box half sizes; plane normal
    MotionVec3 Offset;        ///< relative to the instance, or in the world with IsWorldOffset
    uint8_t IsWorldOffset;
    uint8_t reserved0[7];
    BE<float> AgeExact;       ///< the age on contact; negative: AgeFactor applies
    uint8_t AgeRemaining;     ///< AgeFactor scales the remaining life
    uint8_t reserved1[3];
    BE<float> AgeFactor;
    BE<uint32_t> BounceType;  ///< BounceTYPE
    BE<float> EnergyLoss;     ///< speed factor after a bounce
    BE<float> DirectionFactor;
    uid EmitSystemID;         ///< particle system emitted on contact; 0 = none
    BE<float> EmitPercent;
    BE<uint32_t> EmitCount;
};
static_assert(sizeof(CollisionEffect) == 80 && offsetof(CollisionEffect, ShapeData) == 8 && offsetof(CollisionEffect, Offset) == 20 &&
              offsetof(CollisionEffect, IsWorldOffset) == 32 && offsetof(CollisionEffect, AgeExact) == 40 &&
              offsetof(CollisionEffect, AgeRemaining) == 44 && offsetof(CollisionEffect, AgeFactor) == 48 &&
              offsetof(CollisionEffect, BounceType) == 52 && offsetof(CollisionEffect, EnergyLoss) == 56 &&
              offsetof(CollisionEffect, DirectionFactor) == 60 && offsetof(CollisionEffect, EmitSystemID) == 64 &&
              offsetof(CollisionEffect, EmitPercent) == 72 && offsetof(CollisionEffect, EmitCount) == 76);

struct AttachEffect {
    uid Entity;             ///< the entity followed; 0 = the instance itself
    BE<float> Delay;        ///< seconds
    BE<float> MaxDistance;
    BE<float> CurveMin;
    BE<float> CurveMax;
    uid Curve;              ///< weight over distance
    BE<float> WobbleAmount;
    uint8_t reserved[4];
};
static_assert(sizeof(AttachEffect) == 40 && offsetof(AttachEffect, Delay) == 8 && offsetof(AttachEffect, MaxDistance) == 12 &&
              offsetof(AttachEffect, CurveMin) == 16 && offsetof(AttachEffect, CurveMax) == 20 && offsetof(AttachEffect, Curve) == 24 &&
              offsetof(AttachEffect, WobbleAmount) == 32);

} // namespace Zozu
