#include "Source/Engine/World/BlobSpan.h"

#include "Source/Engine/World/EntityHandleBase.h"

namespace World {

BlobSpan BlobSpan::Of(const EntityHandleBase* handle) {
    const Domains::BlobRecord record = handle->Record();
    BlobSpan span(record.data, static_cast<int32_t>(record.bytes));
    span.uid = handle->blobUID;
    return span;
}

bool BlobSpan::Check(const void* p, uint64_t count, uint64_t elementSize, const char* table) const {
    if (Holds(p, count, elementSize)) return true;
    OSReport("blob 0x%016llX: %s (%llu of %llu bytes) runs past the blob's %zu bytes\n", static_cast<unsigned long long>(uid), table,
             static_cast<unsigned long long>(count), static_cast<unsigned long long>(elementSize), size_);
    return false;
}

} // namespace World
