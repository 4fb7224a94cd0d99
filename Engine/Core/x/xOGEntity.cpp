/*
 * Ends a game object's life and forwards its default drive operations to zNeoDrivenLink, which
 * does the actual link work.
 */
#include "Engine/Core/x/xOGEntity.h"

#include "Engine/Game/zNeoDrivenLink.h"
#include "Platform/Console/OS/OS.h"

namespace World {

xOGEntity::~xOGEntity() { zNeoDrivenLink::Forget(this); }

void xOGEntity::Deactivate() {
    // The destructor is called by hand because the object was built by placement new in global
    // heap memory. Being virtual, it runs the derived parts too; the object must not be touched
    // afterwards.
    this->~xOGEntity();
    Memory::FreeGlobalHeap(this, Memory::GlobalHeapMain);
}

void xOGEntity::DriveDetach() { zNeoDrivenLink::RemoveChild(this); }
void xOGEntity::DriveOn() { zNeoDrivenLink::DriveStatus(this, true); }
void xOGEntity::DriveOff() { zNeoDrivenLink::DriveStatus(this, false); }
void xOGEntity::DriveReset() { zNeoDrivenLink::DriveReset(this); }
void xOGEntity::DriveMoved() { zNeoDrivenLink::Moved(this, true); }
void xOGEntity::DriveMovedNoPass() { zNeoDrivenLink::Moved(this, false); }

void* xOGEntityOutOfMemory(EntityHandleBase* handle, unsigned long size) {
    OSReport("entity 0x%016llX %s: no room for its object (%lu bytes)\n", static_cast<unsigned long long>(handle->blobUID),
             handle->TypeName(), size);
    return nullptr;
}

} // namespace World
