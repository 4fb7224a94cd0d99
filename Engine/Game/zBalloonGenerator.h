#pragma once
// The game-wide pool of twenty balloon clusters, handed out and taken back by group: 0–9 carry the
// floating objects (group 0), 10–17 the fainted players (group 1, which may also take 18–19), 18–19
// the floating bridges (any other group). It lives from its first use to the scene's exit.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zBalloonCluster.h"

#include <cstdint>

namespace World {
struct ModelInstanceAsset;
}

class zBalloonGenerator {
public:
    static constexpr int kClusterCount = 20;

    zBalloonGenerator();

    /// The generator, made on first use.
    static zBalloonGenerator* GetInstance();
    /// Gives every cluster its body and model; the first model for 0–9, "BalloonCluster" for 10–17,
    /// "BalloonBridge" for 18–19, each range's position its attach point. Once a lifetime.
    void Setup(const World::ModelInstanceAsset* model, const xVec3& position, const World::ModelInstanceAsset* model2, const xVec3& position2,
               const World::ModelInstanceAsset* model3, const xVec3& position3);
    /// The first free cluster of the group put at `position` for `lifeSpan` seconds; null when none
    /// is free. The caller prepares its cord.
    zBalloonCluster* ActivateNextAvailable(zBalloonCluster::AttachedObject* owner, const xVec3& position, float lifeSpan, unsigned int group);
    /// The cluster goes back; nothing for one that is not handed out.
    void DeactivateBalloon(zBalloonCluster* cluster);
    /// Releases every cluster's body and model and ends the generator; the next use makes a new one.
    static void Destroy();

    bool wasSetup = false;
    zBalloonCluster balloons[kClusterCount];
    uint8_t firstInactiveA = 0; ///< handed out among 0–9
    uint8_t firstInactiveB = 0; ///< handed out among 10–17
    uint8_t firstInactiveC = 0; ///< handed out among 18–19

private:
    uint8_t& CounterOf(int index);
    void Trace(const zBalloonCluster& cluster, bool on) const;
};
