/*
 * Update drives a set through its statuses once per call, from queued loads to standby. Progress
 * arrives two ways that share the per-slot loaded and ready flags: the domains call back through
 * domProgress, and CatchUp reads their status directly. Names are put in slots first and StartLoad
 * queues the set; ReferSlot then ties each name to a domain. Unload ends the set, and ForgetDomain
 * must run before a domain's memory goes, because slots hold plain pointers.
 */
#include "Source/Engine/AssetManager/Overseer/LoadSet.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/AssetManager/Domains/DomainMgr.h"
#include "Source/Engine/AssetManager/NameHash.h"

#include <cstring>
#include <iterator>

namespace Overseer {

namespace {

// Later stages count as loaded too, so a domain that moved on between two looks is not waited for.
bool PastLoaded(Domains::Domain::enStatus s) {
    return s == Domains::Domain::LOADED || s == Domains::Domain::ACTIVATING || s == Domains::Domain::ACTIVE;
}

bool Going(Domains::Domain::enStatus s) { return s == Domains::Domain::UNLOADING || s == Domains::Domain::OBSOLETE; }

} // namespace

void DomLoadProgress::AlsoLoadDomain(uint64_t, const char* name) { loadSet->AlsoLoadDomain(name); }

void DomLoadProgress::DomainLoaded(uint64_t, Domains::Domain* domain) {
    for (int i = 0; i < LoadSet::kSlots; ++i) {
        // The loop does not stop at a match: AddDomain accepts a name twice, so two slots can
        // refer to one domain.
        if (loadSet->domainRef[i] == domain) loadSet->domainLoaded[i] = true;
    }
    // A set still making its domains waits for all of them.
    if (loadSet->status == LSTAT_PENDING && loadSet->AllLoaded()) loadSet->SetStatus(LSTAT_GREENLIGHT);
}

void DomLoadProgress::DomainReady(uint64_t, Domains::Domain* domain) {
    for (int i = 0; i < LoadSet::kSlots; ++i) {
        if (loadSet->domainRef[i] == domain) loadSet->domainReady[i] = true;
    }
    // In an earlier status the flag is only remembered; the LSTAT_PREPARING step of Update tests
    // it later.
    if (loadSet->status == LSTAT_PREPARING && loadSet->AllReady()) loadSet->SetStatus(LSTAT_STANDBY);
}

const char* LoadSet::StatusName(enLSetStat s) {
    static const char* const names[] = {"UNDEFINED", "ERROR", "QUEUED", "PENDING", "GREENLIGHT", "PREPARING", "STANDBY", "UNLOAD", "DONE"};
    // Nine names for values 0 to 8: a status added without its name fails to compile instead of
    // reading past the table.
    static_assert(std::size(names) == LSTAT_DONE + 1);
    return s >= LSTAT_UNDEFINED && s <= LSTAT_DONE ? names[s] : "?";
}

void LoadSet::SetStatus(enLSetStat s) {
    status = s;
    Host::TracePrint(Host::Trace::Load, "loadset %u state %s", serial, StatusName(s));
}

// Clears the set's own records only; unloading the domains is left to Unload.
void LoadSet::Reset(uint32_t number) {
    status = LSTAT_UNDEFINED;
    langID = 0;
    std::memset(domainPath, 0, sizeof domainPath);
    for (int i = 0; i < kSlots; ++i) {
        domainLoaded[i] = domainReady[i] = false;
        domainRef[i] = nullptr;
    }
    serial = number;
    reportedRefusal_ = false;
    domProgress.loadSet = this;
}

int LoadSet::TakeSlot(const char* name) {
    for (int i = 0; i < kSlots; ++i) {
        if (domainPath[i][0] != '\0') continue;
        // The terminator needs a byte as well, so 127 characters fit and 128 are refused.
        if (std::strlen(name) >= static_cast<size_t>(kNameBytes)) {
            OSReport("load set %u: domain name \"%.40s...\" is too long; dropped\n", serial, name);
            return -1;
        }
        std::strcpy(domainPath[i], name);
        domainLoaded[i] = domainReady[i] = false;
        domainRef[i] = nullptr;
        Host::TracePrint(Host::Trace::Load, "loadset %u domain %s lang 0x%04X", serial, name, langID);
        return i;
    }
    OSReport("load set %u: four domains already; \"%s\" dropped\n", serial, name);
    return -1;
}

// A name that cannot be lower-cased into the buffer counts as not held, so AlsoLoadDomain passes
// it on to TakeSlot.
bool LoadSet::HoldsName(const char* name) const {
    char wanted[kNameBytes];
    char held[kNameBytes];
    if (!AssetManager::LowerCaseName(name, wanted, sizeof wanted)) return false;
    for (const char* path : domainPath) {
        if (path[0] != '\0' && AssetManager::LowerCaseName(path, held, sizeof held) && std::strcmp(held, wanted) == 0) return true;
    }
    return false;
}

// The language belongs to the whole set: the last call decides it, even if its name is dropped.
void LoadSet::AddDomain(const char* name, uint16_t lang) {
    langID = lang;
    TakeSlot(name);
}

void LoadSet::AlsoLoadDomain(const char* name) {
    if (!name || HoldsName(name)) return;
    const int i = TakeSlot(name);
    Domains::DomainMgr* mgr = Domains::GetDomainMgr();
    if (i >= 0 && mgr) ReferSlot(i, mgr);
}

void LoadSet::StartLoad() { SetStatus(LSTAT_QUEUED); }

Domains::Domain* LoadSet::GetDomain(int i) const { return i >= 0 && i < kSlots ? domainRef[i] : nullptr; }

// Looks domains up by name, not by reference, so a slot that never got its reference is covered
// too.
void LoadSet::Unload() {
    Domains::DomainMgr* mgr = Domains::GetDomainMgr();
    for (int i = 0; i < kSlots && mgr; ++i) {
        if (domainPath[i][0] == '\0') continue;
        Domains::Domain* d = mgr->FindDomain(domainPath[i]);
        if (!d || Going(d->domStatus)) continue; // already on its way out
        // Only this set's own monitor is removed; a domain that reports to another set goes on
        // doing so.
        if (d->progressMon == &domProgress) d->progressMon = nullptr;
        d->domainPriv->QueueUnload();
    }
    SetStatus(LSTAT_DONE);
}

// The name stays. While the set is queued, the next Update refers the slot again; afterwards
// AllLoaded and AllReady pass over it.
void LoadSet::ForgetDomain(Domains::Domain* domain) {
    for (Domains::Domain*& ref : domainRef) {
        if (ref == domain) ref = nullptr;
    }
}

// Flags are only raised here, never cleared. A domain found ACTIVE gets both, one found ACTIVATING
// only the loaded flag.
void LoadSet::CatchUp() {
    for (int i = 0; i < kSlots; ++i) {
        if (!domainRef[i]) continue;
        const Domains::Domain::enStatus s = domainRef[i]->domStatus;
        if (PastLoaded(s)) domainLoaded[i] = true;
        if (s == Domains::Domain::ACTIVE) domainReady[i] = true;
    }
}

// Slots without a reference do not count, so a set with no domains passes at once.
bool LoadSet::AllLoaded() const {
    for (int i = 0; i < kSlots; ++i) {
        if (domainRef[i] && !domainLoaded[i]) return false;
    }
    return true;
}

bool LoadSet::AllReady() const {
    for (int i = 0; i < kSlots; ++i) {
        if (domainRef[i] && !domainReady[i]) return false;
    }
    return true;
}

void LoadSet::ReferSlot(int i, Domains::DomainMgr* mgr) {
    Domains::Domain* d = mgr->FindDomain(domainPath[i]);
    if (!d) {
        d = mgr->CreateDomain(domainPath[i]);
        if (!d) {
            // Update tries again every frame while queued, so the refusal is reported once per
            // set.
            if (!reportedRefusal_) OSReport("load set %u waits: domain \"%s\" cannot be made yet\n", serial, domainPath[i]);
            reportedRefusal_ = true;
            return;
        }
        // Monitor and reference come before StartLoad, so that a report sent during that call
        // would find its slot.
        d->progressMon = &domProgress;
        domainRef[i] = d;
        d->domainPriv->StartLoad(langID);
        return;
    }
    // A found domain keeps its present monitor, which may be another set's; CatchUp is what
    // notices its progress.
    if (!Going(d->domStatus)) domainRef[i] = d;
}

// The cases fall through, so a set whose domains are all active already goes from queued to
// standby in one call.
void LoadSet::Update() {
    Domains::DomainMgr* mgr = Domains::GetDomainMgr();
    if (!mgr) return;
    switch (status) {
    case LSTAT_QUEUED: {
        if (mgr->IsDomainUnloading()) return;
        bool all = true;
        for (int i = 0; i < kSlots; ++i) {
            if (domainPath[i][0] == '\0' || domainRef[i]) continue;
            ReferSlot(i, mgr);
            // One missing domain holds the whole set in LSTAT_QUEUED, but slots already referred
            // keep their domains and are skipped next time.
            if (!domainRef[i]) all = false;
        }
        if (!all) return;
        SetStatus(LSTAT_PENDING);
        [[fallthrough]];
    }
    case LSTAT_PENDING:
        CatchUp();
        if (!AllLoaded()) return;
        SetStatus(LSTAT_GREENLIGHT);
        [[fallthrough]];
    case LSTAT_GREENLIGHT:
        for (Domains::Domain* d : domainRef) {
            // A domain that another set is activating, or has activated, is not registered again.
            if (!d || d->domStatus != Domains::Domain::LOADED) continue;
            // Taken over even from another set, so that the ready report of the activation queued
            // here comes to this one.
            d->progressMon = &domProgress;
            d->domainPriv->QueueActivation();
        }
        SetStatus(LSTAT_PREPARING);
        [[fallthrough]];
    case LSTAT_PREPARING:
        // Domains skipped above because another set activates them may never report here, so their
        // status is read.
        CatchUp();
        if (AllReady()) SetStatus(LSTAT_STANDBY);
        return;
    default: return;
    }
}

} // namespace Overseer
