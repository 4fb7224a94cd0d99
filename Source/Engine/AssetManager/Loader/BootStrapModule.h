#pragma once
// The boot-strap module: makes the configuration manager and the boot strapper at start-up stage 0
// and reads the boot files in stage 1, before the first frame.

#include "Source/Engine/AssetManager/Memory/MemOwner.h"
#include "Source/Engine/System/Module.h"

namespace Loader {

class BootStrapper;

/// The owner the boot strap installs for the TRACK volume.
class LoadMemOwner : public Domains::DynaMem::MemOwner {
public:
    static LoadMemOwner instance;
};

class BootStrapModule : public System::Module {
public:
    BootStrapModule();
    const System::RelativePriority* GetPriority(int& count) const override;
    void Startup(int stage) override;
    void Shutdown(int stage) override;

    /// The context flag that holds the start-up read of the boot files.
    static constexpr int32_t kSkipBootRun = 0x2;

    BootStrapper* bootStrapper = nullptr;
};

extern BootStrapModule* bootStrapModule;

} // namespace Loader
