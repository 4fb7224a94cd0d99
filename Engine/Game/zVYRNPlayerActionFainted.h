#pragma once
// Fainting (0x21), for every character: with the party's health gone the character lies fainted
// and, 3 seconds later, the scene fades out and is reset. A character that fell into a bottomless
// drop or drowned, or that the game asks to bring back, is instead carried by a balloon cluster to
// a safe spot (10 units above its last safe place, or where it stands), floats down, lands and lets
// the cluster rise away.

#include "Engine/Core/x/xMat.h"
#include "Engine/Game/zVYRNPlayerAction.h"

class zPlayerFainted : public zVYRNPlayerAction {
public:
    /// The user flag of the two floating states.
    static constexpr uint32_t kBalloonStateFlag = 0x10000;
    /// Seconds from the faint until the fade-out when the whole party is down.
    static constexpr float kPartyDownDelay = 3.0f;

    /// Into "FaintIn01" on the faint test and the caller's.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zVYRNActionID::Fainted; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    /// Floating down: the stick steers and the player sinks at least a unit a second.
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    /// Holds a carried player under its cluster, and counts the party down to its fade-out.
    void Update(float dt) override;
    /// Stands the player still, hushes its dialogue and books the defeat.
    void Begin() override;
    /// Shows the player again and forgets the hit that felled it.
    void End() override;

    /// The player's current state is one of the floating ones.
    bool IsBalloonFalling() const;
    /// A fall, a drowning or a respawn request moves the player to its respawn point, with a
    /// cluster when one is free (none in the in-place mode without a balloon).
    bool BalloonRespawnCheck();
    /// The landing (BalloonCB) or the drop off the balloon (BalloonExternalCB) lets the cluster
    /// rise away; the landing also starts the player's AI afresh.
    uint32_t BalloonCB();
    uint32_t BalloonExternalCB();

    /// The fade-out's end: the scene is reset.
    static void _PlayersDeadSceneResetCB();

    static uint32_t anFaintCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anBalloonRespawnCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anLandCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anBalloonCB(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anRevealCB(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anFallOffBalloonCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anBalloonExternalCB(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anSwimCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    float oX = 0.0f, oZ = 0.0f; ///< where a carried player is held
    bool calledReveal = false;  ///< the player has been shown again during this faint
    xMat4x3 newMat{};           ///< the respawn transform
    float resetTimer = 0.0f;    ///< seconds left before the fade-out while the party is down

private:
    /// The player is shown again, once per faint.
    void Reveal();
    /// Releases the cluster to rise from above the player.
    void LetBalloonRise();
    /// The fainted action owning the state, or null.
    static zPlayerFainted* FaintedOf(const xAnimState* state);
};

/// Before-enter callback of the faint states: in a water volume whose package has the player's own
/// animation of the state, the state plays that one. `player` is the entering player.
void zFaintBE(xAnimPlay* play, xAnimState* state, void* player);
