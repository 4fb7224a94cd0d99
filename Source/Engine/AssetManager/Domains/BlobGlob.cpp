#include "Source/Engine/AssetManager/Domains/BlobGlob.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/AssetManager/Domains/BlobCustomAlloc.h"
#include "Source/Engine/AssetManager/Memory/DynaMemMgr.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/World/EntityManager.h"

#include <optional>

namespace Domains {

namespace {

constexpr uint16_t kFullLanguage = 0x400;

// Gives back the memory of a refused blob.
World::EntityHandleBase* Refuse(BlobAddArg* arg) {
    DynaMem::Release(arg->blobHandle);
    if (arg->customAlloc) arg->customAlloc->Release();
    return nullptr;
}

// Checks the blob's bytes before anything is changed: its size, its 'HAVK' prefix and its record's
// fixup, whose passed check is kept in `checked`. A blob that keeps its block gets the relocations
// the check proves at once; they are taken back if the blob is refused after all.
bool BlobFits(uint64_t uid, BlobAddArg* arg, std::optional<World::Fixup>& checked) {
    const uint32_t tid = Util::RTTID_TypeIndex(static_cast<uint32_t>(arg->wmlTypeID));
    arg->typeIndex = static_cast<int32_t>(tid);
    const int held = arg->blobHandle ? arg->blobHandle->Size() : 0;
    if (arg->blobSize < 0 || arg->blobSize > held) {
        OSReport("blob 0x%016llX %s refused: size %d, its block holds %d\n", static_cast<unsigned long long>(uid), Util::g_rttidDataTable[tid].tidName,
                 arg->blobSize, held);
        return false;
    }
    auto* data = static_cast<unsigned char*>(arg->blobHandle ? arg->blobHandle->Data() : nullptr);
    return FixBlobRecord(uid, data, arg->blobSize, tid, World::Fixup::Mode::Check, &checked, !arg->customAlloc);
}

// Refuses a blob whose check has passed: its record is left as stored.
World::EntityHandleBase* RefuseChecked(BlobAddArg* arg, std::optional<World::Fixup>& checked) {
    if (checked) checked->Revert();
    return Refuse(arg);
}

} // namespace

World::EntityHandleBase* BlobGlob::InsertBlobloid(uint64_t uid, BlobAddArg* arg, uint32_t refMask, BlobHolder* domain) {
    World::EntityManager* mgr = World::GetEntityManager();
    if (!mgr) return Refuse(arg);
    if (arg->blobFlags & kBlobCustomAlloc) {
        OSReport("blob 0x%016llX: flag 0x02 from the disc ignored\n", static_cast<unsigned long long>(uid));
        arg->blobFlags &= static_cast<uint8_t>(~kBlobCustomAlloc);
    }
    World::EntityHandleBase* found = mgr->FindHandle(uid);
    if (found && (found->langID == arg->langID || found->langID >= kFullLanguage)) return Refuse(arg);
    std::optional<World::Fixup> checked;
    if (!BlobFits(uid, arg, checked)) return Refuse(arg);
    const auto mask = static_cast<uint16_t>(refMask);
    if (found) {
        const uint16_t left = static_cast<uint16_t>(found->domRefMaskList & ~mask);
        if (left == 0 && found->rc.count > 0) {
            OSReport("blob 0x%016llX %s refused: the handle it would replace is active\n", static_cast<unsigned long long>(uid), found->TypeName());
            return RefuseChecked(arg, checked);
        }
        if (domain && (found->domRefMaskList & mask)) domain->BlobReplacing(found);
        found->DropDomains(mask);
        if (left == 0) {
            found->RemoveEntityFromWorld();
            mgr->RemoveHandle(found);
        }
    }
    World::EntityHandleBase* h = mgr->InsertHandle(uid);
    if (!h) return RefuseChecked(arg, checked);
    // When the check proved every write of the record, the handle makes them without running the
    // record's rules again.
    arg->checkedFix = checked && checked->RelocationsOnly() ? &*checked : nullptr;
    const bool initialised = h->InitForBlobloid(arg);
    arg->checkedFix = nullptr;
    if (!initialised) {
        // The handle holds the block, or the copy when the copy was made; the refused copy's
        // allocator is still the caller's.
        if (arg->customAlloc && !(h->blobFlags & kBlobCustomAlloc)) arg->customAlloc->Release();
        mgr->RemoveHandle(h);
        return nullptr;
    }
    h->domRefMaskList = static_cast<uint16_t>(h->domRefMaskList | mask);
    if (h->domRefMaskList == mask) h->memOwnerRefMask = mask;
    if (domain) domain->BlobInserted(uid, h);
    return h;
}

} // namespace Domains
