#pragma once
// The player camera's companion target: the follow target without floor rooting, the player's
// position filtered and blended.

#include "Engine/Game/zCamDriver.h"

class zCamPlayerTarget : public zCamTarget {
public:
    /// Everything at the player's position.
    void reset() override;
    /// A move of more than the tuning's teleport distance resets the target and answers true.
    bool update(float dt, const zCamBlendValues* blend) override;

    unsigned int playerIdx = 0;
    xVec3 blended_loc{};
};
