#pragma once
// Listens to a single-steered NPC's character proxy: reports the floor it stands on (its surface
// velocity, an instant kill on a deadly surface) and adds the walls of the NPC's wall net that it
// would reach this step as planes, so that NPCs stay on their nets even where no physical wall is.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zNPCCollisionListener.h"

class zNPCSteeringCollisionHandler : public zNPCCollisionListener {
public:
    /// Wall-net planes one solver call takes at most.
    static constexpr int kMaxUserEdges = 4;

    void processConstraintsCallback(PhysicsKit::PhysicsCharacterProxy* proxy, const PhysicsKit::CdPoint* points, int pointCount,
                                    Physics::CharacterProxySolver& solver) override;
    /// The net's walls the body's circle, from the proxy's position `start`, would reach during
    /// `dt`, as planes.
    void HandleWallnetEdges(const xVec3& start, Physics::CharacterProxySolver& solver, float dt);
    /// Appends one wall plane while fewer than four were added and the solver has room.
    void AddEdgeToSimplexInput(const xVec3& normal, float distance, float velocity, Physics::CharacterProxySolver& solver);

    int32_t currentNumberOfUserEdgesAdded = 0;
    bool checkForWallnetEdges = true;
    bool collidedWithWallnetEdge = false;
};
