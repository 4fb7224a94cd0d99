#include "Engine/Core/x/xOGEntity.h"

#include "Engine/Game/zNeoDrivenLink.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/AssetManager/Domains/Blobloid.h"
#include "Source/Shared/ByteOrder.h"

namespace World {

xOGEntity::~xOGEntity() { zNeoDrivenLink::RemoveChild(this); }

void xOGEntity::Deactivate() {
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

bool xOGEntityRecordAtBlobStart(const EntityHandleBase* handle) {
    uint32_t at = 0;
    if (Domains::BlobRecordOffset(handle->BlobData(), handle->blobSize, at) && at == 0) return true;
    const bool params = handle->blobSize >= 4 && Shared::LoadBE<uint32_t>(static_cast<const unsigned char*>(handle->BlobData())) == Domains::kParamPrefix;
    OSReport("entity 0x%016llX %s: its record lies behind a '%s' prefix, which objects of its type do not read\n",
             static_cast<unsigned long long>(handle->blobUID), handle->TypeName(), params ? "FNIM" : "HAVK");
    return false;
}

} // namespace World
