#pragma once
// The module of the entity manager: makes it with its handle pool and type trees at start, and
// empties and frees it at the end.

#include "Source/Engine/System/Module.h"

namespace World {

class EntityManager;

class EntityMgrModule : public System::Module {
public:
    EntityMgrModule();
    void Startup(int stage) override;
    void Shutdown(int stage) override;

    EntityManager* entityMgr = nullptr;
};

extern EntityMgrModule* entityMgrModule;

} // namespace World
