#pragma once
// A designer's scalar curve over normalised time: a start value, an end value and interior keys,
// each segment with its own easing. Effects read it every frame through a baked table of 512 values;
// the exact evaluation serves the baking and the systems that bake their own reduced copies.

#include "Engine/Core/x/xOGEntity.h"

#include <cstddef>
#include <cstdint>

namespace Memory {
class StackAllocator;
}
namespace Zozu {
struct GradientCurve;
}

namespace GradientCurve {

/// How a segment eases from its first key's value to its last's.
enum eInterpolationType : uint32_t { LINEAR = 0, EXPONENTIAL = 1, SMOOTH = 2 };

/// Entries of the baked table.
constexpr int kCurveTableSize = 512;

class zGradientCurve : public World::xOGEntity {
public:
    struct sCurvePoint {
        float time;
        float val;
        eInterpolationType type;
    };

    /// Bytes of the one block holding a curve with `interiorCount` interior keys: the object, its
    /// keys and its table.
    static size_t BlockSize(uint32_t interiorCount);
    /// Takes the keys and the table from `rest` (the block behind the object), fills the keys from
    /// the record, start and end included, sorts the interior ones by time and bakes the table.
    void Build(const Zozu::GradientCurve& record, Memory::StackAllocator& rest);

    /// The exact value at t, clamped to [0, 1].
    float EvaluateFull(float t) const;
    /// The baked value at t: entry trunc(511 t), held inside the table.
    float Evaluate(float t) const;

    /// The curve entity of that asset id; null for 0, an unknown id or a handle without a curve.
    static const zGradientCurve* Find(uint64_t id);

    uint32_t numPoints = 0;          ///< interior keys + 2
    sCurvePoint* points = nullptr;   ///< start key, interior keys by time, end key
    float* lookupTable = nullptr;    ///< kCurveTableSize values sampled at j / 512
};

} // namespace GradientCurve
