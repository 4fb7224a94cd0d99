#pragma once
// The drive attachment the devices share that carry passengers on a transform of their own (the
// crank, the lever, the house balloon bounce).

#include "Engine/Core/x/xMat.h"

#include <cstdint>

namespace World {
class xOGEntity;
}

/// Makes `device` the passenger's driver: the link keeps the inverse of `deviceMat` (its determinant
/// taken as 1 within ±1e-15) and the yaw of the device's rotation with its rows normalised (a row
/// within 0.00001 of unit length kept, one of almost no length the unit Y axis, any other divided by
/// its length).
void zDeviceDriveAttach(World::xOGEntity* device, const xMat4x3& deviceMat, World::xOGEntity* passenger, uint32_t flags);
