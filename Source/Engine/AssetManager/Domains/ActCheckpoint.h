#pragma once
// Reports a stage of a domain's life once its earlier activities are done: "loaded", "ready" or
// "obsolete".

#include "Source/Engine/AssetManager/Domains/Activity.h"

namespace Domains {

class ActCheckpoint final : public Activity {
public:
    enum : int { kLoaded = 0, kReady = 1, kObsolete = 2 };

    void Init(DomainPriv*) override {}
    void Done() override {}
    void Execute(DomainPriv* domain) override;
    bool IsDone() override { return executed_; }

    int checkpointMode = kLoaded;

private:
    bool executed_ = false;
};

} // namespace Domains
