#pragma once
// A light string of at most twenty nodes without masses or velocities: every frame the nodes drift,
// then a few relaxation passes put each pair of neighbours one rest segment apart. Node 0 is held at
// the root (given, or read from a root object), the last node may be held at a fixed end, and one
// node follows an attached object whose velocity the string clamps at its reach. It draws itself as
// a smooth camera-facing ribbon. The cord of the balloon clusters, the floating objects and the
// flying house's drag rope.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Schema/ImmediateVertex.h"

#include <cstdint>

namespace World {
class ImmediatePrototypeEntity;
}
namespace Zozu {
struct VyrnSpringAsset;
}

struct zVyrnSpring {
    static constexpr int kMaxNodes = 20;
    /// Ribbon samples per span.
    static constexpr int kSegments = 15;

    /// What a string talks to, as its root or as the object hanging on it.
    class AttachedObject {
    public:
        virtual void GetPosition(xVec3& out) = 0;
        virtual void GetVelocity(xVec3& out) = 0;
        virtual float GetMass() { return 1.0f; }
        virtual void AdjustVelocityBy(xVec3& delta) = 0;

    protected:
        ~AttachedObject() = default;
    };

    /// `numNodes` nodes over `length`, drifting by `force` per second, relaxed `timesRefined` times a
    /// frame. A count outside 2–20 is refused: false, and the string is off (`numNodes` 0).
    bool Setup(float length, unsigned char nodes, const xVec3& force, unsigned int timesRefined);
    /// Lays nodes 0 … lastNode (at most the last) evenly from `root` to target; the rest stay.
    void Align(const xVec3& target, unsigned int lastNode);
    /// Drift, attached object, root object, relaxation and drawing of one frame.
    void Update(float dt);
    /// Holds the nearest node at the attached object, and takes from the object the velocity that
    /// would carry it beyond the string's reach.
    void HandleAttachedObject(float dt);
    /// Queues a ribbon through the points for this frame.
    void DrawFromControlPoints(const xVec3* points, int count, int segments) const;
    /// Finds "HoseImmModel_reference" and "RopeImmModel_reference"; draws with the rope look.
    void FindMaterials();
    void SetRoot(const xVec3& at) { root = at; }

    /// The Catmull-Rom ribbon's centre line through the points, (count − 1) · (segments − 1) + 1
    /// samples; 0, writing nothing, when they would not fit in `capacity` or count < 2.
    static int SampleCurve(const xVec3* points, int count, int segments, xVec3* out, int capacity);
    /// Two white vertices a sample, − then + along `right` by 0.04: u the sample's index, v 1 on the
    /// − side and 0 on the + side.
    static void RibbonVertices(const xVec3* samples, int count, const xVec3& right, Zozu::ImmediateVertex* out);

    const Zozu::VyrnSpringAsset* asset = nullptr;
    AttachedObject* pAttachedObject = nullptr;
    AttachedObject* pRootObject = nullptr;
    xVec3 springNodes[kMaxNodes]{};
    unsigned char numNodes = 0; ///< 0 = off
    xVec3 root{0.0f, 0.0f, 0.0f};
    xVec3 last{0.0f, 0.0f, 0.0f};
    bool doFixedEnd = false;
    bool doControlNode = false;
    unsigned int controlNodeIndx = 0;
    xVec3 controlNodePos{0.0f, 0.0f, 0.0f};
    xVec3 force{0.0f, 0.0f, 0.0f}; ///< drift, units per second
    float halfSpringLength = 0.0f;
    unsigned int timesRefined = 0;
    World::ImmediatePrototypeEntity* hoseIM = nullptr;
    World::ImmediatePrototypeEntity* ropeIM = nullptr;
    World::ImmediatePrototypeEntity* drawWithThisIM = nullptr;
};
