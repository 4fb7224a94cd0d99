#pragma once
// A domain: a named group of assets loaded and unloaded as a whole. Its name is the name the domain
// directory maps to a pack file; its work is a queue of activities that the domain module runs once
// per frame: load each parcel of the wanted languages into blobs, report "loaded", register the
// entities, report "ready", and on unload release everything and report "obsolete".

#include "Source/Engine/AssetManager/Domains/Activity.h"
#include "Source/Engine/AssetManager/Domains/BlobGlob.h"
#include "Source/Engine/AssetManager/Domains/ProgressCB.h"
#include "Source/Engine/Util/BlockAllocatorArray.h"
#include "Source/Engine/Util/PoolList.h"
#include "Source/Engine/World/EntityHandleBase.h"

#include <cstdint>

namespace Loader {
class LoadStream;
}

namespace Domains {

class DomainPriv;

/// Orders a domain's handles by their type's create order, then by id (both ascending, unsigned).
struct DomainHandleCmp {
    struct Key {
        uint32_t createSort;
        uint64_t uid;
    };
    static Key KeyOf(const World::EntityHandleBase& h);
    static int Compare(const Key& a, const Key& b) {
        if (a.createSort != b.createSort) return a.createSort < b.createSort ? -1 : 1;
        return a.uid < b.uid ? -1 : a.uid > b.uid ? 1 : 0;
    }
};

using DomainHandleTree = EmbeddedTreeAVL<World::EntityHandleBase, DomainHandleCmp, &World::EntityHandleBase::byDomainNode>;

class Domain {
public:
    enum enStatus : int {
        INITING = 0,
        INITED = 1,
        STARTING = 2,
        LOADING = 3,
        LOADED = 4,
        ACTIVATING = 5,
        ACTIVE = 6,
        UNLOADING = 7,
        OBSOLETE = 8,
    };

    /// Ids the domain holds.
    int GetAssetCount() const;
    /// The i-th id in load order (0 <= i < GetAssetCount()).
    uint64_t GetAssetIDFromList(int i) const;
    /// The domain's (lower-cased) name.
    const char* Name() const;
    /// Changes the status and traces it.
    void SetStatus(enStatus s);
    static const char* StatusName(enStatus s);

    DomainPriv* domainPriv = nullptr;
    enStatus domStatus = INITING;
    ProgressCB* progressMon = nullptr;
};

class DomainPriv final : public BlobHolder {
public:
    static constexpr int kNameBytes = 128;
    static constexpr int kActivityRoom = 64;
    static constexpr int kIdBlock = 256;

    DomainPriv() : activityQueue(kActivityRoom, eMemMgrTag_AssetManager), myUIDsArray(Memory::GlobalHeapMain, eMemMgrTag_AssetManager) {}
    ~DomainPriv();

    /// Queues the parcel loads of the languages [0, L & 0x3FF, L] (stopping at a repeat), four
    /// parcels each, then the "loaded" checkpoint; status LOADING.
    void StartLoad(uint16_t langID);
    /// Makes an activity of a kind (null for other kinds or without memory) and runs its Init.
    Activity* CreateActivity(enActType type);
    /// Appends a made activity; false (the activity freed, with a report) when the queue is full.
    bool Queue(Activity* a);
    /// Makes and queues a checkpoint of ActCheckpoint's mode kLoaded, kReady or kObsolete; false
    /// (with a report) when it could not be queued.
    bool QueueCheckpoint(int mode);
    /// Aborts and frees the queued activity `a`, or every queued activity when `a` is null.
    void AbortActivity(Activity* a);
    /// Queues the registration of the entities and the "ready" checkpoint; status ACTIVATING.
    void QueueActivation();
    /// Aborts every queued activity and queues the unload and the "obsolete" checkpoint; status
    /// UNLOADING.
    void QueueUnload();
    /// One frame of work: runs queued activities while they finish.
    void RunActivities();
    /// This domain's handle of an id (it may no longer be the one the id finds), or null.
    World::EntityHandleBase* HandleOf(uint64_t uid);
    /// Unfiles from the handle tree the handles that no longer carry this domain's bit (an unload
    /// drops the bits first and unfiles later, all at once).
    void UnfileDropped();

    void BlobInserted(uint64_t uid, World::EntityHandleBase* handle) override;
    void BlobReplacing(World::EntityHandleBase* old) override;

    Domain* parentDom = nullptr;
    char domainName[kNameBytes] = "";
    Loader::LoadStream* loadStream = nullptr;
    Util::PoolList<Activity*> activityQueue;
    Util::BlockAllocatorArray<uint64_t> myUIDsArray;
    DomainHandleTree myHandleTree;
    uint32_t refMask = 0;
    uint16_t currLangID = 0;

    /// How far entity registration has come: every handle up to this key has been through it.
    bool registeredAny = false;
    bool registeredAll = false;
    DomainHandleCmp::Key registeredUpTo{0, 0};
    /// Whether registration holds a reference on the handle for this domain.
    bool HoldsRegistration(const World::EntityHandleBase& h) const;

private:
    bool replacingOwn_ = false; ///< an id of this domain's is being registered anew
    uint64_t replacingUid_ = 0;
};

/// Whether the handle's blob is to be activated: a known type that creates objects, flag 0x01.
bool IsActivatable(const World::EntityHandleBase& h);

} // namespace Domains
