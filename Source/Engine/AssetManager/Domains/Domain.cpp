/*
 * Takes a group of assets through loading, activation and unloading as a queue of activities.
 * StartLoad, QueueActivation and QueueUnload append work followed by a checkpoint and set the
 * status; RunActivities works the queue from the front, one activity at a time. Blob registration
 * calls back through BlobReplacing and BlobInserted, which maintain a tree of handles sorted by
 * create order and id, and a list of ids in load order. The refMask bit on a handle tells whether
 * this domain still holds it.
 */
#include "Source/Engine/AssetManager/Domains/Domain.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/AssetManager/AssetNew.h"
#include "Source/Engine/AssetManager/Domains/ActCheckpoint.h"
#include "Source/Engine/AssetManager/Domains/ActLoadParcel.h"
#include "Source/Engine/AssetManager/Domains/ActRegisterEnts.h"
#include "Source/Engine/AssetManager/Domains/ActUnloadAll.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/World/EntityManager.h"

#include <iterator>

namespace Domains {

// The tree finds and removes handles by this computed key, so a handle's type and id must not
// change while it is filed. A type index outside the table sorts as 0, ahead of the types that
// create objects.
DomainHandleCmp::Key DomainHandleCmp::KeyOf(const World::EntityHandleBase& h) {
    const uint32_t sort = h.typeID < Util::g_rttidMaxType ? Util::g_rttidDataTable[h.typeID].createSort : 0;
    return {sort, h.blobUID};
}

bool IsActivatable(const World::EntityHandleBase& h) {
    return h.typeID != 0 && h.typeID < Util::g_rttidMaxType && Util::g_rttidDataTable[h.typeID].createSort != 0 && (h.blobFlags & kBlobActivate);
}

// ---- Domain ----------------------------------------------------------------------------------------

int Domain::GetAssetCount() const { return domainPriv ? domainPriv->myUIDsArray.size : 0; }

uint64_t Domain::GetAssetIDFromList(int i) const {
    if (!domainPriv || i < 0 || i >= domainPriv->myUIDsArray.size) return 0;
    return domainPriv->myUIDsArray[i];
}

const char* Domain::Name() const { return domainPriv ? domainPriv->domainName : ""; }

const char* Domain::StatusName(enStatus s) {
    static const char* const names[] = {"INITING", "INITED", "STARTING", "LOADING", "LOADED", "ACTIVATING", "ACTIVE", "UNLOADING", "OBSOLETE"};
    // Breaks the build if a status is added at the end without its name, as the enum value indexes
    // the table directly.
    static_assert(std::size(names) == OBSOLETE + 1);
    return s >= INITING && s <= OBSOLETE ? names[s] : "?";
}

void Domain::SetStatus(enStatus s) {
    domStatus = s;
    Host::TracePrint(Host::Trace::Load, "domain %s state %s", Name(), StatusName(s));
}

// ---- DomainPriv ------------------------------------------------------------------------------------

DomainPriv::~DomainPriv() {
    // The module's shut-down frees a domain as it stands: its activities are freed without Abort,
    // since the streams they would hand back may be gone already.
    for (Util::NodeHeader* n = activityQueue.First(); n != activityQueue.End(); n = n->next) {
        Activity* a = Util::PoolList<Activity*>::Value(n);
        a->Done();
        AssetManager::Delete(a);
    }
}

// Init runs here, when the activity is made, not when its turn comes. For an unload this means the
// registration's references are given back before the activity is even queued.
Activity* DomainPriv::CreateActivity(enActType type) {
    Activity* a = nullptr;
    switch (type) {
    case ACT_CHECKPOINT: a = AssetManager::New<ActCheckpoint>(); break;
    case ACT_LOAD_PARCEL: a = AssetManager::New<ActLoadParcel>(); break;
    case ACT_LOAD_TEXTURE_PARCEL: a = AssetManager::New<ActLoadTextureParcel>(); break;
    case ACT_LOAD_MEMFAST_PARCEL: a = AssetManager::New<ActLoadMemFastParcel>(); break;
    case ACT_REGISTER_ENTS: a = AssetManager::New<ActRegisterEnts>(); break;
    case ACT_UNLOAD_ALL: a = AssetManager::New<ActUnloadAll>(); break;
    }
    if (!a) return nullptr;
    a->justBorn = true;
    a->Init(this);
    return a;
}

bool DomainPriv::Queue(Activity* a) {
    if (!a) {
        OSReport("domain %s: no memory for an activity\n", domainName);
        return false;
    }
    if (activityQueue.size >= activityQueue.poolSize) {
        OSReport("domain %s: activity queue full (%d); an activity is dropped\n", domainName, activityQueue.poolSize);
        // Init has already run, so Done is owed before the delete; the activity never started, and
        // Abort is not called.
        a->Done();
        AssetManager::Delete(a);
        return false;
    }
    activityQueue.PushBack(a);
    return true;
}

bool DomainPriv::QueueCheckpoint(int mode) {
    auto* checkpoint = static_cast<ActCheckpoint*>(CreateActivity(ACT_CHECKPOINT));
    // A null checkpoint is passed on to Queue, which reports it and returns false.
    if (checkpoint) checkpoint->checkpointMode = mode;
    return Queue(checkpoint);
}

void DomainPriv::StartLoad(uint16_t langID) {
    currLangID = langID;
    // Runs from neutral to most specific, because InsertBlobloid lets a later copy replace one of
    // another language whose langID is below 0x400. For 0x0409 the list is 0, 0x009, 0x409, giving
    // 12 parcel loads; for 0x009 the third entry repeats the second and the loop stops after 8.
    const uint16_t languages[3] = {0, static_cast<uint16_t>(langID & 0x3FF), langID};
    for (int i = 0; i < 3; ++i) {
        if (i > 0 && languages[i] == languages[i - 1]) break;
        const struct {
            enActType type;
            int32_t key;
        } parcels[4] = {{ACT_LOAD_MEMFAST_PARCEL, 0}, {ACT_LOAD_TEXTURE_PARCEL, 0}, {ACT_LOAD_TEXTURE_PARCEL, 1}, {ACT_LOAD_PARCEL, 0}};
        for (const auto& p : parcels) {
            // A load that cannot be made is reported by Queue and skipped; the remaining parcels
            // and the checkpoint are still queued.
            auto* a = static_cast<ActLoadParcel*>(CreateActivity(p.type));
            if (a) {
                a->parcelLangID = languages[i];
                a->parcelUserKey = p.key;
            }
            Queue(a);
        }
    }
    QueueCheckpoint(ActCheckpoint::kLoaded);
    parentDom->SetStatus(Domain::LOADING);
}

void DomainPriv::AbortActivity(Activity* a) {
    for (Util::NodeHeader* n = activityQueue.First(); n != activityQueue.End();) {
        Activity* queued = Util::PoolList<Activity*>::Value(n);
        if (a && queued != a) {
            n = n->next;
            continue;
        }
        queued->Abort(this);
        queued->Done();
        AssetManager::Delete(queued);
        // Erase hands back the following node, so the walk goes on without touching the freed one.
        n = activityQueue.Erase(n);
    }
}

void DomainPriv::QueueActivation() {
    Queue(CreateActivity(ACT_REGISTER_ENTS));
    QueueCheckpoint(ActCheckpoint::kReady);
    parentDom->SetStatus(Domain::ACTIVATING);
}

void DomainPriv::QueueUnload() {
    // Emptying the queue first lets the unload run next, ahead of no leftover loads, and makes
    // room for the two activities queued here.
    AbortActivity(nullptr);
    Queue(CreateActivity(ACT_UNLOAD_ALL));
    if (!QueueCheckpoint(ActCheckpoint::kObsolete)) parentDom->SetStatus(Domain::OBSOLETE); // nothing else could end the unload
    else parentDom->SetStatus(Domain::UNLOADING);
}

void DomainPriv::RunActivities() {
    while (!activityQueue.Empty()) {
        Activity* a = Util::PoolList<Activity*>::Value(activityQueue.First());
        if (a->justBorn) {
            a->Prepare(this);
            a->justBorn = false;
        }
        a->Execute(this);
        // An unfinished activity stays at the front and ends the frame's work, so nothing behind
        // it can overtake; a checkpoint therefore runs only after the work queued before it.
        // Activities that finish at once let several run in one frame.
        if (!a->IsDone()) return;
        a->Finish(this);
        activityQueue.PopFront();
        a->Done();
        AssetManager::Delete(a);
    }
}

World::EntityHandleBase* DomainPriv::HandleOf(uint64_t uid) {
    World::EntityManager* mgr = World::GetEntityManager();
    World::EntityHandleBase* h = mgr ? mgr->FindHandle(uid) : nullptr;
    // The usual case: the manager's handle for the id carries this domain's bit.
    if (h && (h->domRefMaskList & refMask)) return h;
    // A more specific copy of another domain's has taken the id: this domain's copy is in its tree,
    // under its type's create order. The first copy in tree order is looked up one create order at
    // a time, jumping over the orders the tree does not hold: a few lookups, not a walk.
    DomainHandleCmp::Key at{0, uid};
    // With orders 3 and 7 in the tree and the id filed under 7, the search from order 0 lands in
    // 3, retries at (3, uid), lands in 7, and finds it at (7, uid).
    while (World::EntityHandleBase* next = myHandleTree.LowerBound(at)) {
        const DomainHandleCmp::Key found = DomainHandleCmp::KeyOf(*next);
        if (found.createSort != at.createSort) {
            at.createSort = found.createSort;
            continue;
        }
        if (found.uid == uid) return next;
        // This order does not hold the id, so the search moves to the next one; past UINT32_MAX
        // the increment would wrap to 0 and start over.
        if (at.createSort == UINT32_MAX) break;
        ++at.createSort;
    }
    return nullptr;
}

void DomainPriv::UnfileDropped() {
    // Each walk gathers a batch of keys, which then leave one by one, until a walk finds none.
    constexpr int kBatch = 64;
    // Keys are collected first because removing a handle would change the tree under the iterator.
    // With 130 dropped handles the walks gather 64, 64 and 2, and the short batch ends the loop.
    DomainHandleCmp::Key keys[kBatch];
    int n = kBatch;
    while (n == kBatch) {
        n = 0;
        for (DomainHandleTree::Iterator it(myHandleTree); World::EntityHandleBase* h = it.Current(); it.Next()) {
            if (h->domRefMaskList & refMask) continue;
            keys[n++] = DomainHandleCmp::KeyOf(*h);
            if (n == kBatch) break;
        }
        for (int i = 0; i < n; ++i) myHandleTree.Remove(keys[i]);
    }
}

bool DomainPriv::HoldsRegistration(const World::EntityHandleBase& h) const {
    if (!IsActivatable(h) || !registeredAny) return false;
    // registeredUpTo is inclusive and relies on registration following the tree's order, so one
    // key comparison answers for any handle.
    return registeredAll || DomainHandleCmp::Compare(DomainHandleCmp::KeyOf(h), registeredUpTo) <= 0;
}

void DomainPriv::BlobInserted(uint64_t uid, World::EntityHandleBase* handle) {
    myHandleTree.Insert(handle);
    // Pairs with BlobReplacing: when the new handle takes over an id this domain already listed,
    // the tree gets the handle but the list keeps its single entry at the original load position.
    if (replacingOwn_ && replacingUid_ == uid) {
        replacingOwn_ = false; // the id is listed already
        return;
    }
    // The list gets its block size on the first id. If that fails, the handle remains in the tree
    // and only the listing is lost.
    if (myUIDsArray.blockSize == 0 && !myUIDsArray.Reset(kIdBlock)) {
        OSReport("domain %s: no memory for its id list\n", domainName);
        return;
    }
    if (!myUIDsArray.PushBack(uid)) OSReport("domain %s: no memory to list id 0x%016llX\n", domainName, static_cast<unsigned long long>(uid));
}

void DomainPriv::BlobReplacing(World::EntityHandleBase* old) {
    // Must happen while the old handle still has its type and id, since the key is computed from
    // them; InsertBlobloid calls this before it drops the domain's bit or removes the handle.
    myHandleTree.Remove(DomainHandleCmp::KeyOf(*old));
    replacingOwn_ = true;
    replacingUid_ = old->blobUID;
}

} // namespace Domains
