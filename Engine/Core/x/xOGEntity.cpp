#include "Engine/Core/x/xOGEntity.h"

#include "Platform/Console/OS/OS.h"

namespace World {

void xOGEntity::Deactivate() {
    this->~xOGEntity();
    Memory::FreeGlobalHeap(this, Memory::GlobalHeapMain);
}

// The drive-link service that moves passengers after their driver arrives with the level mechanics;
// until then no object carries passengers, so a move has no one to pass on to.
void xOGEntity::DriveMoved() {}
void xOGEntity::DriveMovedNoPass() {}

void* xOGEntityOutOfMemory(EntityHandleBase* handle, unsigned long size) {
    OSReport("entity 0x%016llX %s: no room for its object (%lu bytes)\n", static_cast<unsigned long long>(handle->blobUID),
             handle->TypeName(), size);
    return nullptr;
}

} // namespace World
