#pragma once
// The module of the relocatable asset memory: makes the volumes at start, merges freed blocks once
// per frame and frees the volumes at the end.

#include "Source/Engine/System/Module.h"

namespace Domains {

class DynaMemMgr;

class DynaMemModule : public System::Module {
public:
    DynaMemModule();
    const System::RelativePriority* GetPriority(int& count) const override;
    void Startup(int stage) override;
    void Update(int stage) override;
    void Shutdown(int stage) override;

    DynaMemMgr* memMgr = nullptr;
};

extern DynaMemModule* dynaMemModule;

} // namespace Domains
