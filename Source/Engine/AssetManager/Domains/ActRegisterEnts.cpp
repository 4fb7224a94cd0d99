/*
 * Walks the domain's handle tree in time slices, activating entities and adding them to the world.
 * Prepare sets the iterator, which keeps its place between Execute calls. Once the walk ends, one
 * more call is needed to reach FINISH.
 */
#include "Source/Engine/AssetManager/Domains/ActRegisterEnts.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"

namespace Domains {

void ActRegisterEnts::Prepare(DomainPriv* domain) {
    // The walk starts over the tree as loading left it; nothing changes the tree while it runs.
    it_handle = DomainHandleTree::Iterator(domain->myHandleTree);
    stage = WORKING;
}

void ActRegisterEnts::Execute(DomainPriv* domain) {
    switch (stage) {
    case START:
    case WORKING: {
        const OSTime entry = OSGetTime();
        const OSTime slice = ActivitySlice();
        while (World::EntityHandleBase* h = it_handle.Current()) {
            if (IsActivatable(*h)) {
                h->Activate(Util::Referrer{});
                h->AddEntityToWorld();
            } else if (h->typeID != 0 && (h->blobFlags & kBlobActivate)) {
                Host::TracePrint(Host::Trace::Load, "entity 0x%016llX %s not created", static_cast<unsigned long long>(h->blobUID), h->TypeName());
            }
            domain->registeredAny = true;
            // Progress is recorded for skipped handles too, and before the iterator moves on.
            domain->registeredUpTo = DomainHandleCmp::KeyOf(*h);
            it_handle.Next();
            // The clock is read after a handle is dealt with, so even a tiny slice advances the
            // walk by one.
            if (OSGetTime() - entry >= slice) return;
        }
        domain->registeredAll = true;
        stage = PROCESSING;
        return;
    }
    case PROCESSING: stage = FINISH; return;
    case FINISH: return;
    }
}

} // namespace Domains
