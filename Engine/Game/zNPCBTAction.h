#pragma once
// Base of the NPC and enemy-biplane actions: the NPC they drive, bound by the NPC builders after
// Setup, and the set-up and tear-down the NPC creator and the action's end call.

#include "Engine/Game/zBTAction.h"

class zNPCBase;

class zNPCBTAction : public zBTAction {
public:
    BT_FAMILY GetBTFamily() const override { return eBT_NPC_FAMILY; }
    virtual void Initialize() {}
    virtual void Deinitialize() {}

    zNPCBase* npcBase = nullptr;

protected:
    ~zNPCBTAction() = default;
};
