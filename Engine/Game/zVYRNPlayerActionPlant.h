#pragma once
// Caught by a carnivorous plant (0x1A), every character but the bird: the character sits in the
// plant's mouth; mashing the navigation or activity button, or shaking the remote, hurts the plant
// until it lets go; the release holds still half a second and then drifts the character out of the
// mouth for the last 0.4 s.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zButtonMashIcon.h"
#include "Engine/Game/zVYRNPlayerAction.h"

class zPlayerInput;

/// The held character's struggle: the press count decays by one a second and rises by one on a
/// navigation or (else) activity press; true when the presses or the remote's shakes are enough.
bool zPlayerHeldStruggle(float& buttonsMashed, zPlayerInput* input, float dt);

class zPlayerPlant : public zVYRNPlayerAction {
public:
    /// Marks the release.
    static constexpr uint32_t kReleaseFlag = 0x4000;
    /// The release's seconds in all, and those of its drift at the end.
    static constexpr float kReleaseTime = 0.9f;
    static constexpr float kDriftTime = 0.4f;
    /// Units a second of the drift.
    static constexpr float kDriftSpeed = 5.0f;

    /// Into "Plant01" while a plant holds the player (plantLink -1), and the caller's test.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zVYRNActionID::Plant; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    /// Holds the character in the mouth, counts its struggle and hurts the plant; in the release,
    /// the frozen wait and the drift.
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    /// Stops the character and picks the drift's direction at random.
    void Begin() override;
    /// The player forgets the plant and is shown again.
    void End() override;

    /// Enabled, not the bird, and a plant holds the player.
    static uint32_t anPlantCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The plant has let go, is worn out or gone.
    static uint32_t anReleaseCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    float buttonsMashed = 0.0f;      ///< the decaying press count
    float releaseDriftTime = 0.0f;   ///< seconds of the release left
    xVec2 releaseDrift{0.0f, 0.0f};  ///< the drift's unit direction (x, z)
    zButtonMashIcon masher;

private:
    static zPlayerPlant* PlantOf(const xAnimSingle* single);
};

/// Before-enter callback of the plant states: the state plays the plant's animation for the
/// entering character, when it has one. `player` is the entering player.
void zPlantBeforeEnter(xAnimPlay* play, xAnimState* state, void* player);
