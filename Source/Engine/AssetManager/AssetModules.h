#pragma once
// The asset pipeline's modules: domains, the boot-strap and query loaders, the load-set pool and the
// asset coordinator (the dynamic-memory module has a file of its own).

#include "Source/Engine/AssetManager/Memory/DynaMemModule.h"
#include "Source/Engine/System/Module.h"

namespace Domains {
class DomainModule : public System::Module {
public:
    DomainModule();
    const System::RelativePriority* GetPriority(int& count) const override;
};
extern DomainModule* domainModule;
} // namespace Domains

namespace Loader {
class BootStrapModule : public System::Module {
public:
    BootStrapModule();
    const System::RelativePriority* GetPriority(int& count) const override;
};
class MSTQueryModule : public System::Module {
public:
    MSTQueryModule();
    const System::RelativePriority* GetPriority(int& count) const override;
};
class LSPoolModule : public System::Module {
public:
    LSPoolModule();
    const System::RelativePriority* GetPriority(int& count) const override;
};
extern BootStrapModule* bootStrapModule;
extern MSTQueryModule* mstQueryModule;
extern LSPoolModule* lsPoolModule;
} // namespace Loader

namespace Overseer {
class CoordinatorModule : public System::Module {
public:
    CoordinatorModule();
    const System::RelativePriority* GetPriority(int& count) const override;
};
extern CoordinatorModule* coordinatorModule;
} // namespace Overseer
