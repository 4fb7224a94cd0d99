#pragma once
// Sliding (0x20), for every character: a character linked to a slide slope slides down it. The
// slope carries it forward at a speed that keeps two sliders together; the stick steers sideways
// (the last side pushed keeps a slow drift) and, pulled back, brakes until the brake tires. An
// AI-driven slider brakes and steers as the person's slider last did and drifts toward that one.
// The slide ends when the character leaves the slope's triggers.

#include "Engine/Game/zVYRNPlayerAction.h"

class zPlayerSlide : public zVYRNPlayerAction {
public:
    /// States in which the slope moves the character, and the state that waits for the partner.
    static constexpr uint32_t kSlopeMovesFlag = 0x8000;
    static constexpr uint32_t kWaitingFlag = 0x4000;
    /// Seconds a character waiting for its partner keeps sliding.
    static constexpr float kWaitingButSlidingTime = 1.0f;
    /// Seconds after a slide before a slope links the player again.
    static constexpr float kCooldown = 3.0f;
    /// The lateral speeds: the drift toward the side last pushed, and a full push.
    static constexpr float minAccel = 3.0f;
    static constexpr float maxAccel = 5.0f;
    /// How fast the speed multiplier follows the brake, per second.
    static constexpr float speedMultRate = 0.5f;
    /// The lean's rest value, to which the stick's side is added.
    static constexpr float leanValue = 1.0f;

    /// Into "SlideBegin01" while the player is linked to a slope, and the caller's test.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zVYRNActionID::Slide; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    /// The slope's carry, the steering and braking, then the common player's own movement (its
    /// gravity), the lean and the respawn ring.
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    /// Fresh speeds and meters; in the two story scenes that open with a slide, a first slide with an
    /// AI-driven partner asks which character slides.
    void Begin() override;
    /// Unlinks the slope, starts the cool-down and lets the character choice end.
    void End() override;

    /// The character is hit while sliding.
    void TakeHit() { PlayersTakeHit = true; }
    /// The slide action current on the player, or null.
    static zPlayerSlide* CurrentOf(zPlayer* player);

    /// The player is linked to a slope.
    static uint32_t anSlideCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The old man and the boy both slide, or the slider has no partner who could join it.
    static uint32_t anBothSlidingCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The character has left the slope, or the slope no longer holds it.
    static uint32_t anSlideExitCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// A hit while sliding; taking it clears it.
    static uint32_t anSlideHitCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    /// The brake and the steering of the person's slider last read, which an AI-driven slider follows.
    static float lastPlayerSlowDownRatio;
    static float lastPlayersStickPos;

    float ForwardSpeed = 0.0f;          ///< speed along the slope, units per second
    float LeftRightSpeed = 0.0f;        ///< lateral speed of the frame (person-driven)
    float ForwardAcceleration = 0.0f;   ///< how fast ForwardSpeed follows the speed the slope asks for
    float CurrentSpeedMult = 1.0f;      ///< multiplier of the forward and lateral motion, 0 to 1
    float SlowDownMeter = 0.0f;         ///< how tired the brake is, 0 to 1
    float RestoreLeanValue = 0.0f;      ///< the player's lean blend speed before the slide
    bool PlayersTakeHit = false;        ///< hit while sliding, not yet taken
    float WaitingButSlidingTimer = 0.0f; ///< seconds of sliding left while waiting
    int32_t lastStickPos = 0;           ///< the side last pushed: 0 none yet, 1 x < 0, 2 x > 0
    float actualLeftRightSpeed = 0.0f;  ///< lateral speed of the frame (person-driven)

private:
    /// The slide action owning the state, or null.
    static zPlayerSlide* SlideOf(const xAnimState* state);
    /// The slope links the player, holds its triggers and the player's proxy is in one of them.
    bool OnSlope() const;
    /// A frame's steering and braking; the stick's side for the lean.
    float Steer(float dt, xEntFrame* frame);
};

/// Before-enter callback of the slide states: the slope's animation of the state for the entering
/// character, when the slope has one. `player` is the entering player.
void zSlideBE(xAnimPlay* play, xAnimState* state, void* player);
