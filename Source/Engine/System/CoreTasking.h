#pragma once

#include "Source/Engine/System/Module.h"

/// Takes part in Startup, Shutdown and Update of stage 0 and does nothing in them; runs after the
/// tasking module at start-up and shut-down, and so anchors the order of modules that follow it.
class CoreTaskingModule : public System::Module {
public:
    CoreTaskingModule();
    const System::RelativePriority* GetPriority(int& count) const override;
};

namespace System {
extern CoreTaskingModule* coreTaskingModule;
}
