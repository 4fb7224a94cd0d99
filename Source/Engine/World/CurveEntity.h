#pragma once
// The entity of a curve asset: a piecewise cubic through space over the parameter 0 to 1, with its
// bounds and a closed flag. Cameras, ledges and motion ask it for the point nearest a given point,
// for the parameter a distance further along, and for its bounds.

#include "Source/Engine/Math/CubicSpline.h"
#include "Source/Engine/Math/Vector.h"
#include "Source/Engine/World/Entity.h"
#include "Source/Engine/World/RecordMembers.h"

#include <cstdint>

namespace World {

class EntityHandleBase;

/// The curve record (52 bytes, big-endian).
struct CurveAsset {
    BE<int32_t> ClosedCurve; ///< non-zero: the end joins the start
    BE<float> LowBounds[3];
    BE<float> HighBounds[3];
    ArrayMember Coefficients;   ///< four 3-float vectors per segment
    ArrayMember SegmentLengths; ///< cumulative, one per segment; its count is the segment count
    ArrayMember ParamValues;    ///< the parameter at each segment boundary
};
static_assert(sizeof(CurveAsset) == 52 && offsetof(CurveAsset, LowBounds) == 4 && offsetof(CurveAsset, HighBounds) == 16 &&
              offsetof(CurveAsset, Coefficients) == 28 && offsetof(CurveAsset, SegmentLengths) == 36 && offsetof(CurveAsset, ParamValues) == 44);

class CurveEntity : public Entity {
public:
    /// One sample of the parabolic search.
    struct QuadMinCache {
        float s;
        float disSqr;
        Math::Vector3 point;
    };

    /// The create callback: refuses a record whose tables do not fit its blob or that has no
    /// segment. The spline reads host-order copies of the record's tables.
    static Entity* Create(EntityHandleBase* handle, const CurveAsset* asset);
    void Deactivate() override;

    void GetOBB(Math::Vector3& low, Math::Vector3& high) const;
    /// The curve point nearest `point` with the parameter in [lower, upper] (each taken only when it
    /// makes a range inside [0, 1]); a `guess` outside the range asks for a scan.
    Math::Vector3 ProjectPoint(const Math::Vector3& point, float* u, float* distance, float guess, float lower, float upper) const;
    /// Moves `start_u` by `distance` along the curve; true when the result stayed inside the range.
    /// A curve without speed at `start_u` leaves `new_u` as it was and returns false.
    bool AdvanceU(float start_u, float distance, bool forward, float& new_u, float lowerLimit, float upperLimit) const;
    /// Successive parabolic interpolation of the squared distance from s1, s2, s3.
    float QuadraticMinimzation(float s1, float s2, float s3, const Math::Vector3& target, int itrs, QuadMinCache cache[4]) const;
    float NewtonMethod(float t, const Math::Vector3& p, int itrs) const;

    const CurveAsset* curveAsset = nullptr;
    /// Its lookup cache changes on every evaluation, so queries on one curve are not re-entrant.
    mutable Math::CubicSpline spline;
};

/// a's squared distance is below b's.
bool QMComparatorByDisSqr(const CurveEntity::QuadMinCache& a, const CurveEntity::QuadMinCache& b);

} // namespace World
