#pragma once
// The entity world's modules besides the world module.

#include "Source/Engine/System/Module.h"

class EntityModule : public System::Module {
public:
    EntityModule();
    const System::RelativePriority* GetPriority(int& count) const override;
};

namespace World {

class EntityMgrModule : public System::Module {
public:
    EntityMgrModule();
};

extern EntityModule* entityModule;
extern EntityMgrModule* entityMgrModule;

} // namespace World
