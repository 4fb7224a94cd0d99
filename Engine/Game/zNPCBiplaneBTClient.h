#pragma once
// The behaviour client of the enemy planes: the family's one blackboard variable, the plane's current
// target, and none of the NPC variables.

#include "Engine/Game/zNPCBTClient.h"

/// An enemy plane's tree client.
class zNPCBiplaneBTClient final : public zNPCBTClientBase {
public:
    /// Adds `NPC_VAR_BIPLANE_CURR_TARGET` (null) when the blackboard has room for it.
    void RegisterVariables() override;
};
