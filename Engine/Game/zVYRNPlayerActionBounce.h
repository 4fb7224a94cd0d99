#pragma once
// The two bounces that throw a character up a vertical parabola of gravity 27.970865: off the bent
// bird's back (0x17; the boy high along the springboard's marker, every other character a short hop
// back off the bird, turned half round) and off a balloon of the flying house (0x18; to the balloon's
// bounce height, two units higher with the navigation button held). The movement step is handed the
// vertical speed that reaches the parabola this frame, so collisions still stop the character.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zVYRNPlayerAction.h"

class zQuibPlayer;
class zQuibSpringboard;

namespace zVYRNBounce {
/// The bounces' gravity, twice it and half it, units per second squared.
constexpr float kGravity = 27.970865f;
constexpr float kTwoGravity = 55.94173f;
constexpr float kHalfGravity = 13.985433f;
} // namespace zVYRNBounce

class zPlayerQuibSpringboard : public zVYRNPlayerAction {
public:
    /// How high the bird throws every character but the boy, and how fast they leave it.
    static constexpr float kHopHeight = 2.0f;
    static constexpr float kHopSpeed = 5.0f;

    /// Into "qubSprBoStartIdle01" when the bird's springboard arms a bounce for the player.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zVYRNActionID::QuibSpringboard; }
    /// Offers the bounce while the player stands where the bird's springboard would take it.
    void ContextCheckForPresence() override;
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    /// The parabola's speed for this frame, as a momentumless velocity.
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    void BeginUpdate(float dt) override;
    /// No fall time gathers before the top.
    void UpdateFall(float dt) override;
    /// The throw: its direction, speed and height.
    void Begin() override;
    /// A landing ends the bounce only past its top.
    bool LandingWindowOpen() override { return time > JUMPQSB_TIME_TOTAL; }
    /// eContextActionID_SpringboardBounce.
    int GetContextID() const { return 18; }

    /// Arms the bounce of the bird's springboard that the player landed on.
    static uint32_t anVyrnJumpCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// Past the top without ground support.
    static uint32_t anApexCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    bool constantBoost = false;      ///< the horizontal push is a fixed direction, not the way to a place
    xVec2 direction{0.0f, 0.0f};     ///< the horizontal push (x, z)
    float time = 0.0f;               ///< seconds since Begin
    float y = 0.0f;                  ///< the height at Begin: the parabola's base
    float quibHeight = 0.0f;         ///< the bird's height at Begin
    zQuibPlayer* quib = nullptr;     ///< the bird whose springboard is used
    float JUMPQSB_VELOCITY = 0.0f;   ///< the first vertical speed
    float JUMPQSB_TIME_TOTAL = 0.0f; ///< seconds to the top

private:
    /// The boy's throw height above where he starts; below 0 it is 0, with a message.
    static float BoyBounceHeight(float height);
};

class zPlayerHouseBalloonBounce : public zVYRNPlayerInterAction {
public:
    /// Units added to the bounce with the navigation button held.
    static constexpr float kNavigationBoost = 2.0f;
    /// Below the parabola by more than this, a ceiling holds the character: the top comes early.
    static constexpr float kHeldBelow = 0.1f;

    /// Into "houseBounceStartIdle01" when the player lands on a balloon.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zVYRNActionID::HouseBalloonBounce; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    void BeginUpdate(float dt) override;
    /// No fall time gathers before the top, unless it came early.
    void UpdateFall(float dt) override;
    /// The player's end step; the bounce's base stays its last supported place.
    void EndUpdate(float dt) override;
    /// The parabola of the balloon's bounce height.
    void Begin() override;
    /// Lets go of the balloon; the last vertical speed becomes the character's own.
    void End() override;
    int GetType() override;
    bool LandingWindowOpen() override { return time > JUMPHBB_TIME_TOTAL || earlyApex; }
    /// eContextActionID_HouseBalloonBounce.
    int GetContextID() const { return 36; }

    /// The player landed on a balloon and is not bouncing already.
    static uint32_t anHBBCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The top is half the apex animation away, without ground support.
    static uint32_t anApexCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// A ceiling ended the rise.
    static uint32_t anEarlyApexCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    xVec3 impactPos{0.0f, 0.0f, 0.0f}; ///< the position at Begin: the parabola's base
    float time = 0.0f;
    float hackPrevYVel = 0.0f;         ///< the vertical speed handed on last frame
    bool earlyApex = false;
    float JUMPHBB_TIME_TOTAL = 0.0f;
    float JUMPHBB_VELOCITY = 0.0f;

private:
    float Height(float t) const;
};

/// Before-enter callbacks of the bounce states: the state plays the device's animation for the
/// entering character, when it has one. `player` is the entering player.
void zQuibSpringBoardBeforeEnter(xAnimPlay* play, xAnimState* state, void* player);
void zPlayerHouseBalloonBounceBeforeEnter(xAnimPlay* play, xAnimState* state, void* player);
