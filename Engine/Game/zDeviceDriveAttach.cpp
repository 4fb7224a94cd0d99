/*
 * Finds the passenger an event record means and links it to the device that carries it. The entity
 * and flags that zDevicePassengerOf yields are the ones zDeviceDriveAttach takes.
 */
#include "Engine/Game/zDeviceDriveAttach.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Game/zNeoDrivenLink.h"
#include "Engine/Game/zScene.h"
#include "Source/Shared/ByteOrder.h"
#include "Platform/Console/OS/OS.h"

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
    // A copy, so that normalising its rows for the yaw leaves deviceMat and the inverse with their
    // scale.
    xMat3x3 rows = deviceMat;
    for (xVec3* row : {&rows.right, &rows.up, &rows.at}) {
        // The tests use the squared length: a row of length 2 gives 4 and is scaled by 0.5, while
        // one of length 0.001 gives 0.000001 and becomes the Y axis.
        const float length2 = xVec3Dot(*row, *row);
        if (std::fabs(length2 - 1.0f) <= kUnitTolerance) continue;
        *row = length2 < kUnitTolerance ? xVec3{0.0f, 1.0f, 0.0f} : xVec3Scaled(*row, 1.0f / std::sqrt(length2));
    }
    xVec3 euler{};
    xMat3x3GetEuler(&rows, &euler);
    zNeoDrivenLink::AddChild(device, passenger, &inverse, flags, euler.x);
}

World::xOGEntity* zDevicePassengerOf(const char* device, uint64_t deviceId, xBase* sender, const void* record, uint32_t& flags, bool& reported) {
    const auto* bytes = static_cast<const uint8_t*>(record);
    // Leading bytes 1, 0, 1 give flags 5; without a record the flags are 0.
    flags = bytes ? (bytes[0] ? 1u : 0u) | (bytes[1] ? 2u : 0u) | (bytes[2] ? 4u : 0u) : 0u;
    const uint64_t passengerId = bytes ? reinterpret_cast<const BE<uint64_t>*>(bytes + 8)->Get() : 0;
    // An id that finds no object does not fall back to the sender.
    xBase* passenger = passengerId ? zSceneFindObject(passengerId) : sender;
    if (passenger && (passenger->baseFlags & kBaseIsEntity)) return static_cast<World::xOGEntity*>(passenger);
    if (!reported)
        OSReport("%s 0x%016llX: 0x%016llX is no live entity to carry; not attached\n", device, static_cast<unsigned long long>(deviceId),
                 static_cast<unsigned long long>(passengerId ? passengerId : (sender ? sender->id : 0)));
    reported = true;
    return nullptr;
}
