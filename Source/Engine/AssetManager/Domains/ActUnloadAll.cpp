#include "Source/Engine/AssetManager/Domains/ActUnloadAll.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/AssetManager/Domains/Domain.h"
#include "Source/Engine/AssetManager/Loader/MSTQueryModule.h"
#include "Source/Engine/World/EntityManager.h"

namespace Domains {

namespace {

// Calls f(uid) for each id of the domain's list from `from`, block by block; stops (returning the
// index reached) when f returns false.
template <typename F>
int ForEachId(DomainPriv* domain, int from, F f) {
    auto& ids = domain->myUIDsArray;
    int i = 0;
    for (auto* block = ids.blockPool; block && i < ids.size; block = block->next) {
        for (int k = 0; k < ids.blockSize && i < ids.size; ++k, ++i) {
            if (i >= from && !f(block->pool[k])) return i;
        }
    }
    return i;
}

// Whether a handle of the domain passes `test`. Its tree holds exactly the handles that carry the
// domain's bit, which are all that its ids lead to, so a walk of the tree (a step per handle) rules
// out what the id list would find only by a descent of the manager's tree per id.
template <typename F>
bool AnyHandle(DomainPriv* domain, F test) {
    for (DomainHandleTree::Iterator it(domain->myHandleTree); World::EntityHandleBase* h = it.Current(); it.Next()) {
        if (test(*h)) return true;
    }
    return false;
}

} // namespace

void ActUnloadAll::Init(DomainPriv* domain) {
    // The references go back in the order of the id list; a domain that holds none skips the list.
    const auto holds = [domain](const World::EntityHandleBase& h) { return domain->HoldsRegistration(h) && h.rc.count > 0; };
    if (AnyHandle(domain, holds)) {
        ForEachId(domain, 0, [&](uint64_t uid) {
            World::EntityHandleBase* h = domain->HandleOf(uid);
            if (h && holds(*h)) h->Release(Util::Referrer{});
            return true;
        });
    }
    stage = DEACTIVATE_FINISHING;
    it_buid = 0;
}

void ActUnloadAll::Execute(DomainPriv* domain) {
    switch (stage) {
    case START:
    case DEACTIVATING: stage = DEACTIVATE_FINISHING; return;
    case DEACTIVATE_FINISHING: {
        const uint16_t mine = static_cast<uint16_t>(domain->refMask);
        const auto held = [mine](const World::EntityHandleBase& h) { return h.domRefMaskList == mine && h.rc.count > 0; };
        // The tree rules most domains out at once; the id list has the last word.
        bool waiting = AnyHandle(domain, held);
        if (waiting) {
            waiting = false;
            ForEachId(domain, 0, [&](uint64_t uid) {
                World::EntityHandleBase* h = domain->HandleOf(uid);
                waiting = h && held(*h);
                return !waiting;
            });
        }
        if (waiting) return; // someone else still keeps an entity of this domain
        stage = RELEASING_MEMORY;
        it_buid = 0;
        return;
    }
    case RELEASING_MEMORY: {
        World::EntityManager* mgr = World::GetEntityManager();
        const auto mask = static_cast<uint16_t>(domain->refMask);
        const OSTime entry = OSGetTime();
        const OSTime slice = ActivitySlice();
        bool sliceOver = false;
        // The handles leave the domain's tree all at once after the slice rather than by a descent
        // each; meanwhile they stay filed, keys and links intact, and the ones already dropped are
        // told apart by their missing domain bit.
        it_buid = ForEachId(domain, it_buid, [&](uint64_t uid) {
            if (sliceOver) return false;
            World::EntityHandleBase* h = domain->HandleOf(uid);
            if (h && (h->domRefMaskList & mask)) {
                h->DropDomains(mask);
                if (h->domRefMaskList == 0 && mgr) {
                    h->RemoveEntityFromWorld();
                    mgr->RemoveHandle(h);
                }
            }
            sliceOver = OSGetTime() - entry >= slice;
            return true;
        });
        if (it_buid < domain->myUIDsArray.size) {
            domain->UnfileDropped();
            return;
        }
        domain->myHandleTree.Clear();
        Loader::mstQueryModule->ReleaseDomainTables(domain->domainName);
        stage = COMPLETE;
        return;
    }
    case COMPLETE: return;
    }
}

} // namespace Domains
