/*
 * Ties a blob's record to the entity made from it. InitForBlobloid files the handle under its type
 * and fixes the record's pointers; Activate then makes the entity on the first reference, and
 * Release deactivates it on the last. Create callbacks may activate other handles, so Activate
 * nests, and a global stack of the handles in creation stops cycles and overlong chains.
 */
#include "Source/Engine/World/EntityHandleBase.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/World/ClaimedType.h"
#include "Source/Engine/World/Entity.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/WorldModule.h"

#include <bitset>
#include <cassert>

namespace World {

namespace {
// Types already reported for having no create callback.
std::bitset<Util::kRTTIDTypeCount> gReportedTypes;

// The handles whose create callbacks are running, outermost first. A record whose dependencies
// lead back to it would otherwise be created inside its own creation without end; no chain of
// records the engine draws is nearly this deep.
constexpr int kMaxCreateDepth = 32;
const EntityHandleBase* gCreating[kMaxCreateDepth];
int gCreatingDepth = 0;

// Why the handle's entity cannot be created now: null when it can.
const char* CreateRefusal(const EntityHandleBase* h) {
    // If A's callback activates B and B's activates A, A's count is still 0, so without this
    // search A would be created again inside itself.
    for (int i = 0; i < gCreatingDepth; ++i) {
        if (gCreating[i] == h) return "its dependencies lead back to it";
    }
    // With 32 creations running, a 33rd nested one is refused, which also keeps the push in
    // Activate inside the array.
    return gCreatingDepth == kMaxCreateDepth ? "its chain of dependencies is too deep" : nullptr;
}
} // namespace

const char* EntityHandleBase::TypeName() const {
    return typeID < Util::g_rttidMaxType ? Util::g_rttidDataTable[typeID].tidName : "?";
}

bool EntityHandleBase::InitForBlobloid(Domains::BlobAddArg* arg) {
    entity = nullptr;
    recordClaimsType = false;
    if (!InitFromAddArg(arg)) {
        OSReport("blob 0x%016llX: no memory to copy its %d bytes\n", static_cast<unsigned long long>(blobUID), arg->blobSize);
        return false;
    }
    // A negative typeIndex means the caller has not resolved the type, so it is looked up from the
    // blob's type id.
    typeID = arg->typeIndex >= 0 ? static_cast<uint32_t>(arg->typeIndex) : Util::RTTID_TypeIndex(static_cast<uint32_t>(wmlTypeID));
    EntityManager::g_handleTypeTrees[typeID].Insert(this);
    auto* data = static_cast<unsigned char*>(BlobData());
    uint32_t at = 0;
    if (arg->checkedFix && data && Domains::BlobRecordOffset(data, blobSize, at)) {
        if (arg->checkedFix->WroteInPlace()) {
            assert(arg->checkedFix->Record() == data + at && "a record fixed in place has moved");
        } else {
            // The checked pass already knows which words are pointers, so the copy needs only its
            // own address added to them, with no second walk.
            arg->checkedFix->ApplyRelocations(data + at);
        }
        recordClaimsType = arg->checkedFix->ClaimsType();
        return true;
    }
    return Domains::FixBlobRecord(blobUID, data, blobSize, typeID, World::Fixup::Mode::Apply, nullptr, false, &recordClaimsType);
}

void ForgetReportedTypes() { gReportedTypes.reset(); }

int EntityHandleBase::Activate(const Util::Referrer&) {
    const int before = rc.count;
    if (before == 0) {
        const Util::RTTID_Data& type = Util::g_rttidDataTable[typeID];
        const auto id = static_cast<unsigned long long>(blobUID);
        Entity* made = nullptr;
        if (!type.createCB) {
            if (!gReportedTypes.test(typeID)) {
                gReportedTypes.set(typeID);
                OSReport("type %s has no create callback: its entities are not created\n", type.tidName);
            }
        } else if (const char* refusal = CreateRefusal(this)) {
            OSReport("entity 0x%016llX %s: %s\n", id, type.tidName, refusal);
        } else if (recordClaimsType && RefuseClaimedType(this)) {
            // Refused and reported: the kind made would otherwise read a record laid out for another.
        } else {
            // Pushed before the callback and popped after it, so the stack holds exactly the
            // creations still running.
            gCreating[gCreatingDepth++] = this;
            made = type.createCB(this, Record().data);
            --gCreatingDepth;
            if (!made) OSReport("entity 0x%016llX %s: its create callback made nothing\n", id, type.tidName);
        }
        if (!made) {
            Host::TracePrint(Host::Trace::Load, "entity 0x%016llX %s not created", id, type.tidName);
            // The count stays as it was, so a later activation tries the creation again.
            return before;
        }
        entity = made;
        Host::TracePrint(Host::Trace::Load, "entity 0x%016llX %s created", id, type.tidName);
    }
    ++rc.count;
    return before;
}

void EntityHandleBase::Release(const Util::Referrer&) {
    if (rc.count <= 0) return;
    // The count is already 0 while Deactivate runs, but the entity pointer is cleared only
    // afterwards.
    if (--rc.count == 0) {
        DeactivateEntity(entity);
        entity = nullptr;
    }
}

void EntityHandleBase::DeactivateEntity(Entity* e) {
    Host::TracePrint(Host::Trace::Load, "entity 0x%016llX %s deactivated", static_cast<unsigned long long>(blobUID), TypeName());
    if (e) e->Deactivate();
}

void EntityHandleBase::AddEntityToWorld() {
    // At a count of 1 the handle has just gained its entity; later references must not list it
    // again.
    if (rc.count == 1 && (updateFlags & kUpdateRender)) worldModule->AddToUpdateRender(this);
}

void EntityHandleBase::RemoveEntityFromWorld() { worldModule->RemoveFromUpdateRender(this); }

} // namespace World
