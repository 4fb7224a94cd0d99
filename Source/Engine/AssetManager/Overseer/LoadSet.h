#pragma once
// A load set: up to four domains loaded and brought to life together in one language. The
// coordinator steps it once per frame: it makes (or finds) its domains and starts their loads,
// waits until all are loaded, queues their registration and waits until all are ready.

#include "Source/Engine/AssetManager/Domains/ProgressCB.h"

#include <cstdint>

namespace Domains {
class Domain;
class DomainMgr;
}

namespace Overseer {

class LoadSet;

enum enLSetStat : int {
    LSTAT_UNDEFINED = 0,
    LSTAT_ERROR = 1,
    LSTAT_QUEUED = 2,
    LSTAT_PENDING = 3,
    LSTAT_GREENLIGHT = 4,
    LSTAT_PREPARING = 5,
    LSTAT_STANDBY = 6,
    LSTAT_UNLOAD = 7,
    LSTAT_DONE = 8,
};

/// How a set's domains tell it of their progress.
class DomLoadProgress final : public Domains::ProgressCB {
public:
    /// A domain asks for another to be loaded with it: see LoadSet::AlsoLoadDomain.
    void AlsoLoadDomain(uint64_t id, const char* name) override;
    void DomainLoaded(uint64_t id, Domains::Domain* domain) override;
    void DomainReady(uint64_t id, Domains::Domain* domain) override;

    LoadSet* loadSet = nullptr;
};

class LoadSet {
public:
    static constexpr int kSlots = 4;
    static constexpr int kNameBytes = 128;

    LoadSet() { domProgress.loadSet = this; }
    /// Back to a new set: no domains, status LSTAT_UNDEFINED; `serial` numbers it in traces.
    void Reset(uint32_t serial);

    /// Sets the set's language and puts the name in the first free slot (dropped, with a report,
    /// when all four are taken or the name does not fit).
    void AddDomain(const char* name, uint16_t langID);
    /// Takes one more domain into the set while it loads: nothing when the name (in any letter
    /// case) fills a slot already or no slot is free; otherwise the name takes the first free slot
    /// and its domain is found, or made and started in the set's language, at once. A domain on
    /// its way out gives the slot no reference.
    void AlsoLoadDomain(const char* name);
    /// Status LSTAT_QUEUED: the coordinator starts the loads.
    void StartLoad();
    /// Queues the unload of every domain of the set; status LSTAT_DONE.
    void Unload();
    /// The domain of slot i, once the set has started it; null otherwise.
    Domains::Domain* GetDomain(int i) const;
    /// One step of the set.
    void Update();
    /// Forgets a domain that is being freed.
    void ForgetDomain(Domains::Domain* domain);
    void SetStatus(enLSetStat s);
    static const char* StatusName(enLSetStat s);
    /// Whether every domain the set has started is loaded.
    bool AllLoaded() const;
    /// Whether every domain the set has started is ready.
    bool AllReady() const;

    DomLoadProgress domProgress;
    enLSetStat status = LSTAT_UNDEFINED;
    uint16_t langID = 0;
    char domainPath[kSlots][kNameBytes] = {};
    bool domainLoaded[kSlots] = {};
    bool domainReady[kSlots] = {};
    Domains::Domain* domainRef[kSlots] = {};
    uint32_t serial = 0;

private:
    /// Puts the name in the first free slot; its index, or -1 (with a report) when none is free or
    /// the name does not fit.
    int TakeSlot(const char* name);
    /// Whether a slot holds the name, in any letter case.
    bool HoldsName(const char* name) const;
    /// Gives slot i its domain: the one of its name, or a new one whose load this set starts. The
    /// slot stays without a reference while its domain is on its way out or cannot be made yet.
    void ReferSlot(int i, Domains::DomainMgr* mgr);
    /// Notes what the slots' domains have reached on their own: a domain found already past
    /// "loaded" (or "ready") sends no report of it.
    void CatchUp();
    bool reportedRefusal_ = false;
};

} // namespace Overseer
