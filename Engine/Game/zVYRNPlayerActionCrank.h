#pragma once
// Turning a crank (0x23), for every character: the character walks to its handle (half a second at
// most), is stored on it and turns it by shaking the remote; the shakes set its turning speed, which
// drives the crank and the crank animation. The character lets go with the activity button, is
// thrown off when the platform tilts out, and steps away when the crank lets it go.

#include "Engine/Game/zButtonMashIcon.h"
#include "Engine/Game/zVYRNPlayerAction.h"

class zCrank;

class zPlayerCrank : public zVYRNPlayerAction {
public:
    /// Marks "Crank01", the state in which the handle turns.
    static constexpr uint32_t kTurningFlag = 0x4000;
    /// Seconds the walk to the handle may take.
    static constexpr float kWalkInTime = 0.5f;
    /// Speeds of the walk to the handle: per axis, units per second; turning, radians per second.
    static constexpr float kWalkInSpeed = 2.0f;
    static constexpr float kWalkInTurnSpeed = 8.0f;
    /// Shakes in a count that turn the crank at full speed, and that speed.
    static constexpr float kFullSpeedShakes = 5.0f;
    static constexpr float kFullSpeed = 0.75f;
    /// Turning speeds above this count as turning.
    static constexpr float kTurningSpeed = 0.01f;
    /// How close to the greatest tilt the remote starts to rumble, radians (5 degrees).
    static constexpr float kTiltWarning = 0.0872665f;

    // Events the crank takes when its player starts and stops turning, the second naming the handle.
    static constexpr uint32_t kEventTurnStart = 0x94E0D450;
    static constexpr uint32_t kEventTurnStartFirstHandle = 0xB02BF547;
    static constexpr uint32_t kEventTurnStartOtherHandle = 0x64DE9120;
    static constexpr uint32_t kEventTurnStop = 0x5A18B832;
    static constexpr uint32_t kEventTurnStopFirstHandle = 0x9BC591ED;
    static constexpr uint32_t kEventTurnStopOtherHandle = 0x50782DC6;

    /// Into "CrankIn01" while a crank holds the player, and the caller's test.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zVYRNActionID::Crank; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    /// The movement step; then the walk to the handle, or, stored, the prompt, the turning speed and
    /// the crank's own turning.
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    /// The player's update; "Crank01" plays at twice the turning speed.
    void Update(float dt) override;
    /// No fall time gathers on a crank.
    void UpdateFall(float dt) override;
    void Begin() override;
    /// Lowers the crank's megaDrop, stops the interaction and lets go of the crank.
    void End() override;
    /// A person's shakes set the turning speed; the crank hears of starts and stops.
    void CheckRotate(const xVec2& stickDir, float dt);

    /// The action is enabled and a crank holds the player.
    static uint32_t anCrankBegin(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// Turning faster than kTurningSpeed.
    static uint32_t anStartCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// Stored on the handle in "Crank01" and no longer turning.
    static uint32_t anStopCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The platform has tilted to its greatest tilt (rumbling in the last 5 degrees before it).
    static uint32_t anTiltedOut(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The activity button lets go of the crank.
    static uint32_t anGiveUp(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The crank has let the player go.
    static uint32_t anCrankDone(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The action is enabled and the stick is pushed.
    static uint32_t anStickCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    zCrank* theCrank = nullptr; ///< the crank taken at Begin
    bool attached = false;      ///< stored on the handle
    float timer = 0.0f;         ///< seconds left to reach the handle
    zButtonMashIcon masher;     ///< the shake prompt

private:
    /// The crank action owning the single's state, or null.
    static zPlayerCrank* CrankOf(const xAnimSingle* single);
    /// Back among the players, after the crank held the character apart.
    void BackOnPlayerLayer();
    void WalkIn(float dt, xEntFrame* frame);
};

/// Before-enter callback of the crank states: the state plays the player's crank's animation for
/// the entering character, when it has one. `player` is the entering player.
void zCrankBE(xAnimPlay* play, xAnimState* state, void* player);
