#pragma once
// The companion's action builder: the common builder's action, bound to the companion when it is one
// of the companion's own.

#include "Engine/Game/zBTActionBuilder.h"

class zCommonPlayer;

class zPlayerAIBTActionBuilder : public zBTActionBuilder {
public:
    zPlayerAIBTActionBuilder(zBTClient* owner, zCommonPlayer* companion) : zBTActionBuilder(owner), player(companion) {}

    zBTAction* Build(int typeID, const Zozu::ActionBase* asset) const override;

    zCommonPlayer* player;
};
