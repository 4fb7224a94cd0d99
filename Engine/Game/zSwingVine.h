#pragma once
// The swing vine: a device hung from a mass-spring rope, pinned at its top (and optionally at its
// bottom), that a jumping human catches, climbs along, swings with the stick and lets go of toward a
// landing marker ahead. The vine keeps the rope, the player's distance along it, the swing direction
// and force, the landing positions and its two neighbouring vines; the vine-swing action drives the
// player through the operations below.
// Twenty leaf models hang along the vine, each turned a golden angle further than the one above; it
// sounds on the grab, the release and each stroke of the swing.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zInteractionVYRN.h"
#include "Engine/Game/zSoundAsset.h"
#include "Engine/Game/zVyrnRope.h"
#include "Source/Shared/ByteOrder.h"

#include <cstdint>

namespace Zozu {
struct zSwingVineAsset;
}

namespace World {
class xOGModel;
}

enum SwingDirection : int { SWING_NONE = 0, SWING_POSITIVE = 1, SWING_NEGATIVE = 2 };

/// What a vine is laid out from: its rope's ends and vertex count, its swing axis point and largest
/// angle, the rest arc lengths where climbing down stops, its landing positions and neighbours.
struct zSwingVineSettings {
    xVec3 posEndA{0.0f, 0.0f, 0.0f}; ///< the top
    xVec3 posEndB{0.0f, 0.0f, 0.0f}; ///< the bottom
    bool doFixedEndB = false;
    int numNodes = 0;
    xVec3 swingDir{0.0f, 0.0f, 0.0f}; ///< a point; the swing axis runs horizontally from it to the top
    float maxAngle = 0.0f;            ///< degrees
    const BE<float>* stops = nullptr;
    uint32_t stopCount = 0;
    const xVec3* landingPositions = nullptr; ///< zero where a marker was not found (filled by Setup from a record)
    uint32_t landingCount = 0;
    class zSwingVine* neighborA = nullptr;
    class zSwingVine* neighborB = nullptr;
};

class zSwingVine : public zInteractionVYRN {
public:
    static constexpr int kInteractionType = 26;
    /// A stick pushed sideways past this swings the vine.
    static constexpr float StickMagSwing = 0.8f;
    static constexpr float kMaxForceMag = 200.0f;
    /// The nearest a hanging player comes to the top.
    static constexpr float kMinPosOnRope = 1.0f;
    /// A human catches the vine within this of a vertex; an AI-controlled one within kGrabRangeAI.
    static constexpr float kGrabRange = 1.5f;
    static constexpr float kGrabRangeAI = 2.25f;
    /// Seconds after a release during which the vine refuses every player.
    static constexpr float kInactiveAfterRelease = 1.0f;
    static constexpr float kClimbSpeed = 5.0f;
    static constexpr int kLeafCount = 20;
    /// Leaves hang this far apart along the rope (twice as far on the real vine), each turned a golden
    /// angle further round than the one above.
    static constexpr float kLeafSpacing = 0.37f;
    static constexpr float kLeafTurnDegrees = 137.5f;
    static constexpr uint32_t kEventOsricGrab = 0x46B2CF78;
    static constexpr uint32_t kEventJoryGrab = 0xE13A9816;
    static constexpr uint32_t kEventOsricRelease = 0x07D03255;
    static constexpr uint32_t kEventJoryRelease = 0xA257FAF3;
    static constexpr uint32_t kEventReleaseBottom = 0xC239BFD0;

    zSwingVine() { type = kInteractionType; }

    static bool isStickSwing(float x) { return x > StickMagSwing || x < -StickMagSwing; }
    /// The arc length along the rope at which leaf i hangs; leaves past the rope's end are hidden.
    static float LeafArcLength(int i, bool realVine);
    /// Leaf i's turn about its own up axis, degrees within (0, 360].
    static float LeafTurnDegrees(int i);
    /// Whether leaf i hangs on a rope of this rest length: not within 0.1 of its end or beyond.
    static bool LeafShown(int i, float restLength, bool realVine);

    ~zSwingVine() override;

    /// Takes the layout from the record (stops that lie outside the blob are dropped).
    void Init(const Zozu::zSwingVineAsset* record);
    int GetType() override { return kInteractionType; }
    int GetContextID() override;
    /// Lays the rope out (top always pinned), the axis and the angle limit (15° at most here).
    void Setup() override;
    /// Restores the rope's layout (pins stay as they are) and clears the swing; the angle limit is
    /// 30° at most here.
    void Reset() override;
    void TimeStep(float dt) override;
    /// A jumping or falling player within reach of a vertex, while the vine is not refusing players.
    bool CanStart(zPlayer* player) override;
    void ContextCheckForPresence(zPlayer* player) override;
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) override;

    /// The swing force grows by f, kept within 0 to kMaxForceMag.
    void AddForce(float f);
    void SetSwingDir(SwingDirection dir) { swingDir = dir; }
    /// The player hangs as far down the rope as the node rests, at least kMinPosOnRope; a node off
    /// the rope changes nothing.
    void AttachPlayerToRope(int node);
    /// The node's position; false for a node off the rope.
    bool GetNodePosition(int index, xVec3& out) const;
    /// The neighbour whose top lies furthest along `dir` (horizontally), none when neither lies ahead.
    zSwingVine* GetNeighborInDirection(const xVec3& dir) const;
    /// The vertex a player at `at` with hands offset `offset` starts at.
    int StartVertex(const xVec3& at, const xVec3& offset) const;

    // The rope's motion; the player action's test double replaces them.
    /// Pushes the rope at the player's segment along the swing direction; no direction, no push.
    virtual void ApplySwingForce(float scale);
    virtual void FallFaster(float amount);
    /// The swing turns round (stops without force) and is pushed once.
    virtual void Reverse();
    /// Moves the player 5·delta along the rope; true once the end, a stop or the top limit is reached.
    virtual bool ClimbRope(float delta);
    virtual void StopClimb() {}
    /// Where the player's hands are on the rope.
    virtual xVec3 GetPosOfPlayer(zPlayer* player);
    /// The nearest landing ahead of the swing and below 3 units above `from`; false when none.
    virtual bool GetLanding(const xVec3& from, xVec3& out);
    /// The swing sound, following the player, for a stroke his stick gives the swing.
    void PlaySwingSound(zPlayer* p);
    void GetStartPosition(zPlayer* player, xVec3& out) override;
    void GetStartDirection(zPlayer* player, xVec3& out) override;
    /// The player grabs the vine: the grab event, and the bottom pin is freed.
    void Start(zPlayer* player) override;
    /// The player lets go: the vine refuses players for a second and the release event is sent.
    virtual void ReleasePlayer();

    const Zozu::zSwingVineAsset* asset = nullptr;
    zSwingVineSettings settings;
    zVyrnRope rope;
    xVec3 axis{1.0f, 0.0f, 0.0f}; ///< horizontal unit direction of the swing
    xVec3 rightVector{0.0f, 0.0f, 1.0f};
    zPlayer* attachedPlayer = nullptr;
    float playerPosOnRope = 0.0f; ///< the player's rest arc length from the top
    float currentForceMag = 0.0f;
    SwingDirection swingDir = SWING_NONE;
    float maxAngle = 0.0f;         ///< radians from straight down past which the swing is slowed
    int targetNode = -1;           ///< the vertex nearest the player's hands at the grab; −1 none
    bool enableTimerInactive = false;
    float timerInactive = 0.0f;
    xVec3 playerDest{0.0f, 0.0f, 0.0f}; ///< where the player walks to before the grab
    bool setPlayerDest = false;
    float playerY = 0.0f;
    bool playerFinishedAttached = false;
    bool isFlipped = false; ///< the player faces against the axis
    float reverseDelay = 0.0f;
    World::xOGModel* leaves[kLeafCount] = {}; ///< placed at the top, unrotated; drawn along the rope each frame
    zSoundAsset soundGrab, soundRelease, soundSwing, soundLower;
    xVec3 releaseSoundAt{0.0f, 0.0f, 0.0f}; ///< where the last landing was looked for from

private:
    /// The twenty leaf models, once ("VineLeaf_reference" on the real vine).
    void CreateLeaves();
    /// Each leaf shown at its point of the rope with its turn, or hidden past the rope's end.
    void DrawLeaves();
    void StopSounds();
    void SetupAxis();
    /// The record's landing markers' positions and the neighbouring vines, found in the scene.
    void FindRecordObjects();
    /// The rope's segment start at the arc length (the last vertex beyond the rope).
    int SegmentAt(float distance) const;
    void PushSegment(int c, const xVec3& force);
    void ReleaseBottomPin();
    void Trace(const zPlayer* player, const char* what) const;
};
