#pragma once
// Activates the entities of a loaded domain: every handle whose blob asks for it (flag 0x01) and
// whose type creates objects, in ascending create order of the types and then by id, at most about
// 0.1 second of console time per frame.

#include "Source/Engine/AssetManager/Domains/Activity.h"
#include "Source/Engine/AssetManager/Domains/Domain.h"

namespace Domains {

class ActRegisterEnts final : public Activity {
public:
    enum enStage : int { START = 0, WORKING = 1, PROCESSING = 2, FINISH = 3 };

    void Init(DomainPriv*) override {}
    void Done() override {}
    void Prepare(DomainPriv* domain) override;
    void Execute(DomainPriv* domain) override;
    bool IsDone() override { return stage == FINISH; }

    enStage stage = START;
    DomainHandleTree::Iterator it_handle;
};

} // namespace Domains
