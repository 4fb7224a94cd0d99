/*
 * Keeps the live load sets in a fixed pool and drives them. A set is appended and reset on
 * request, stepped by Update and erased once its status is done. Since sets live inside the list's
 * nodes, a pointer to one holds only until that erase, and other objects' links to it must be cut
 * first.
 */
#include "Source/Engine/AssetManager/Overseer/Coordinator.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/AssetManager/Domains/DomainMgr.h"
#include "Source/Engine/AssetManager/Overseer/CoordinatorModule.h"

namespace Overseer {

Coordinator* GetCoordinator() { return coordinatorModule->coordinator; }

void ForgetDomain(Domains::Domain* domain) {
    Coordinator* c = GetCoordinator();
    if (!c) return;
    for (Util::NodeHeader* n = c->loadSetList.First(); n != c->loadSetList.End(); n = n->next) Util::PoolList<LoadSet>::Value(n).ForgetDomain(domain);
}

LoadSet* Coordinator::GetNewLoadSet() {
    // Checked before the append, which takes a node from the fixed pool.
    if (loadSetList.size >= loadSetList.poolSize) {
        OSReport("Coordinator: no room for a load set (%d live)\n", loadSetList.size);
        return nullptr;
    }
    LoadSet& set = Util::PoolList<LoadSet>::Value(loadSetList.PoolListBase::PushBack());
    // The node may have held an earlier set, so its state is cleared and it gets a serial of its
    // own.
    set.Reset(nextSerial++);
    Host::TracePrint(Host::Trace::Load, "loadset %u new", set.serial);
    return &set;
}

void Coordinator::Update() {
    // Every set is stepped before one is removed, so a set that finishes in this pass goes in the
    // same call.
    for (Util::NodeHeader* n = loadSetList.First(); n != loadSetList.End(); n = n->next) Util::PoolList<LoadSet>::Value(n).Update();
    Domains::DomainMgr* mgr = Domains::GetDomainMgr();
    for (Util::NodeHeader* n = loadSetList.First(); n != loadSetList.End();) {
        LoadSet& set = Util::PoolList<LoadSet>::Value(n);
        if (set.status != LSTAT_DONE) {
            n = n->next;
            continue;
        }
        // Its node will hold another set: no domain may go on reporting to it.
        for (Util::NodeHeader* d = mgr ? mgr->domainList.First() : nullptr; d && d != mgr->domainList.End(); d = d->next) {
            Domains::Domain* domain = Util::PoolList<Domains::Domain*>::Value(d);
            // Matched by address, so domains that report to other sets keep their monitor.
            if (domain->progressMon == &set.domProgress) domain->progressMon = nullptr;
        }
        Host::TracePrint(Host::Trace::Load, "loadset %u removed", set.serial);
        // Erase yields the following node, so the loop must not advance by itself here.
        n = loadSetList.Erase(n);
    }
}

} // namespace Overseer
