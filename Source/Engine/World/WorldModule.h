#pragma once
// The world module: keeps the update-render list of entity handles and, at the end of every frame
// step, calls UpdateRender on each listed entity that is alive. It also gives back the program's
// run reference while the program is quitting.

#include "Source/Engine/System/Module.h"
#include "Source/Engine/Util/PoolArray.h"

namespace World {
class EntityHandleBase;
}

class WorldModule : public System::Module {
public:
    /// Handles the update-render list holds.
    static constexpr int kUpdateRenderCapacity = 2500;

    WorldModule();
    void Startup(int stage) override;
    void Shutdown(int stage) override;
    void Update(int stage) override;
    void StepEnd(int stage) override;

    /// Lists the handle once; false (with a report) when the list is full.
    bool AddToUpdateRender(World::EntityHandleBase* h);
    /// Unlists the handle by moving the last entry into its place; nothing when it is not listed.
    void RemoveFromUpdateRender(World::EntityHandleBase* h);
    /// Whether the handle has an entry, found through the position it keeps.
    bool IsListed(const World::EntityHandleBase* h) const;

    Util::PoolArray<World::EntityHandleBase*> entitiesUpdateRender;
};

namespace World {
extern WorldModule* worldModule;
}
