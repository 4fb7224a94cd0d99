/*
 * Shared support for entity create callbacks: block allocation, refusal reports and dependency
 * references. A callback takes a zeroed block, activates what it depends on and hands back null
 * through RefuseCreate when something fails. A dependency obtained from ActivateDependency carries
 * one reference, which the owner returns through ReleaseDependency.
 */
#include "Source/Engine/World/EntityCreate.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityManager.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace World {

void* AllocEntityBlock(const EntityHandleBase* h, uint64_t bytes, eMemMgrTag tag) {
    // Far beyond any arena: refused before the size is narrowed.
    constexpr uint64_t kLargest = 0x10000000;
    // The trailing false goes with a null result that is handled here, so a failed allocation
    // becomes a refusal naming the blob.
    void* block = bytes <= kLargest ? Memory::AllocGlobalHeap(static_cast<unsigned long>(bytes), Memory::GlobalHeapMain, tag, false) : nullptr;
    if (!block) return RefuseCreate(h, "no memory for its %llu bytes", static_cast<unsigned long long>(bytes));
    std::memset(block, 0, static_cast<size_t>(bytes));
    return block;
}

void FreeEntityBlock(void* block) { Memory::FreeGlobalHeap(block, Memory::GlobalHeapMain); }

namespace {
void ReportEntity(const EntityHandleBase* h, const char* verdict, const char* format, va_list args) {
    char text[256];
    // Text longer than 255 characters is cut, not overrun.
    std::vsnprintf(text, sizeof text, format, args);
    OSReport("entity 0x%016llX %s %s: %s\n", static_cast<unsigned long long>(h->blobUID), h->TypeName(), verdict, text);
}

void ReportMissing(const EntityHandleBase* h, Missing missing, const char* format, ...) __attribute__((format(printf, 3, 4)));
void ReportMissing(const EntityHandleBase* h, Missing missing, const char* format, ...) {
    va_list args;
    va_start(args, format);
    ReportEntity(h, missing == Missing::Refuses ? "refused" : "goes without", format, args);
    va_end(args);
}
} // namespace

void* RefuseCreate(const EntityHandleBase* h, const char* format, ...) {
    va_list args;
    va_start(args, format);
    ReportEntity(h, "refused", format, args);
    va_end(args);
    return nullptr;
}

EntityHandleBase* ActivateDependency(const EntityHandleBase* owner, uint64_t uid, uint32_t tid, const char* what, Missing missing) {
    EntityHandleBase* dep = GetEntityManager()->FindHandle(uid);
    const auto id = static_cast<unsigned long long>(uid);
    if (!dep) {
        ReportMissing(owner, missing, "its %s 0x%016llX is not loaded", what, id);
        return nullptr;
    }
    // Report and check both index by tid, so tid must be a valid type index.
    if (!Util::RTTID_DerivesFrom(dep->typeID, tid)) {
        ReportMissing(owner, missing, "its %s 0x%016llX is a %s, not a %s", what, id, dep->TypeName(), Util::g_rttidDataTable[tid].tidName);
        return nullptr;
    }
    // Activate returns the count before, which is 0 both for a first success and for a refusal.
    // Only the entity pointer tells them apart, and a refused activation left the count alone, so
    // the failure path has nothing to release.
    dep->Activate(Util::Referrer{});
    if (!dep->entity) {
        ReportMissing(owner, missing, "its %s 0x%016llX could not be made", what, id);
        return nullptr;
    }
    return dep;
}

void ReleaseDependency(EntityHandleBase* dependency) {
    // Handles live in the entity manager's pool: once the manager has ended (objects torn down
    // after it at the program's end), there is no reference left to give back.
    if (dependency && GetEntityManager()) dependency->Release(Util::Referrer{});
}

} // namespace World
