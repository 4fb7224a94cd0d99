#pragma once
// One step of a domain's work, queued and run once per frame by the domain module: loading a
// parcel, a checkpoint report, registering the entities, unloading.

#include "Platform/Console/OS/OS.h"

namespace Domains {

class DomainPriv;

enum enActType : int {
    ACT_CHECKPOINT = 0,
    ACT_LOAD_PARCEL = 1,
    ACT_LOAD_TEXTURE_PARCEL = 2,
    ACT_LOAD_MEMFAST_PARCEL = 4,
    ACT_REGISTER_ENTS = 7,
    ACT_UNLOAD_ALL = 8,
};

class Activity {
public:
    virtual ~Activity() = default;
    /// When the activity is made.
    virtual void Init(DomainPriv* domain) = 0;
    /// Right before the activity is freed.
    virtual void Done() = 0;
    /// Before its first Execute.
    virtual void Prepare(DomainPriv*) {}
    /// Once it is done, before Done.
    virtual void Finish(DomainPriv*) {}
    virtual void Execute(DomainPriv*) {}
    /// When it is given up part way (no Finish follows).
    virtual void Abort(DomainPriv*) {}
    virtual bool IsDone() { return true; }

    bool justBorn = true;
};

/// Console time an activity that works in slices (registering, unloading) may spend per frame.
inline OSTime ActivitySlice() { return OSMillisecondsToTicks(100); }

} // namespace Domains
