#pragma once
// The swing vine as the humans' vine swing uses it: a device hung from a mass-spring rope that a human
// jumps on to, slides down, swings with the stick and jumps off toward a landing point the vine
// chooses. The force, swing direction and attach point are kept here; the rope's motion is the
// device's.
// Waits for Interactive devices: the swing vine device (its record, its simulated rope, the swing
// and climb, start and landing points, the release and the grab sound); until then no scene has a
// vine and a human holds one only when a caller hands it over.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zInteractionVYRN.h"

enum SwingDirection : int { SWING_NONE = 0, SWING_POSITIVE = 1, SWING_NEGATIVE = 2 };

/// A point of the vine's rope, from its anchor (index 0) down.
struct zSwingVineRopeVertex {
    xVec3 m_Position{0.0f, 0.0f, 0.0f};
    float m_InitialDeltaLength = 0.0f; ///< the rope's length from the anchor to this point at rest
};

struct zSwingVineRope {
    zSwingVineRopeVertex* m_Vertices = nullptr;
    int m_NumVertices = 0;
    bool deadWeight = false; ///< the rope carries a hanging player's weight
};

class zSwingVine : public zInteractionVYRN {
public:
    static constexpr int kInteractionType = 26;
    /// A stick pushed sideways past this swings the vine.
    static constexpr float StickMagSwing = 0.8f;
    static constexpr float kMaxForceMag = 200.0f;
    /// The nearest a hanging player comes to the anchor.
    static constexpr float kMinPosOnRope = 1.0f;

    zSwingVine() { type = kInteractionType; }

    static bool isStickSwing(float x) { return x > StickMagSwing || x < -StickMagSwing; }
    /// The swing force grows by f, kept within 0 to kMaxForceMag.
    void AddForce(float f);
    void SetSwingDir(SwingDirection dir) { swingDir = dir; }
    /// The player hangs as far down the rope as the node rests, at least kMinPosOnRope; a node off
    /// the rope changes nothing.
    void AttachPlayerToRope(int node);
    /// The node's position; false for a node off the rope.
    bool GetNodePosition(int index, xVec3& out) const;

    // The rope's motion, which the device gives.
    virtual void ApplySwingForce(float force) = 0;
    virtual void FallFaster(float force) = 0;
    /// The swing turns round.
    virtual void Reverse() = 0;
    /// Moves the player down the vine; true once the bottom or a stop is reached.
    virtual bool ClimbRope(float dt) = 0;
    virtual void StopClimb() = 0;
    /// Where the player's hands are on the rope.
    virtual xVec3 GetPosOfPlayer(zPlayer* player) = 0;
    /// The landing point for a jump off from `from`; false when the vine offers none.
    virtual bool GetLanding(const xVec3& from, xVec3& out) = 0;
    /// Where the player walks to grab the vine (also updating playerDest), and the way it faces there.
    virtual void GetStartPosition(zPlayer* player, xVec3& out) = 0;
    virtual void GetStartDirection(zPlayer* player, xVec3& out) = 0;
    /// The player arrives from another vine.
    virtual void Start(zPlayer* player) = 0;
    /// The player lets go of the vine.
    virtual void ReleasePlayer() = 0;

    xVec3 axis{1.0f, 0.0f, 0.0f}; ///< horizontal unit direction of the swing
    zPlayer* attachedPlayer = nullptr;
    float playerPosOnRope = 0.0f; ///< how far down the rope the player hangs
    SwingDirection swingDir = SWING_NONE;
    float maxAngle = 0.0f;         ///< radians from straight down past which the swing is slowed
    int targetNode = -1;           ///< the node the player grabs; negative for the vine's own choice
    xVec3 playerDest{0.0f, 0.0f, 0.0f}; ///< where the player walks to before the grab
    bool playerFinishedAttached = false;
    bool isFlipped = false;        ///< the vine is placed back to front: its swing starts negative
    float currentForceMag = 0.0f;
    zSwingVineRope rope;
};
