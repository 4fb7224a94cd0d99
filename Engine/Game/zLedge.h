#pragma once
// A ledge: the top edge of a climbable wall, a straight line between two placed points or a curve,
// optionally carried by a moving object. The old man's ledge grab, the two-character hoist and the
// boy's shimmy ask it for the point nearest a place, the way it runs there and the side it faces.
// Its geometry is kept in the carrier's pose at set-up and mapped through the carrier's pose now on
// every question, so the answers move and turn with the carrier.

#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Schema/TraversalPointRecords.h"

class xEnt;
namespace World {
class CurveEntity;
}

/// A straight ledge: origin, unit direction, and how far along it runs.
struct zLedgeLine {
    xVec3 origin{0.0f, 0.0f, 0.0f};
    xVec3 direction{1.0f, 0.0f, 0.0f};
    float min_t = 0.0f;
    float max_t = 0.0f;
};

class zLedge : public World::xOGEntity {
public:
    static constexpr uint8_t kLineLedge = 0;
    /// A grab point lies at least this share of the ledge's length from either end.
    static constexpr float kGrabMargin = 0.05f;

    /// Takes the record's base and installs the event callback.
    void Init(const Zozu::Ledge* record);
    /// The line or the curve, and the carrier with its pose now.
    void Setup();
    /// The ledge parameter of the point nearest `point` (0 to 1 between a line's ends), with that
    /// point in `out`. With `clamp` a line's parameter stays within [kGrabMargin, 1 - kGrabMargin];
    /// without it, the point lies on the endless line.
    float FindClosestPoint(const xVec3& point, xVec3& out, bool clamp);
    /// The way the ledge runs at `u` (in its pose at set-up), and its side: horizontal and at right
    /// angles to it, turned with the carrier.
    void GetDirectionAtU(float u, xVec3& dir, xVec3& groundDir);
    /// Half way along, in the pose at set-up.
    void GetCenter(xVec3& out);
    /// A line of fewer than two points, or of no length, has no point to hold on to.
    bool IsGrabbable() const { return grabbable; }
    /// "DebugReset" takes the record again and sets the ledge up anew; "Reset" resets the base.
    void HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params);

    const Zozu::Ledge* asset = nullptr;
    xEnt* driver = nullptr;       ///< the carrier; null for a fixed ledge
    xMat3x3 original_matrix{};    ///< the carrier's rotation rows at set-up
    xVec3 original_pos{};         ///< the carrier's position at set-up
    zLedgeLine lineLedge;
    World::CurveEntity* curveLedge = nullptr;
    /// The shape the ledge has: the record's, or a line when its curve is missing. The record
    /// itself is never rewritten, so taking it again finds the curve's id where it was.
    uint8_t ledgeType = kLineLedge;
    bool grabbable = false;

private:
    void SetupLine();
    void SetupCurve();
    void SetupDriver();
    /// A point in the carrier's pose now, seen in its pose at set-up; and back.
    xVec3 ToStoredPose(const xVec3& p) const;
    xVec3 FromStoredPose(const xVec3& p) const;
};

/// The components of v along three rows, each over the row's squared length (a row of no length
/// gives none): v in a carrier's frame, scale included.
xVec3 zLedgeRowComponents(const xVec3& v, const xVec3 (&rows)[3]);
/// The sum of the rows weighted by the components: back out of the carrier's frame.
xVec3 zLedgeRowCombine(const xVec3& l, const xVec3 (&rows)[3]);
/// A carrier's rotation rows (its model matrix, or its frame's without a model) and position (its
/// frame's, or its model's without a frame); false when it has neither.
bool zLedgeCarrierPose(xEnt* carrier, xVec3 (&rows)[3], xVec3& pos);

/// The object as a ledge; null when it is none.
zLedge* zLedgeOf(xBase* object);
