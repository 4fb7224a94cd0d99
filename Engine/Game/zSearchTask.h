#pragma once
// The scheduler task of one running search: one strategy step per pass.

#include "Engine/Game/zSchedulerTask.h"
#include "Engine/Game/zSearchStrategy.h"

class zSearchTask final : public zSchedulerTask {
public:
    eTaskState Execute(float) override {
        strategy->Step();
        return strategy->IsDone() ? eTaskState_Complete : eTaskState_Running;
    }
    void Cleanup() override { strategy = nullptr; }

    zSearchStrategy* strategy = nullptr; ///< null while the entry is free
};
