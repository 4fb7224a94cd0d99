#pragma once
// What the humans' swings on a hanging partner share (the old man's on the boy and on the bird, the
// boy's on the bird): after a swing the next waits until the swinger has stood on the floor, the
// hook-on ends once he is attached, and the release flies him along a parabola to the landing place
// the partner's dangle point gives him.

#include "Engine/Core/x/xParabola.h"
#include "Engine/Game/zVYRNPlayerAction.h"

class zQuibDanglePoint;
class zQuibPlayerDangle;

class zVYRNHumanPlayerSwing : public zVYRNPlayerComboAction {
public:
    /// The release flight's pull, units per second squared.
    static constexpr float kFlightGravity = 24.5f;
    /// The flight may land from this long before its apex on.
    static constexpr float kFlightEarlyLanding = 0.05f;
    /// While hooking on: the swinger's top speed (units) and turn (radians), per second.
    static constexpr float kHookOnSpeed = 10.0f;
    /// The button prompt of the release: its kind and how long each of its two pictures shows.
    static constexpr int kPromptKind = 3;
    static constexpr float kPromptSwitchTime = 0.1f;

    /// The swinger has stood on the floor since the last swing began: a new one may start.
    void Timestep(float dt) override;

    /// The destination swing has reached its partner.
    static uint32_t anAttachedCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    bool waitForLand = false;       ///< set when a swing begins, cleared once he stands on the floor
    bool attached = false;          ///< the swinger has reached his hold on the partner
    xVec3 target{0.0f, 0.0f, 0.0f}; ///< the landing place
    xParabola path{};               ///< the release flight
    float timePassed = 0.0f;        ///< seconds along `path`

protected:
    /// `path` from `from` to `target` through an apex at height `apex`; `timePassed` restarts.
    void FlyFrom(const xVec3& from, float apex);
    /// Adds to the frame's move what brings it to `path` at `timePassed`.
    void FollowPath(xEntFrame* frame) const;
    /// The time of the layer a condition tests (the first layer's without one).
    float LayerTime(const xAnimSingle* single) const;
    /// The user flags of the state the first layer plays.
    uint32_t StateFlags() const;

    /// The bird found by name, and its dangle action and dangle point while it hangs; null otherwise.
    zQuibPlayerDangle* BirdDangle() const;
    zQuibDanglePoint* BirdDanglePoint() const;
    /// Under the bird's point: its start position for the swinger, back 0.3 along its start
    /// direction (`facing`), 5.5 down; false without a point.
    bool BirdHoldPoint(zQuibDanglePoint* point, xVec3& hold, xVec3& facing) const;
    /// Enabled, the bird takes the swing, the swinger has landed since his last, the bird hangs from
    /// a point nobody holds and his hold under it is within 2.5.
    bool BirdSwingStartCheck();
    /// The swing that begins takes the bird's point (so a start test whose transition is not taken
    /// holds nothing) and aims at the landing place it gives, where he starts without one.
    void TakeBird();
};

/// Before a state of a swing on the bird begins: the clip the hanging bird's dangle point gives the
/// entering character, when it gives one; otherwise the state keeps its own.
void zQuibSwingBE(xAnimPlay* play, xAnimState* state, void* player);

/// The yaw step of the frame toward `facing`, at most `rate` × dt, written as the frame's turn; true
/// once within 0.00001 radians of it.
bool zSwingTurnToward(xEntFrame* frame, const xVec3& facing, float rate, float dt);
/// The frame's move toward `goal`, at most `speed` × dt, added to its `dpos`; true once it gets there.
bool zSwingMoveToward(xEntFrame* frame, const xVec3& from, const xVec3& goal, float speed, float dt);
