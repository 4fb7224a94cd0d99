#pragma once

#include "Source/Engine/System/Module.h"

/// The world module: stage 0 Startup, Shutdown, StepEnd and Update.
class WorldModule : public System::Module {
public:
    WorldModule();
    void Update(int stage) override;
};

namespace World {
extern WorldModule* worldModule;
}
