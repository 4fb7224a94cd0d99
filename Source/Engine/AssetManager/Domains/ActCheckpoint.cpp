/*
 * Moves the parent domain to LOADED, ACTIVE or, for any other mode, OBSOLETE. A progress monitor,
 * if present, hears of the first two before the status changes. One Execute call completes it.
 */
#include "Source/Engine/AssetManager/Domains/ActCheckpoint.h"

#include "Source/Engine/AssetManager/Domains/Domain.h"

namespace Domains {

void ActCheckpoint::Execute(DomainPriv* domain) {
    Domain* d = domain->parentDom;
    switch (checkpointMode) {
    case kLoaded:
        if (d->progressMon) d->progressMon->DomainLoaded(0, d);
        d->SetStatus(Domain::LOADED);
        break;
    case kReady:
        if (d->progressMon) d->progressMon->DomainReady(0, d);
        d->SetStatus(Domain::ACTIVE);
        break;
    default: d->SetStatus(Domain::OBSOLETE); break;
    }
    executed_ = true;
}

} // namespace Domains
