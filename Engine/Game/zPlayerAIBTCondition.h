#pragma once
// Base of the companion's behaviour-tree conditions: bound to the companion by its builder.

#include "Engine/Game/zBTCondition.h"

class zCommonPlayer;

class zPlayerAIBTCondition : public zBTCondition {
public:
    BT_FAMILY GetBTFamily() const override { return eBT_PLAYER_FAMILY; }
    virtual void SetPlayer(zCommonPlayer* companion) { player = companion; }

    zCommonPlayer* player = nullptr;

protected:
    ~zPlayerAIBTCondition() = default;
};
