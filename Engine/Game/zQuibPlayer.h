#pragma once
// The bird, the tall animal partner: a proxy of three capsules (body, neck, head) that turns with it
// and swaps to a flat box while it bends over as a springboard, its table of 43 actions, a higher
// jump, its beak attacks, and chases in which it runs forward on its own while the stick steers it
// sideways.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zVYRNAnimalPlayer.h"

#include <cstdint>

class zQuibSpringboard;
class zQuibDanglePoint;
namespace PhysicsKit {
class PhysicsShape;
}

/// The actions of the bird's table.
constexpr uint32_t kQuibActionCount = 43;

/// The bird's own action ids.
namespace zQuibActionID {
constexpr uint32_t Springboard = 0x28;
constexpr uint32_t Dangle = 0x29;
constexpr uint32_t Unsummon = 0x2A;
} // namespace zQuibActionID

/// The bird's shapes, in its own frame (x right, y up, z forward).
namespace QuibPlayer {
constexpr xVec3 SpringboardBody{1.3f, 1.7f, 3.5f};
constexpr xVec3 SpringboardBodyOffset{0.0f, 0.9f, 0.7f};
constexpr xVec3 NeckCapsuleTop{0.0f, 4.7f, 0.1f};
constexpr xVec3 NeckCapsuleBottom{0.0f, 2.5f, 0.1f};
constexpr xVec3 HeadCapsuleTop{0.0f, 4.7f, 1.0f};
constexpr xVec3 HeadCapsuleBottom{0.0f, 4.7f, 0.1f};
} // namespace QuibPlayer

/// The bird's beak attacks, standing ("Melee") and moving ("MeleeMoving").
void zQuibPlayerMeleeAttacks(zCombatAttack (&table)[2]);

class zQuibPlayer : public zVYRNAnimalPlayer {
public:
    static constexpr const char* kClassName = "zQuibPlayer";
    /// The chase's speed cap after a reset, and on a sticky surface.
    static constexpr float kChaseRunSpeed = 30.0f;
    static constexpr float kChaseStickySpeed = 20.0f;
    /// In a chase the stick's forward input is held at half.
    static constexpr float kChaseForwardInput = 0.5f;

    /// The first listed player that is the bird, or null; whether it is visible.
    static zQuibPlayer* GetInstance();
    static bool InstanceIsVisible();

    zQuibPlayer();

    // Life.
    void Init(Zozu::xEntPlayerAsset* record) override;
    void Reset() override;
    void Exit() override;
    void InitActions() override;
    /// "Start Chase" puts the bird and the humans in a chase; the animal base takes every other event.
    void HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params) override;
    void SetupFirstPersonCam() override;
    /// Nobody switches to or from the bird.
    bool IsSwitchLock() override { return true; }
    /// The companion AI's behaviour set.
    uint32_t GetBehaviorSetRefHash() const override;

    // Body and proxy.
    /// The springboard's box top while bent over or linked to a springboard, else the head's top.
    float GetCapsuleHeight() override;
    /// A dangle point is reached for one unit above it; every other device from where it stands.
    xVec3 GetInteractionTestPos(int type) override;
    /// The three-capsule phantom, the proxy that walks it and the contact listener, once.
    void HavokSetup() override;
    /// Swaps between the bent-over box and the upright capsules; nothing without a phantom in a world.
    void SwapCapsule(bool bentOver);
    /// Gives the phantom whichever shape applies.
    void ChangeCapsule();
    /// The game-level step, then the phantom turned with the bird.
    void UpdateCharacterProxy(float dt) override;
    /// Turns the phantom to the bird's facing; where that penetrates, the turn is undone and the bird
    /// steps back from the contact.
    void RotateCharacterProxy(float dt);
    /// The proxy rests while the bird hangs from a dangle point, unless the state moves it.
    bool SkipCharacterProxyHavokUpdate() override;

    // Movement.
    /// In a chase the stick only steers sideways; otherwise the common move.
    void DefaultMove(xScene* scene, float dt, xEntFrame* frame) override;
    /// In a chase the chase's control (y ignored); otherwise the game-level control.
    void AbsControl(float x, float y, float dt) override;
    /// The stick side of a chase: the speed cap recovers, x steers through a saturating curve and
    /// the forward input is `y`.
    void ChaseRelativeControl(float x, float y, float dt);
    /// The movement side of a chase: the cap for the surface and state, facing the camera's forward,
    /// acceleration toward `direction`, and the ring of good positions.
    void ChaseControl(float magnitude, const xVec3& direction, float dt, float chaseTurn);
    /// The world direction of a chase's stick offset on the camera's axes, unit length.
    xVec3 ChaseCameraRelative(float x, float y) const;
    /// The sideways input of a stick offset x: sign(x) (1 - 2^(-8|x|)) times the largest.
    float ChaseSideInput(float x) const;
    /// The chase's speed cap for the surface friction, stickiness and state flags.
    float ChaseSpeedCap(float friction, bool sticky, uint32_t stateFlags) const;

    bool isBentOver = false;
    zQuibSpringboard* sbLink = nullptr;
    zQuibDanglePoint* dangleLink = nullptr;
    float chaseTurnRate = 0.0f;
    float chaseSideMoveFactor = 0.0f;
    float chaseMaxInputAccel = 0.0f;
    float chaseRunSpeed = kChaseRunSpeed;
    float chaseJumpSpeed = kChaseRunSpeed;
    float curChaseMaxSpeed = kChaseRunSpeed;
    float chaseStumblePenaltyPercent = 0.0f;
    bool aiStartSpringboard = false;

private:
    void InitChaseTuning();
    /// Head tracker and jaw flapper, each only where the model has its bones.
    void SetupHeadAndJaw();
    bool ModelHasBone(int bone, const char* feature) const;
    /// A new reference to the upright three capsules or the bent-over box.
    static PhysicsKit::PhysicsShape* MakeShape(bool bentOver);
    /// Gives the phantom (out of any world) the shape of `bentOver`.
    void GiveShape(bool bentOver);
    /// Stores the frame position in the ring when the bird stands on and touches the world mesh.
    void ChaseGoodPosUpdate(float dt);
    void StoreChaseGoodPos(const xVec3& at);
};
