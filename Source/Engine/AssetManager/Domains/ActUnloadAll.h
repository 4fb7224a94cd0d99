#pragma once
// Unloads a domain: gives back the references its registration took, waits until nobody else
// keeps one of its entities, then drops its references to every blob (removing the blobs no other
// domain holds, at most about 0.1 second of console time per frame) and discards its section
// tables.

#include "Source/Engine/AssetManager/Domains/Activity.h"

namespace Domains {

class ActUnloadAll final : public Activity {
public:
    enum enStage : int { START = 0, DEACTIVATING = 1, DEACTIVATE_FINISHING = 2, RELEASING_MEMORY = 3, COMPLETE = 4 };

    /// Gives back the registration's references at once.
    void Init(DomainPriv* domain) override;
    void Done() override {}
    void Execute(DomainPriv* domain) override;
    bool IsDone() override { return stage == COMPLETE; }

    enStage stage = START;
    int it_buid = 0; ///< the next id of the domain's list
};

} // namespace Domains
