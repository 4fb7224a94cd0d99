#pragma once
// A hanging rope of at most twenty point masses joined by damped springs, integrated with a fixed
// inner step that follows the spring stiffness. It falls asleep once at rest, and draws itself every
// frame as camera-facing quads. The swing vine embeds one; the companion asks it for the nearest
// vertex. The owner acts on it through its fields: the vertices' added force, mass and air friction,
// the pivots, the dead weight, and `m_TimeSpeedLow` (0 wakes the rope).

#include "Engine/Core/x/xVec3.h"
#include "Engine/Schema/ImmediateVertex.h"

namespace World {
class ImmediatePrototypeEntity;
}
namespace Zozu {
struct VyrnSpringAsset;
}

/// One point mass of the rope.
struct RopeVertex {
    xVec3 m_Position{0.0f, 0.0f, 0.0f};
    xVec3 m_Speed{0.0f, 0.0f, 0.0f};
    xVec3 m_Force{0.0f, 0.0f, 0.0f};
    float m_Mass = 0.0f;
    float m_InitialDeltaLength = 0.0f; ///< rest arc length from vertex 0
    xVec3 m_AddedForce{0.0f, 0.0f, 0.0f}; ///< used by the next step only
    float m_AddedMass = 0.0f;             ///< cleared after every frame (but on the last vertex)
    float m_AddedAirFriction = 0.0f;      ///< kept until the owner changes it
};

/// A pinned vertex: held at `m_vRelativeNodePos` with no velocity; −1 = free.
struct PivotPoint {
    int m_PivotId = -1;
    xVec3 m_vRelativeNodePos{0.0f, 0.0f, 0.0f};
};

class zVyrnRope {
public:
    static constexpr int kMaxVertices = 20;
    static constexpr float kVertexMass = 0.05f;

    zVyrnRope();
    virtual ~zVyrnRope() = default;

    /// Lays out SEGS vertices from P1 toward P2, pins ANC1 and ANC2 (each when ≥ 0) where they lie,
    /// and finds the drawing prototype. A count outside 1–20 is refused: false, and the rope has no
    /// vertices (it neither simulates nor draws).
    bool Setup(const xVec3& p1, const xVec3& p2, int segs, bool vine, int anc1, int anc2);
    /// Lays the vertices out again from the setup's ends and rests every vertex but the last; pins
    /// stay as they are. The record is not read.
    void ResetValuesFromAsset(const Zozu::VyrnSpringAsset* asset);
    /// The rest length of the whole rope.
    float GetInitialLength() const;
    /// The point at rest arc length `distance`, between the two vertices around it; the last vertex
    /// when the distance is negative or reaches the rope's end.
    void GetPositionOnRope(float distance, xVec3& out) const;
    /// The vertex nearest the point; the lower index on a tie. −1 without vertices.
    int GetClosestNode(const xVec3& point) const;
    /// Draws the previous step's rope, then simulates the frame's time in whole inner steps.
    virtual void Update(float dt);
    void UpdatePhysic(float step);
    void UpdateForces(bool clearForces);
    /// Queues one camera-facing quad from a to b for this frame.
    void DrawBetweenPoints(const xVec3& a, const xVec3& b) const;
    /// The quad's corners a−, b−, b+ and a+ (± `right` · `halfWidth`), white, u across and v along.
    static void QuadVertices(const xVec3& a, const xVec3& b, const xVec3& right, float halfWidth, Zozu::ImmediateVertex out[4]);

    xVec3 P1{0.0f, 0.0f, 0.0f};
    xVec3 P2{0.0f, 0.0f, 0.0f};
    int ANC1 = -1;
    int ANC2 = -1;
    int SEGS = 0;
    bool deadWeight = false;
    bool isAVine = false;
    float deadWeightNode = 0.0f; ///< first vertex the dead weight pulls, truncated
    // The vertices live in the rope itself: the owner's memory level frees them with it.
    RopeVertex m_aRopeVertices[kMaxVertices];
    int numberOfVertices = 0;
    float initialSegmentLength = 0.0f;
    float m_MinRopeDt;
    float m_fSpringConstant = 500.0f;
    float m_fFrictionConstant = 0.2f;
    float m_fAirFrictionConstant = 0.0f;
    PivotPoint m_PivotOne;
    PivotPoint m_PivotTwo;
    float m_TimeSpeedLow = 0.0f; ///< simulated seconds nearly at rest; above 0.5 the rope sleeps
    float m_fCurrentLeftDt;      ///< frame time not yet simulated
    World::ImmediatePrototypeEntity* hoseIM = nullptr;
    /// The missing draw model has been reported.
    bool missingModelReported = false;

private:
    void LayOut();
};
