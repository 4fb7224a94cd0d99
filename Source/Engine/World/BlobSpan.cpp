#include "Source/Engine/World/BlobSpan.h"

#include "Source/Engine/Util/RecordCheck.h"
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
    // A record is made again each time something asks for it; its fault is told once. A span
    // without an id cannot be told from another, so its every fault is told.
    if (uid != 0 && !Util::FirstReportOfField("blob", uid, table)) return false;
    OSReport("blob 0x%016llX: %s (%llu of %llu bytes) runs past the blob's %zu bytes\n", static_cast<unsigned long long>(uid), table,
             static_cast<unsigned long long>(count), static_cast<unsigned long long>(elementSize), size_);
    return false;
}

} // namespace World
