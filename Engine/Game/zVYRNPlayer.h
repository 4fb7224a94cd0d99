#pragma once
// The game's own player, between the engine-level character and the playable characters: the
// party's shared health, the movement control (camera-relative stick, spin detection, acceleration
// under a speed cap, slope gravity and friction, lean, the fly cheat), the ring of safe respawn
// positions, the devices the player is using and the game-level player events.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zVYRNPlayerRagdollHandOver.h"
#include "Engine/Game/zVyrnCombat.h"
#include "Source/Engine/TRC/TRCMsgBox.h"

#include <cstdint>

namespace PhysicsKit {
class PhysicsShape;
class PhysicsWorld;
} // namespace PhysicsKit

class zHouseFloat;
class zHouseBalloonBounce;
class zTrap;
class zManEatingPlant;
class zCaveWorm;
class zSwim;
class zSlope;
class zStepUp;
class zLedgeShimmy;
class zSinkingSurface;
class zCrank;
class zBalloonCluster;
class zProjectile;
class zUIImage;

/// Entries of the respawn ring.
constexpr int kGoodPosCount = 10;
/// Stick angular velocities the spin detector averages.
constexpr int kInputAngVelCount = 5;

namespace zVYRNPlayerNS {
/// The stick must stay within this dot product of the stick it was computed from to keep a locked
/// direction: 0, so within 90 degrees.
extern float INPUT_CHANGE_THRESHOLD;
} // namespace zVYRNPlayerNS

class zVYRNPlayerCharacterProxyCollisionListener;

/// The combat character choice.
enum CombatPlayer : int32_t { NotInCombat = 0, PickAFighter = 1, InCombat = 2, ExitingCombat = 3 };

/// What launching a held projectile asks of the projectiles.
struct zHitProjectileServices {
    enum Readiness : int32_t { NotReady = 0, LaunchableReady = 1, RollableReady = 2 };
    /// The playground kinds' own by default; none set: no held projectile is launched.
    Readiness (*readiness)(zProjectile* projectile) = nullptr;
    void (*launchInDirection)(zProjectile* projectile, const xVec3& velocity, zPlayer* player) = nullptr;
    void (*launchAtTarget)(zProjectile* projectile, const xVec3& target, zPlayer* player) = nullptr;
};

/// The overhead icon's size in pixels at a horizontal distance from the camera.
float zVYRNPlayerOverheadIconSize(float distance);
/// Where on the screen's edge frame (-0.8 to 0.8) the locator sits for an off-screen point (sx, sy).
void zVYRNPlayerLocatorPoint(float sx, float sy, float& x, float& y);

class zVYRNPlayer : public zCommonPlayer {
public:
    /// The default turn rate, 6 pi radians per second.
    static constexpr float kTurnRate = 18.8496f;
    /// The respawn height of the balloon by default.
    static constexpr float kDefaultRespawnHeight = 10.0f;

    /// Water is enabled; set and cleared by events.
    static bool waterSwitch;
    /// Players may hurt each other.
    static bool friendlyFire;
    /// Height the balloon respawn lifts a fainted player.
    static float respawnHeight;
    /// The party's maximum and current hit points, shared by every character.
    static float MAXplayerHP;
    static float playerHP;

    /// The party's part of the save data: the maximum health, then the inventory. The current
    /// health is not kept.
    static void SaveStatic(xSerial* s);
    static void LoadStatic(xSerial* s);

    /// The slide character choice.
    enum SlidePlayer : int32_t { NotSliding = 0, SetSlidingMsg = 1, PickASlider = 2, Sliding = 3, ExitingSlide = 4 };
    /// Frames from "Show HUD Abilities Now" to the combat question, counted down from this.
    static constexpr int32_t kCombatQuestionDelay = 10;
    /// Auto-targeting: the reach, the least cosine off the facing and the weight of nearness.
    static constexpr float kAutotargetRange = 100.0f, kAutotargetMinimumDot = 0.5f, kAutotargetDistanceWeight = 0.25f;

    /// Once a frame: while live enemies are registered, asks the single person which human fights
    /// (old man or boy), hands the controller over and locks the others out of switching until the
    /// enemies are gone.
    static void PickACombatPlayer();
    /// Once a frame: when a slide device has asked, asks the single person which human slides.
    static void PickASlidePlayer();
    /// No encounter: the choice starts afresh and the abilities panel hides.
    static void ResetCombatPlayerLock();
    /// The slide devices ask for the question and end the slide through it.
    static void SetSlidePlayerLock(SlidePlayer state) { slidePlayerLock = state; }

    static CombatPlayer combatPlayerLock;
    static SlidePlayer slidePlayerLock;
    static bool isJorySwitchable, isBoskSwitchable;
    /// Set at the scene's set-up; no question is asked before it.
    static bool messageBoxCreationOK;
    static int32_t combatQuestionCountdown;
    static TRC::TRCMsgBox combatMsgBox, slideMsgBox;
    static zHitProjectileServices hitProjectileServices;

    // Life.
    void Init(Zozu::xEntPlayerAsset* record) override;
    void Reset() override;
    /// Fills the shared overhead-icon cache afresh for the scene.
    void SceneSetup() override;
    /// The common player's exit; the scene's auto-target objects go with the player.
    void Exit() override;
    void TurnedOffCheatMode() override;
    void HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params) override;
    bool IsSwitchLock() override { return switchLock; }
    /// True in the actions another player can push the player out of: idle, walk, run, jump, fall,
    /// land, melee and the AI jump.
    virtual bool CanPushAway();
    /// The player walks and cannot run.
    virtual bool ForceWalk() const { return false; }
    /// Nobody switches to or from a player, joins or drops while a story moment runs.
    bool CanSwitchPlayer() const override;
    bool CanJoinDrop() override;
    virtual void EnterStoryMoment() {}
    /// The companion AI starts afresh.
    virtual void ExitStoryMoment() { playerAI.Reset(); }

    // Frame steps.
    void DefaultBeginUpdate(float dt) override;
    /// The first player tells the HUD, once, 5 seconds after init or reset, whether a second person
    /// plays; a let-go balloon cluster rises for its time, then goes back once the player is no
    /// longer fainted.
    void DefaultUpdate(float dt) override;
    void DefaultUpdateFall(float dt) override;
    /// The common end step, the held projectiles launched and the auto-target followed, then (unless
    /// cheating) the frame velocity is held to what the proxy did.
    void DefaultEndUpdate(float dt) override;
    /// Throws or rolls the projectiles the running attack holds, at the auto-target or ahead.
    void LaunchHitProjectiles();
    /// The best auto-target ahead; the old and new targets are told when it changes.
    void UpdateAutotarget();
    bool IsNearInteractionBlockingEnemy() override { return vyrnCombat.IsNearInteractionBlockingEnemy(); }
    zVyrnCombat* EnemyRegistry() override { return &vyrnCombat; }
    /// Steps the proxy with the contact listener and pushes what it set aside.
    void UpdateCharacterProxy(float dt) override;
    bool IsFloorColliding() override;
    /// The player goes into its ragdoll as its own listener (its proxy steps aside); `listener`
    /// hears every call after it.
    void SetInRagdoll(float blendIn, RagdollCallbackListener* listener) override { ragdollHandOver.SetInRagdoll(blendIn, listener); }
    void SetInRagdollForDuration(float blendIn, float blendOutTime, float timeInRagdoll, RagdollCallbackListener* listener) override {
        ragdollHandOver.SetInRagdollForDuration(blendIn, blendOutTime, timeInRagdoll, listener);
    }
    /// A fainted player, like a dead one, sweeps no triggers.
    void CollideTrigger(xScene* scene) override;
    /// The contact listener, the proxy and the phantom the character's physics set-up made go, each
    /// once: at exit, or when the physics kit stops with the player still there.
    void HavokRelease() override;

    bool InWaterVolume() const override { return bodyOfWater != nullptr; }
    bool HeldByPlant() const override { return holdingPlant != nullptr; }

    // The party's health.
    bool IsDead() override;
    float GetCurrentHitPoints() override { return playerHP; }
    float* GetCurrentHitPointsPointer() override { return &playerHP; }
    float GetMaximumHitPoints() override { return MAXplayerHP; }
    /// Stores the hit points within [0, maximum], books a loss in the fatigue account and shows the
    /// HUD the value (a value between 0 and 1 shows as 1).
    void SetCurrentHitPoints(float hp) override;
    /// A new maximum always refills health to it.
    void SetMaximumHitPoints(float hp) override;
    /// No fatigue, full health.
    void ResetHealth() override;
    /// A living player gains `rate` hit points a second and pays back as much fatigue.
    void RegenHealth(float rate, float dt) override;
    /// Health below a fifth of the maximum.
    bool checkFatigue() { return GetCurrentHitPoints() < 0.2f * GetMaximumHitPoints(); }
    void resetFatigue() { playerFatigue = 0.0f; }
    /// Refuses a bug catch, a player's hit while friendly fire is off, and a player's hit on the dog
    /// or the bird; the engine-level character takes the rest.
    bool Damage(const zCombatDamageInfo& info) override;

    // The icon over the head and the off-screen locator.
    /// Every listed player's overhead image, hung from its character's joint.
    static void AttachUIImages();
    /// The player's arrow and face of the off-screen locator.
    void SetupOffScreenImage();
    /// The overhead icon shows the texture of the name hash (none for 0) for `time` seconds.
    void SetOverheadImageTexture(uint32_t hash, float time) override;
    /// The icon of a context action, for the frame; actions without one change nothing.
    void SetOverheadImageTexture(int contextAction);
    /// Sizes the icon by the camera's distance and hides it when its time is up or the AI drives.
    void UpdateOverheadImage(float dt);
    /// Points the locator at the player from the screen's edge while the player is off the screen.
    void UpdateOffScreenImage(float dt);

    // The respawn ring.
    void GoodPosFill(const xVec3& p);
    /// Records the frame position at most once a second, on safe ground, away from stored entries.
    void GoodPosUpdate(float dt);
    /// The newest entry (less `back`) that no visible player stands near; the checkpoint position
    /// while nothing has been recorded.
    xVec3 GetGoodPos(zPlayer* player, int back) override;
    float GetRigidBodyHeight() override { return 0.0f; }
    float GetLastGoodY() override;

    // Movement control.
    void AbsControl(float x, float y, float dt) override;
    void RelativeControl(float x, float y, float dt);
    /// World direction of stick (x, y): camera-relative, or held while the input lock applies.
    void GetCameraRelativeInput(float x, float y, xVec3* out);
    bool NeedInputLock(float x, float y) const;
    /// True while the stick is being circled; `rate` in turns per second.
    bool DetectSpinningModeInput(float x, float y, float magnitude, float dt, float& rate);
    void DefaultControl(float magnitude, const xVec3& direction, float dt, bool lean);
    void CheatControl(float magnitude, const xVec3& direction, float dt);
    /// Steering in the player's water volume: sinking, the swim speed cap, whirlpool spin, the old
    /// man held or towed by the dog, and the water contact that keeps the swim going.
    void SwimControl(float magnitude, float dirX, float dirZ, float dt);
    /// Wading through the linked sinking surface: the stick turns the character, the wading speed
    /// falls with the depth below the level, and the character sinks or, in a jump state, rises.
    void SinkingSurfaceControl(float magnitude, const xVec3& direction, float dt);
    /// Applies `inputAcceleration` under the speed cap.
    void ApplyInputAcceleration(float cap, float dt);
    void HandleMovement(xScene* scene, float dt, xEntFrame* frame) override;
    void ApplyGravity(xVec3& velocity, const xVec3& floorNormal, float friction, float dt);
    void ApplyDynamicFriction(xVec3& velocity, float cap, float friction, float dt);
    /// Blends entry `index` of `leanLerp` toward `target`.
    void UpdateLean(float dt, float target, int index);
    /// Removes from the vector its component along the floor normal.
    void GetSurfaceRelativeInput(xVec3& vector, const xVec3& normal) const;
    bool IsOnSlipperySurface(float maxFallTime) const;
    bool IsOnStickySurface(float maxFallTime) const;
    void SetTurnRate(float rate) { turnRate = rate; }
    float GetTurnRate() const { return turnRate; }
    void RestoreTurnRate() { turnRate = kTurnRate; }
    void ClearLookAtTarget() { lookAtTarget = {0.0f, 0.0f, 0.0f}; }
    /// A cluster still held goes back to the balloon generator.
    void DropBalloon();

    const Zozu::xEntPlayerAsset* asset = nullptr;
    float playerFatigue = 0.0f; ///< hit points lost and not yet regenerated; never above 0
    float p2DisplayDelay = 0.0f;
    xVec3 accumulatedPushVelocity{0.0f, 0.0f, 0.0f};
    int32_t trapLink = 0, plantLink = 0, wormLink = 0;
    zVYRNPlayer* summon = nullptr; ///< the companion this player can summon
    bool isSummon = false;         ///< parked: hidden until summoned
    bool switchLock = false;
    bool goodPosAddition = false, goodPosSubtraction = false, goodPosLock = false;
    zHouseFloat* houseFloat = nullptr;
    zHouseBalloonBounce* hbb = nullptr;
    zTrap* holdingTrap = nullptr;
    zManEatingPlant* holdingPlant = nullptr;
    zCaveWorm* holdingWorm = nullptr;
    /// While a cave worm holds the player: the tongue below its feet at the catch; after the worm
    /// lets go: seconds before it can be caught again.
    float originalWormHeight = 0.0f;
    zSwim* bodyOfWater = nullptr;
    zSlope* slideSurface = nullptr;
    float slideCooldown = 0.0f;
    zStepUp* ledgeZone = nullptr;
    zSinkingSurface* sinkingSurface = nullptr;
    float waterSpin = 0.0f;
    bool inWater = false;       ///< inside one of its water volume's triggers
    float timeInWater = 0.0f;   ///< the water-contact timer; -2 forces a swim on the player
    bool hitBoostButton = false; ///< the swim context action was chosen again during a boost
    float maxSpeed = 0.0f; ///< the friction's speed cap of this frame, set by the control mode
    zCrank* crankHold = nullptr;
    float crankSpeed = 0.0f;
    int8_t lastGoodPosStored = -1; ///< newest entry of the ring; -1 while it is empty
    xVec3 lastGoodPos[kGoodPosCount] = {};
    float lastGoodPosTimeCheck = 0.0f;
    zBalloonCluster* balloon = nullptr; ///< the cluster carrying the fainted player; null when none
    float balloonHeightMod = 0.0f;      ///< how far the let-go cluster has risen
    float balloonFallHeight = 0.0f;     ///< what is left of the fainted player's float down
    float balloonTimeLeft = 0.0f;       ///< the let-go cluster's seconds of rising; below 0, a respawn request
    bool balloonRise = false;
    xVec3 balloonPos{0.0f, 0.0f, 0.0f}; ///< where the let-go cluster rises from
    int8_t power = 0, maxPower = -1;
    bool panic = false;
    bool inChase = false; ///< a chase holds the speed to the cap
    float leanLerp[2] = {1.0f, 1.0f}; ///< lean blend values; index 0 is used
    float leanBlendSpeed = 6.0f;
    xVec3 inputAcceleration{0.0f, 0.0f, 0.0f};
    float maxInputAcceleration = 0.0f, dynamicFrictionDeceleration = 0.0f, airDragDecelerationFactor = 0.0f,
          staticFrictionDeceleration = 0.0f, turnRate = 0.0f, normalRunSpeed = 0.0f, normalRunStart = 0.0f, normalWalkStart = 0.0f,
          jumpRunSpeed = 0.0f, jumpRunStart = 0.0f, jumpWalkStart = 0.0f;
    bool lockInput = false;
    xVec2 lastStickInput{0.0f, 0.0f};
    xVec3 lastCamRelativeInput{0.0f, 0.0f, 0.0f};
    xVec3 lookAtTarget{0.0f, 0.0f, 0.0f}; ///< direction to turn to face; zero for none
    float prevStickAngle = 0.0f;
    float inputAngVels[kInputAngVelCount] = {};
    uint32_t inputAngVelIndex = 0;
    float inputSpinningTimer = 0.0f, inputNotSpinningTimer = 0.0f;
    int32_t currAutotargetIndex = -1;
    zVyrnCombat vyrnCombat; ///< the enemies engaged with and aiming at the player
    zVYRNPlayerCharacterProxyCollisionListener* pCharacterProxyListener = nullptr; ///< on the proxy; null without one
    zVYRNPlayerRagdollHandOver ragdollHandOver{this}; ///< the player's part in its ragdoll, and whom it tells
    /// A ragdoll fall asked of the player: its seconds (0 for none) and the bodies' start velocities.
    struct RagdollRequest {
        float duration = 0.0f;
        xVec3 initialLinearVelocity{0.0f, 0.0f, 0.0f};
        xVec3 initialAngularVelocity{0.0f, 0.0f, 0.0f};
    } currentRagdollRequestData;
    struct OverheadImage {
        zUIImage* uiImage = nullptr;
        uint32_t curTextureRefHash = 0; ///< 0 for none
        float displayTimer = 0.0f;
    } overheadImage;
    zUIImage* offScreenArrow = nullptr;
    zUIImage* offScreenFace = nullptr;
    /// The shimmy device offered to or used by the boy, or null. Only the boy shimmies; the field is
    /// here so that the device reaches whichever player its row lets it poll.
    zLedgeShimmy* ledgeShimmy = nullptr;

protected:
    /// The character's phantom of `shape` (whose reference it takes over) on the players' layer, in
    /// `world`, and the character proxy that walks it, standing on ground up to `maxSlope` radians
    /// steep; false when either cannot be made.
    bool MakeCharacterProxy(PhysicsKit::PhysicsWorld& world, PhysicsKit::PhysicsShape* shape, float maxSlope);
    /// The game-level contact listener on the proxy, with its footstep ripples on water.
    void ListenForRipples();
    /// The first-person camera looks out of the character's frame from an eye `eyeHeight` above and
    /// `eyeAhead` ahead of it, over `fov` radians, pitched by the character's own input.
    void AimFirstPersonCam(float eyeHeight, float eyeAhead, float fov);
    /// The surface's friction (a negative one counts as 0) and stickiness under a grounded player.
    float SurfaceFriction() const;
    bool SurfaceSticky() const;
    bool StandsOnFloor() const;

private:
    /// Under water the model casts no projected shadow; out of it, what it cast before.
    void SetWaterShadows(bool inWater);
    /// Flag 0x10 is cleared unless a water volume, plant, trap or crank holds the player.
    bool HeldByDevice() const;
    /// The current state's user flags (0 without one).
    uint32_t CurrentStateFlags() const;
    /// How far a direction lies to the player's side, for the lean; a direction behind counts fully.
    float LeanSide(const xVec3& direction) const;
    /// The floor normal, or the unit Y axis off the floor.
    xVec3 ControlNormal() const;
    void UpdateBalloon(float dt);
};
