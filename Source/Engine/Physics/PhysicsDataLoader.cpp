/*
 * Keeps one function pointer through which the engine calls the registered loader, and steps over
 * the data when there is none.
 */
#include "Source/Engine/Physics/PhysicsDataLoader.h"

#include "Source/Shared/ByteOrder.h"

#include <cassert>

namespace Physics {

namespace {
LoadPhysicsDataFn gLoad = nullptr;
} // namespace

void RegisterPhysicsDataLoader(LoadPhysicsDataFn load) {
    assert((!gLoad || gLoad == load) && "one physics data loader");
    gLoad = load;
}

const void* LoadPhysicsData(const void* blob, const hkRootLevelContainer** container, int* collFilter) {
    if (gLoad) return gLoad(blob, container, collFilter);
    // A data size of 32, read at byte 4, gives the address 48 bytes in.
    const auto* bytes = static_cast<const unsigned char*>(blob);
    return bytes + PhysicsDataHeader::kBytes + Shared::LoadBE<uint32_t>(bytes + 4);
}

} // namespace Physics
