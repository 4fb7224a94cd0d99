#pragma once
// Base of the NPC and enemy-biplane conditions: the NPC they test, bound by the NPC builders.

#include "Engine/Game/zBTCondition.h"

class zNPCBase;

class zNPCBTCondition : public zBTCondition {
public:
    BT_FAMILY GetBTFamily() const override { return eBT_NPC_FAMILY; }
    virtual void Initialize() {}
    virtual void Deinitialize() {}

    zNPCBase* npcBase = nullptr;

protected:
    ~zNPCBTCondition() = default;
};
