#pragma once
// The live domains: made by name, run once per frame, freed once obsolete. Each domain holds one
// bit of the 16-bit blob reference masks, from 0x4 up.

#include "Source/Engine/AssetManager/Domains/Domain.h"
#include "Source/Engine/Util/PoolList.h"

namespace Domains {

class DomainMgr {
public:
    static constexpr int kMaxDomains = 16;

    DomainMgr() : domainList(kMaxDomains, eMemMgrTag_AssetManager) {}
    /// Frees every domain as it stands.
    ~DomainMgr();

    /// The domain of the name (compared lower-cased), or a new one (status INITED, no monitor);
    /// null (with a report) when the name is too long, or no domain slot or reference bit is free.
    Domain* CreateDomain(const char* name);
    /// The domain of the name (compared lower-cased), or null.
    Domain* FindDomain(const char* name);
    /// One frame: each domain's activities, then the obsolete domains are freed.
    void Update();
    /// Whether any domain is unloading.
    bool IsDomainUnloading();

    Util::PoolList<Domain*> domainList;
    uint32_t refMaskUsed = 0;

private:
    /// Frees the domain; `trace` for a domain that has unloaded (not one freed at shut-down).
    void Free(Domain* d, bool trace);
};

/// The domain manager; null outside the domain module's life.
DomainMgr* GetDomainMgr();
/// Whether any domain is unloading.
bool IsDomainUnloading();

} // namespace Domains
