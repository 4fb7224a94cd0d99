/*
 * Computes bounding volumes directly from box extremes, without visiting the eight corners. Both
 * functions are stateless and independent of each other.
 */
#include "Source/Engine/Math/Bounds.h"

#include <cmath>

namespace Math {

void ConvertOBBToAABB(Vector& outMin, Vector& outMax, const Vector& boxMin, const Vector& boxMax, const Matrix43& m) {
    const float c[3] = {0.5f * boxMin.GetScalarX() + 0.5f * boxMax.GetScalarX(),
                        0.5f * boxMin.GetScalarY() + 0.5f * boxMax.GetScalarY(),
                        0.5f * boxMin.GetScalarZ() + 0.5f * boxMax.GetScalarZ()};
    // Half sizes measured from the centre; they must not be negative, so boxMin may not exceed
    // boxMax on any axis.
    const float h[3] = {boxMax.GetScalarX() - c[0], boxMax.GetScalarY() - c[1], boxMax.GetScalarZ() - c[2]};
    const Mtx& a = AsMtx(m);
    float lo[3], hi[3];
    for (int r = 0; r < 3; ++r) {
        const float centre = a[r][0] * c[0] + a[r][1] * c[1] + a[r][2] * c[2] + a[r][3];
        // Absolute values pick the corner farthest along this world axis: a row (0.6, -0.8, 0)
        // with half sizes (1, 1, 1) reaches 0.6 + 0.8 = 1.4.
        const float extent = std::fabs(a[r][0]) * h[0] + std::fabs(a[r][1]) * h[1] + std::fabs(a[r][2]) * h[2];
        lo[r] = centre - extent;
        hi[r] = centre + extent;
    }
    // Written after the last read of the inputs, so the outputs may be the input corners
    // themselves.
    outMin.x() = lo[0];
    outMin.y() = lo[1];
    outMin.z() = lo[2];
    outMax.x() = hi[0];
    outMax.y() = hi[1];
    outMax.z() = hi[2];
}

void ConvertAABBToSphere(Vector4& out, const Vector& min, const Vector& max) {
    const float dx = max.GetScalarX() - min.GetScalarX();
    const float dy = max.GetScalarY() - min.GetScalarY();
    const float dz = max.GetScalarZ() - min.GetScalarZ();
    // A box from (0, 0, 0) to (2, 4, 4) has diagonal 6, giving centre (1, 2, 2) and radius 3.
    out = Vector4((min.GetScalarX() + max.GetScalarX()) * 0.5f, (min.GetScalarY() + max.GetScalarY()) * 0.5f,
                  (min.GetScalarZ() + max.GetScalarZ()) * 0.5f, 0.5f * std::sqrt(dx * dx + dy * dy + dz * dz));
}

} // namespace Math
