#pragma once
// The physics modules and the flags the physics kit's start-up raises.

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
};

namespace Physics {
extern PhysicsModule* physicsModule;
}
