#include "Engine/Game/zDeviceDriveAttach.h"

#include "Engine/Game/zNeoDrivenLink.h"

#include <cmath>
#include <initializer_list>

namespace {

constexpr float kUnitTolerance = 0.00001f;

} // namespace

void zDeviceDriveAttach(World::xOGEntity* device, const xMat4x3& deviceMat, World::xOGEntity* passenger, uint32_t flags) {
    if (!device || !passenger) return;
    // A singular transform inverts with its determinant taken as 1 (xMat3x3Invert).
    xMat4x3 inverse{};
    xMat4x3Invert(&inverse, &deviceMat);
    xMat3x3 rows = deviceMat;
    for (xVec3* row : {&rows.right, &rows.up, &rows.at}) {
        const float length2 = xVec3Dot(*row, *row);
        if (std::fabs(length2 - 1.0f) <= kUnitTolerance) continue;
        *row = length2 < kUnitTolerance ? xVec3{0.0f, 1.0f, 0.0f} : xVec3Scaled(*row, 1.0f / std::sqrt(length2));
    }
    xVec3 euler{};
    xMat3x3GetEuler(&rows, &euler);
    zNeoDrivenLink::AddChild(device, passenger, &inverse, flags, euler.x);
}
