#pragma once
// The file modules: synchronous files and the disc file device.

#include "Source/Engine/IO/LFDevice.h"
#include "Source/Engine/System/Module.h"

namespace IO {

/// Opens the factory registry in Startup stage 0, freezes it in stage 1 and closes the file system
/// at Shutdown.
class FileModule : public System::Module {
public:
    FileModule();
    void Startup(int stage) override;
    void Shutdown(int stage) override;
};

/// Owns the disc file device's factory and registers it in Startup stage 0.
class LFDeviceModule : public System::Module {
public:
    LFDeviceModule();
    const System::RelativePriority* GetPriority(int& count) const override;
    void Startup(int stage) override;

    LFDeviceFactory factory;
};

extern FileModule* fileModule;
extern LFDeviceModule* lfstreamModule;

} // namespace IO
