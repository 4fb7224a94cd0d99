#pragma once
// The companion's condition builder: the common builder's condition, bound to the companion when it
// is one of the companion's own.

#include "Engine/Game/zBTConditionBuilder.h"

class zCommonPlayer;

class zPlayerAIBTConditionBuilder : public zBTConditionBuilder {
public:
    zPlayerAIBTConditionBuilder(zBTClient* owner, zCommonPlayer* companion) : zBTConditionBuilder(owner), player(companion) {}

    zBTCondition* Build(int typeID, const Zozu::ConditionBase* asset) const override;

    zCommonPlayer* player;
};
