#pragma once
// The coordinator module: makes the coordinator at start, makes the boot load set of the domain that
// "boot.ini" names as "FirstDomain" at the first update, and runs the coordinator every frame.

#include "Source/Engine/System/Module.h"

namespace Overseer {

class Coordinator;

class CoordinatorModule : public System::Module {
public:
    CoordinatorModule();
    const System::RelativePriority* GetPriority(int& count) const override;
    void Startup(int stage) override;
    void Shutdown(int stage) override;
    void FirstUpdate(int stage) override;
    void Update(int stage) override;

    Coordinator* coordinator = nullptr;
};

extern CoordinatorModule* coordinatorModule;

} // namespace Overseer
