#pragma once
// The file modules: files and the large-file device.

#include "Source/Engine/System/Module.h"

namespace IO {

class FileModule : public System::Module {
public:
    FileModule();
};
class LFDeviceModule : public System::Module {
public:
    LFDeviceModule();
    const System::RelativePriority* GetPriority(int& count) const override;
};

extern FileModule* fileModule;
extern LFDeviceModule* lfstreamModule;

} // namespace IO
