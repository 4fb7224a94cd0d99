#pragma once
// The pad modules: attached controllers and the console's pad devices.

#include "Source/Engine/System/Module.h"

namespace IO {

/// Keeps the attached pads: start-up at stages 0 and 1; Shutdown, StepBegin, FinalStepEnd and Update at stage 0.
class PadModule : public System::Module {
public:
    PadModule();
    void Startup(int stage) override;
    void Shutdown(int stage) override;
    void StepBegin(int stage) override;
    void FinalStepEnd(int stage) override;
    void Update(int stage) override;
};

/// Makes the four console pad devices at start-up and destroys them at shut-down.
class ConsolePadDeviceModule : public System::Module {
public:
    ConsolePadDeviceModule();
    const System::RelativePriority* GetPriority(int& count) const override;
    void Startup(int stage) override;
    void Shutdown(int stage) override;
};

extern PadModule* padModule;
extern ConsolePadDeviceModule* consolePadModule;

} // namespace IO
