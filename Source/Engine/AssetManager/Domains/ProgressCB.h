#pragma once
// What a domain tells whoever watches its load (the load set that created it or last queued its
// registration). The domain passes 0 as the id.

#include <cstdint>

namespace Domains {

class Domain;

class ProgressCB {
public:
    virtual void ReportProgress(uint64_t, Domain*) {}
    virtual void AlsoLoadDomain(uint64_t, const char*) {}
    /// Every parcel of the domain has been loaded and sliced.
    virtual void DomainLoaded(uint64_t, Domain*) {}
    /// The domain's entities have been registered.
    virtual void DomainReady(uint64_t, Domain*) {}

protected:
    ~ProgressCB() = default;
};

} // namespace Domains
