#pragma once
// The domain module: makes the domain manager at start, runs the domains once per frame (not while
// the console shuts down) and frees them at the end.

#include "Source/Engine/System/Module.h"

namespace Domains {

class DomainMgr;

class DomainModule : public System::Module {
public:
    DomainModule();
    const System::RelativePriority* GetPriority(int& count) const override;
    void Startup(int stage) override;
    void Shutdown(int stage) override;
    void Update(int stage) override;

    DomainMgr* domainMgr = nullptr;
};

extern DomainModule* domainModule;

} // namespace Domains
