#pragma once
// The balloon clusters that carry a fainted player back to safe ground, their cords, and the
// generator that hands them out by group (group 1 for fainted players).
// Waits for Interactive devices: the clusters themselves (their pool of twenty, bodies, models and
// cords); until then no group has a cluster free.

#include "Engine/Core/x/xVec3.h"

class xEnt;

/// A cluster's cord: a short spring from the cluster's attach point down to its root.
struct zVyrnSpring {
    void Setup(float length, int nodes, const xVec3& force, int passes);
    void FindMaterials() {}
    /// Lays the cord out straight from the root.
    void Align(const xVec3& at, int passes);

    xVec3 root{0.0f, 0.0f, 0.0f};
};

class zBalloonCluster {
public:
    void Update(float) {}

    xVec3 position{0.0f, 0.0f, 0.0f};         ///< of the cluster's body
    xVec3 localAttachPoint{0.0f, 0.0f, 0.0f}; ///< where the cord hangs, from the body
    zVyrnSpring string;
};

class zBalloonGenerator {
public:
    /// The generator, made on first use.
    static zBalloonGenerator* GetInstance();
    /// The first free cluster of the group, lifted to `position` for `lifeSpan` seconds; null when
    /// the group has none free.
    zBalloonCluster* ActivateNextAvailable(xEnt* attached, const xVec3& position, float lifeSpan, int group);
    /// The cluster goes back to the generator.
    void DeactivateBalloon(zBalloonCluster*) {}
};
