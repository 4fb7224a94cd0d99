/*
 * Keeps the list of live domains and lends each one a reference bit for as long as it lives. A
 * domain enters through CreateDomain, which claims a bit, and leaves through Free, which gives it
 * back, so domainList and refMaskUsed have to change together. Update drives the activities and
 * retires a domain whose status has become OBSOLETE; the destructor sends whatever is left down
 * the same path.
 */
#include "Source/Engine/AssetManager/Domains/DomainMgr.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/AssetManager/AssetNew.h"
#include "Source/Engine/AssetManager/Domains/DomainModule.h"
#include "Source/Engine/AssetManager/NameHash.h"
#include "Source/Engine/AssetManager/Overseer/Coordinator.h"

#include <cstring>

namespace Domains {

namespace {
// The reference bits a domain may hold: 0x1 and 0x2 are never given.
constexpr uint32_t kFirstDomainBit = 0x4, kLastDomainBit = 0x8000;
} // namespace

DomainMgr* GetDomainMgr() { return domainModule->domainMgr; }

// Gives false while there is no manager, so it can be asked before start-up and after shut-down.
bool IsDomainUnloading() { return GetDomainMgr() && GetDomainMgr()->IsDomainUnloading(); }

// The loop ends because Free erases the domain's node, which brings the next one to the front.
DomainMgr::~DomainMgr() {
    while (!domainList.Empty()) Free(Util::PoolList<Domain*>::Value(domainList.First()), false);
}

Domain* DomainMgr::FindDomain(const char* name) {
    char lower[DomainPriv::kNameBytes];
    if (!AssetManager::LowerCaseName(name, lower, sizeof lower)) return nullptr;
    for (Util::NodeHeader* n = domainList.First(); n != domainList.End(); n = n->next) {
        Domain* d = Util::PoolList<Domain*>::Value(n);
        if (std::strcmp(d->domainPriv->domainName, lower) == 0) return d;
    }
    return nullptr;
}

Domain* DomainMgr::CreateDomain(const char* name) {
    if (Domain* existing = FindDomain(name)) return existing;
    char lower[DomainPriv::kNameBytes];
    if (!AssetManager::LowerCaseName(name, lower, sizeof lower)) {
        OSReport("domain \"%s\" refused: its name is longer than %d characters\n", name, DomainPriv::kNameBytes - 1);
        return nullptr;
    }
    // Takes the lowest bit not in use: with refMaskUsed at 0x14 (0x4 and 0x10 held) the search
    // stops at 0x8. With all 14 bits held it ends at 0x10000, past kLastDomainBit, so the bits run
    // out before the 16 list slots do.
    uint32_t bit = kFirstDomainBit;
    while (bit <= kLastDomainBit && (refMaskUsed & bit)) bit <<= 1;
    if (domainList.size >= domainList.poolSize || bit > kLastDomainBit) {
        OSReport("domain \"%s\" refused: %d domains are live\n", lower, domainList.size);
        return nullptr;
    }
    Domain* d = AssetManager::New<Domain>();
    DomainPriv* p = d ? AssetManager::New<DomainPriv>() : nullptr;
    // An activity queue without a pool counts as a failed allocation too. Neither the list nor the
    // mask has been touched yet, so there is nothing to undo there.
    if (!p || p->activityQueue.poolSize == 0) {
        OSReport("domain \"%s\" refused: out of memory\n", lower);
        AssetManager::Delete(p);
        AssetManager::Delete(d);
        return nullptr;
    }
    std::strcpy(p->domainName, lower);
    p->parentDom = d;
    p->refMask = bit;
    d->domainPriv = p;
    d->progressMon = nullptr;
    refMaskUsed |= bit;
    domainList.PushBack(d);
    d->SetStatus(Domain::INITED);
    return d;
}

void DomainMgr::Update() {
    for (Util::NodeHeader* n = domainList.First(); n != domainList.End();) {
        Domain* d = Util::PoolList<Domain*>::Value(n);
        // Steps on first, because Free erases the node of this domain.
        n = n->next;
        d->domainPriv->RunActivities();
        if (d->domStatus == Domain::OBSOLETE) Free(d, true);
    }
}

bool DomainMgr::IsDomainUnloading() {
    for (Util::NodeHeader* n = domainList.First(); n != domainList.End(); n = n->next) {
        if (Util::PoolList<Domain*>::Value(n)->domStatus == Domain::UNLOADING) return true;
    }
    return false;
}

void DomainMgr::Free(Domain* d, bool trace) {
    Overseer::ForgetDomain(d);
    for (Util::NodeHeader* n = domainList.First(); n != domainList.End(); n = n->next) {
        if (Util::PoolList<Domain*>::Value(n) == d) {
            domainList.Erase(n);
            break;
        }
    }
    refMaskUsed &= ~d->domainPriv->refMask;
    // Reads the name, so it has to come before domainPriv is deleted.
    if (trace) Host::TracePrint(Host::Trace::Load, "domain %s freed", d->domainPriv->domainName);
    AssetManager::Delete(d->domainPriv);
    AssetManager::Delete(d);
}

} // namespace Domains
