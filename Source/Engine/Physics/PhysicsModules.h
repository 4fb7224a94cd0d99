#pragma once
// The physics modules: HavokModule starts and stops the physics kit and its world (HavokWorld.h).

#include "Source/Engine/System/Module.h"

class PhysicsModule : public System::Module {
public:
    PhysicsModule();
    const System::RelativePriority* GetPriority(int& count) const override;
};

class HavokModule : public System::Module {
public:
    HavokModule();
    const System::RelativePriority* GetPriority(int& count) const override;
    void Startup(int stage) override;
    void Shutdown(int stage) override;
};

namespace Physics {
extern PhysicsModule* physicsModule;
}
