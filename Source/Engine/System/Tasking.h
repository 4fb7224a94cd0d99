#pragma once

#include "Source/Engine/System/JobProcessor.h"
#include "Source/Engine/System/Module.h"
#include "Source/Engine/Util/PoolArray.h"

/// Keeps the list of job processors: creates it (stage 0) and starts each listed processor (stage 1)
/// at start-up; stops them and frees the list at shut-down.
class TaskingModule : public System::Module {
public:
    static constexpr int kMaxJobProcessors = 4;

    TaskingModule();
    void Startup(int stage) override;
    void Shutdown(int stage) override;

    Util::PoolArray<System::JobProcessor*> jobProcessors;
};

namespace System {
extern TaskingModule* taskingModule;
}
