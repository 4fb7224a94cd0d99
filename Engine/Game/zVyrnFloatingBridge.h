#pragma once
// A bridge that lies collapsed until the old man blows a balloon at it, and is risen while it holds
// the balloon.
// Waits for Interactive devices: the bridge itself (its record, body, animation, states, balloon
// adapter and icons); until then it only holds what the old man's balloon gives it.

#include "Engine/Core/x/xMat.h"
#include "Engine/Game/zBalloonCluster.h"
#include "Engine/Game/zInteractionVYRN.h"

class zVyrnFloatingBridge : public zInteractionVYRN {
public:
    static constexpr int kInteractionType = 24;
    /// Seconds the balloon's string takes to rise.
    static constexpr float kBalloonRiseTime = 1.6667f;

    zVyrnFloatingBridge() { type = kInteractionType; }

    zBalloonCluster* balloon = nullptr; ///< the balloon it holds, or none
    float balloonRiseTimer = 0.0f;      ///< seconds left of the string's rise
    zBalloonCluster::AttachedObject* balloonAdapter = nullptr; ///< what the balloon is attached to
    xVec3 balloonPos{0.0f, 0.0f, 0.0f}; ///< where the string ends once the rise is complete
    xMat4x3 bodyMat{};                  ///< the body's placement
    bool useIconShown = true;           ///< the prompt to use the bridge
};
