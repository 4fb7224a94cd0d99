#pragma once
// The entity module, which exists to be ordered after the world module, and the entity manager's
// module.

#include "Source/Engine/System/Module.h"
#include "Source/Engine/World/EntityMgrModule.h"

class EntityModule : public System::Module {
public:
    EntityModule();
    const System::RelativePriority* GetPriority(int& count) const override;
};

namespace World {
extern EntityModule* entityModule;
} // namespace World
