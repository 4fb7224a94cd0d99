#pragma once
// The drive attachment the devices share that carry passengers on a transform of their own (the
// crank, the lever, the house balloon bounce).

#include "Engine/Core/x/xMat.h"

#include <cstdint>

class xBase;
namespace World {
class xOGEntity;
}

/// Makes `device` the passenger's driver: the link keeps the inverse of `deviceMat` (its determinant
/// taken as 1 within ±1e-15) and the yaw of the device's rotation with its rows normalised (a row
/// within 0.00001 of unit length kept, one of almost no length the unit Y axis, any other divided by
/// its length).
void zDeviceDriveAttach(World::xOGEntity* device, const xMat4x3& deviceMat, World::xOGEntity* passenger, uint32_t flags);

/// The passenger an "attach passenger" event names: the scene object of the record's id (the sender
/// without one), only when it is a live entity; `flags` takes the record's three attach flags. Null
/// otherwise, reported once per device through `reported` (an id naming asset data carries nothing).
World::xOGEntity* zDevicePassengerOf(const char* device, uint64_t deviceId, xBase* sender, const void* record, uint32_t& flags, bool& reported);
