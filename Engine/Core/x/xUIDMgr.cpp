#include "Engine/Core/x/xUIDMgr.h"

#include "Engine/Core/x/xST.h"
#include "Engine/Schema/UIDReference.h"
#include "Source/Engine/AssetManager/Domains/Blobloid.h"
#include "Source/Engine/World/EntityHandleBase.h"

uint64_t xUIDMgrFindUID(uint32_t nameHash) {
    const int count = xSTAssetCountByType(kUIDReferenceTypeIndex);
    for (int i = 0; i < count; ++i) {
        World::EntityHandleBase* h = xSTFindHandleByType(kUIDReferenceTypeIndex, i);
        const auto* data = h ? static_cast<const unsigned char*>(h->BlobData()) : nullptr;
        uint32_t at = 0;
        if (!data || !Domains::BlobRecordOffset(data, h->blobSize, at) || h->blobSize - at < sizeof(Zozu::UIDReference)) continue;
        const auto* ref = reinterpret_cast<const Zozu::UIDReference*>(data + at);
        if (ref->nameHash.Get() == nameHash) return ref->uid.Get();
    }
    return 0;
}
