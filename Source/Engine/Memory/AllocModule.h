#pragma once

#include "Source/Engine/System/Module.h"

namespace Memory {

/// Reserves the frame arenas at start-up and returns them at shut-down.
class AllocModule : public System::Module {
public:
    AllocModule();
    void Startup(int stage) override;
    void Shutdown(int stage) override;
};

extern AllocModule* allocModule;

} // namespace Memory
