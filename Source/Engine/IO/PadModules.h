#pragma once
// The pad modules: attached controllers and the console's pad devices.

#include "Source/Engine/System/Module.h"

namespace IO {

class PadModule : public System::Module {
public:
    PadModule();
};
class ConsolePadDeviceModule : public System::Module {
public:
    ConsolePadDeviceModule();
    const System::RelativePriority* GetPriority(int& count) const override;
};

extern PadModule* padModule;
extern ConsolePadDeviceModule* consolePadModule;

} // namespace IO
