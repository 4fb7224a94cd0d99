#pragma once
// Base of the NPC and enemy-biplane actions: the NPC they drive, bound by the NPC builders after
// Setup, and the set-up and tear-down the NPC creator and the action's end call.

#include "Engine/Game/zBTAction.h"
#include "Engine/Game/zBTFactory.h"

class zNPCBase;
class zNPCEntity;
class zNPCSteering;

class zNPCBTAction : public zBTAction {
public:
    BT_FAMILY GetBTFamily() const override { return eBT_NPC_FAMILY; }
    eTaskState Update(float) override { return eTaskState_Running; }
    virtual void Initialize() {}
    virtual void Deinitialize() {}

    /// A new, initialised T from the behaviour-tree factory; null when the factory has no room (the
    /// builder then answers the always-fail action).
    template <typename T>
    static T* Create() {
        T* action = zBTFactory::Create<T>();
        if (action) action->Initialize();
        return action;
    }

    /// The owning NPC's entity; `npcBase` must be bound (not yet during Setup).
    zNPCEntity* GetNPCEntity() const;
    /// The owning NPC's steering; `npcBase` must be bound.
    zNPCSteering* GetNPCSteering() const;

    zNPCBase* npcBase = nullptr;

protected:
    ~zNPCBTAction() = default;
};
