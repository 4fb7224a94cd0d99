#pragma once
// The playable character every character class shares: the stick-to-motion control law (travel
// direction, speed tier, distance, body turn and locomotion blend values), stick flicks, lean
// smoothing, the automatic walk to a pointer, health and damage with invulnerability, knock-back and
// rumble, the three Default frame steps, the events every character answers and the fly cheat.

#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xRumbleEmitter.h"
#include "Engine/Core/x/xSpringy.h"
#include "Engine/Game/zBoneTracker.h"
#include "Engine/Game/zCombat.h"
#include "Engine/Game/zPlayerAI.h"
#include "Engine/Game/zPlayerJawFlapper.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerTypes.h"
#include "Engine/Game/zWallNetPosition.h"

#include <cstdint>

class zSoundSourcesPhysics;
class zTarget;
class zUIImage;
class zPlayerCustomAnim;
namespace Zozu {
struct BadgePoint;
struct PlayerAnimSeq;
struct SurfaceGamePlay;
}
class zNPCBase;
class xSerial;

/// Animation-state user flags the control reads. The low four bits are the movement category.
constexpr uint32_t kAnimUserCategoryMask = 0xF;
constexpr uint32_t kAnimUserBlendSpace = 0x10;    ///< the state's blend values are written every control step
constexpr uint32_t kAnimUserNoStickTurn = 0x20;   ///< the stick does not turn the body
constexpr uint32_t kAnimUserNoControl = 0x80;     ///< no turn, no control law; a hit gives the heavy reaction
constexpr uint32_t kAnimUserHeadTrack = 0x400;    ///< the head tracker bends the bones
constexpr uint32_t kAnimUserNoStickMove = 0x2000; ///< the stick does not move the body
constexpr uint32_t kAnimUserBlendSide = 0x02000000;      ///< the first blend value picks a side, not the lean
constexpr uint32_t kAnimUserAttackStart = 0x04000000;    ///< an attack starts in this state
constexpr uint32_t kAnimUserAttackContinue = 0x08000000; ///< an attack continues in this state

/// Movement categories (the low four user-flag bits); other values keep the stick magnitude as the speed.
enum eMoveCategory : uint32_t {
    eMoveCategoryNone = 0, ///< take the blend source's category
    eMoveCategoryWalkRun = 2,
    eMoveCategoryLimitedTurn = 3,
    eMoveCategoryAirborne = 4,
    eMoveCategoryFastRun = 5,
    eMoveCategoryStopped = 6,
    eMoveCategoryAttacking = 7,
    eMoveCategorySkidStop = 9,
};

/// Bits of `uCommonPlayerFlags`.
constexpr uint32_t kCommonTurnedByStick = 0x2;
constexpr uint32_t kCommonStopping = 0x10;
constexpr uint32_t kCommonResetClear = 0x20;
constexpr uint32_t kCommonNoDamage = 0x2000;
constexpr uint32_t kCommonResetSet = 0x4000;

/// Player flags this class reads.
constexpr uint32_t kPlayerFlagKeepHealthOnRaise = 0x8000;

/// The reaction a hit asks the hit actions to play.
enum HitType : int {
    eHitType_None = -1,
    eHitType_Light = 0,
    eHitType_BackPlayerHit = 1,
    eHitType_FrontPlayerHit = 2,
    eHitType_InfiniteFall = 3,
    eHitType_Drown = 4,
    eHitType_Bite = 5,
    eHitType_Electric = 6,
};

enum ZeroPointState : int { eZeroPointNone = 0, eZeroPointPull = 1, eZeroPointHold = 2, eZeroPointThrown = 3, eZeroPointReleased = 4 };
enum ZeroPointFacing : int { eZeroPointFacingInvalid = 0, eZeroPointFacingTowards = 1, eZeroPointFacingAway = 2 };
enum AutoMoveMode : int { eAutoMoveOff = 0, eAutoMoveMoving = 1, eAutoMoveInterp = 2 };
enum LedgeState : int { LedgeState_None = 0, LedgeState_JumpInterp = 1, LedgeState_Grab = 2 };

/// Bits of the ledge grab's `flags` that a reset clears.
constexpr uint8_t kLedgeFlagResetA = 0x40;
constexpr uint8_t kLedgeFlagHeld = 0x80; ///< set by the ledge event

/// The engine-level ledge grab.
struct LedgeGrabParams {
    LedgeState state = LedgeState_None;
    uint8_t flags = 0;
    float delay = 0.0f;
    xVec3 playerToLedge{0.0f, 0.0f, 0.0f};
    xVec3 player_bound_pos{0.0f, 0.0f, 0.0f};
    xVec3 grab_position{0.0f, 0.0f, 0.0f};
    xVec3 flipUpTrans{0.0f, 0.0f, 0.0f};
};

/// The stick damping curve.
struct MoveSupressParams {
    struct Point {
        float time, value;
    };
    Point points[3] = {};
    bool pointsInitialized[3] = {};
    bool verified_init = false;
    uint32_t num_segments = 0;
    float cur_time = 0.0f;
    float cur_supression = 0.0f;
};

/// Where the automatic walk leads: a place and the heading to arrive with.
struct zAutoMovePointer {
    xVec3 position;
    float yaw; ///< radians about the vertical axis
};

/// The rumble effects every player shares.
constexpr int kPlayerRumbleEffects = 6;

/// Kinds of upgrade a character keeps a level of.
constexpr int kPlayerUpgradeTypes = 5;

/// The longest an AI command may move a person's character.
constexpr float kAIMoveSeconds = 15.0f;

/// The turn of a category-3 state's travel from the facing, at most.
constexpr float kLimitedTurnAngle = 0.523599f;

class zCommonPlayer : public zPlayer {
public:
    /// The party's shared rumble effects and their values, filled by SetupRumbles.
    static xRumble::effectAsset rumbleEffectAssets[kPlayerRumbleEffects];
    static xRumble::effect rumbleEffects[kPlayerRumbleEffects];

    zCommonPlayer();

    // The abstract body measures and the safe place a character gives.
    virtual xVec3 GetGoodPos(zPlayer* player, int back) = 0;
    virtual float GetCapsuleHeight() = 0;
    /// The stick's speed tier of this frame (0 still, 1 walk, 2 run), for the place trace.
    int SpeedTier() const override { return speed; }
    virtual float GetRigidBodyHeight() = 0;

    // Stick control.
    /// A speed table whose run threshold is 0 (every walk speed would divide by it) is reported,
    /// naming the character and key, and the default table takes its place.
    void RefuseBadSpeedTables();
    /// Reads the movement stick and runs the control law, or stands for a dead player, a ledge grab,
    /// a state without control or a walk to a device.
    void HandleControl(float dt);
    void DefaultMove(xScene* scene, float dt, xEntFrame* frame) override;
    /// The control law: x to the right, y forward.
    virtual void AbsControl(float x, float y, float dt);
    /// The synthetic stick of the automatic walk; always true.
    bool AutoDampenControls(float* angle, float* magnitude, float dt);
    virtual void UpdateStickFlick(float magnitude, float dt);
    void LeanUpdate(float turn, float dt);
    /// An angle relative to the control frame, in [0, 2pi).
    float GetAngleCameraSpace(float angle) const;
    /// Refreshes the control frame from the first viewport's camera.
    void UpdateCameraMatrix(float xb, float zb, float z);
    /// The signed yaw from a to b.
    static float GetAngleDiff(const xVec3& a, const xVec3& b);
    bool CanSwitchPlayer() const override { return autoMoveMode == eAutoMoveOff; }
    /// The base's switch, then the companion AI starts afresh.
    void SwitchedToHuman(bool viewports) override;
    bool CanJoinDrop() override { return autoMoveMode == eAutoMoveOff; }

    // Health and damage.
    /// Whether the character hangs on a vine; only the human characters ever do.
    virtual bool HoldsVine() const { return false; }
    /// Whether the character carries the flying house's drag rope; only the human characters ever do.
    virtual bool CarriesDragRope() const { return false; }
    /// Whether a carnivorous plant holds the character; only the game-level characters can be held.
    virtual bool HeldByPlant() const { return false; }
    /// Whether the character is in a water volume; only the game-level characters can be.
    virtual bool InWaterVolume() const { return false; }
    bool Damage(const zCombatDamageInfo& info) override;
    bool IsDead() override;
    void GiveHealth(float amount, bool fromPickup);
    virtual void RegenHealth(float rate, float dt);
    void ResetHealth() override;
    bool NeedsHealth();
    void ResetInvincibilityTimer();
    bool CanTakeDamage() const;
    /// Plays rumble effect `index` on this player's pad.
    virtual void Rumble(int index);
    virtual void SetupRumbles();
    /// Gives the player its combat component, of no health, with the attack table (none by default);
    /// rows swinging bones its skeleton lacks are refused.
    void InitCombat(zCombatAttack* stateTable = nullptr, uint16_t tableSize = 0);

    // Frame steps.
    void DefaultBeginUpdate(float dt) override;
    void DefaultUpdate(float dt) override;
    void DefaultEndUpdate(float dt) override;
    void DefaultUpdateFall(float dt) override;

    // Life.
    void Init(Zozu::xEntPlayerAsset* asset) override;
    /// Finds the scene's player-versus-player badges, which a hit from another player hands out.
    void SceneSetup() override;
    /// The fifteen movement-tuning keys, each its character's default unless the model says otherwise.
    void ParseIni() override;
    void Reset() override;
    /// Gives the physics sounds back and ends the actions before the base player's exit.
    void Exit() override;
    /// The character's events first; what they do not consume goes on to the base player.
    void HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params) override;
    /// The events a character answers. True: consumed, the base player's handling is not wanted.
    bool HandleCommonEvent(xBase* from, uint32_t event, const Zozu::EventAny* params);

    // Saved state.
    /// Writes the maximum health (as a float), then the party's inventory.
    void Save(xSerial* s);
    /// Reads them back in that order: the health is full at the read maximum and the upgrades are
    /// applied again.
    void Load(xSerial* s);
    virtual void LoadUpgrades();
    /// Stores `level` as the upgrade of `type` (0 to 4).
    virtual void SetUpgrade(int type, uint32_t level);

    /// The name hash of the behaviour set the companion AI runs for the character; 0 for none.
    virtual uint32_t GetBehaviorSetRefHash() const { return 0; }

    /// Forgets the devices the character uses; a character of this class uses none.
    virtual void ClearInteractions() {}
    /// Whether the character may start a jump now; the companion's path search takes jump links only then.
    virtual bool CanJump() { return true; }
    /// After the actions are reset and all enabled: a character keeps those it never enters off.
    virtual void ResetActionFlags() {}

    // Zero-point grab.
    virtual void ZeroPointGrab(zNPCBase* npc) { activeZeroPoint = npc; }
    virtual void ZeroPointRelease(zNPCBase* npc);
    virtual void ZeroPointThrow(zNPCBase* npc);
    virtual void ZeroPointResetState();

    // Fly cheat.
    void Update_FlyCheatMode(float dt);
    virtual void TurnedOnCheatMode() {}
    /// The companion AI starts afresh.
    virtual void TurnedOffCheatMode() { playerAI.Reset(); }

    /// The head turns to the centre of the entity's bounds, remembering what it looked at before; none
    /// clears the focus.
    void HeadTrackingSetFocusEnt(xEnt* entity);
    /// Installed on the model's animation player: hands the freshly built bone matrices to the
    /// player whose model it plays.
    static void AfterAnimMatricesCB(xAnimPlay* play, Math::Matrix43* joints, xQuat* quats, xVec3* scales, xVec3* translations, int count);
    /// The bends that follow the animation: the head tracker's (only in states that allow it), the
    /// jaw's, and the ragdoll's pose while the bodies take part.
    void AfterAnimMatrices(xAnimPlay* play, Math::Matrix43* joints, xQuat* quats, xVec3* scales, xVec3* translations, int count);

    // Movement.
    /// After the control law: fly-cheat lift, turn to face, gravity, the entity physics step and the
    /// push-off from a character stood on.
    virtual void HandleMovement(xScene* scene, float dt, xEntFrame* frame);
    /// Adds this frame's root motion of the current state: a file that moves only by it holds no
    /// vertical velocity; a state that has just begun starts from its values at time 0.
    void ApplyAnimPhysics(float dt);
    /// Carries the player with the object it rides. `parent` is the driver's new matrix, `lastMat`
    /// the inverse of its previous one; `translateOnly` without `rotate` hands the move to the
    /// translation callback, `rotate` turns the player with the driver's yaw; the player's body is
    /// keyframed to the new place over `keyframeTime`. Not while jumping or falling.
    void DriveCauseMove(xMat4x3* parent, xMat4x3* relMat, xMat4x3* lastMat, xMat4x3* oldMat, bool translateOnly, bool rotate, float givenYaw,
                        float keyframeTime) override;
    /// Places the player by a transform; axis and angle may be none.
    virtual void SetPlayerTransform(const xMat4x3& mat, const xVec3* axis, const float* angle);
    /// The engine-level ledge grab; true while still moving.
    bool LedgeMove(float dt);
    /// Remembers the model position as the newest safe ground.
    void SetAsSafePos();
    const xVec3& GetSafePos() const { return floor_safe_vec[0]; }
    /// The ground height: the frame's, or the spring's while airborne from a jump.
    float GetLastGoodY() override;
    bool StayOnGround();
    bool SkipCharacterProxyHavokUpdate() override;
    bool ShouldDepenObject() const { return ledge.state == LedgeState_None; }
    /// No device carries a jumping or falling character.
    bool MountCheck(const World::xOGEntity* device) override;

    /// The current action is the landing (the engine-level id 7).
    bool IsLanding() { return actionManager.GetCurrentActionID() == 7; }
    /// How loud the player is: only running (action 3) makes noise, more the faster its animation plays.
    float GetNoiseLevel() const;

    // Control state.
    float moveToTargetTimer = -1.0f;
    eHitSource lastDamageType = eHitSourceEVENT;
    float dotTimer = 0.0f;
    bool has_picked_up_health = false;
    float stickFlickMinTimer = 0.0f;
    float stickFlickMaxTimer = 0.0f;
    float stickFlickAngle = 0.0f;
    float prevFlickAngle = 0.0f;
    bool is180 = false;
    float stickFlickUnit[2] = {};
    LedgeGrabParams ledge;
    xSpringyF32 lastGoodY;
    xVec3 lastSupportedPos{0.0f, 0.0f, 0.0f}; ///< the last position at least 0.2 inside the wall net
    zWallNetPosition curWallNetPosition;
    float collisionMasterRadius = 0.0f;
    xVec3 drivenBydpos{0.0f, 0.0f, 0.0f};
    xVec3 neoDriveDpos{0.0f, 0.0f, 0.0f};
    bool neoMountMoved = false;
    HitType currentHitType = eHitType_None;
    xVec3 damageVec{0.0f, 0.0f, 0.0f};
    float hitTimer = 0.0f;
    int32_t hitJuggleCount = 0;
    MoveSupressParams move_supress;
    float autoMoveSpeed = 0.0f; ///< 1 walk threshold, 2 run threshold, 3 full run
    AutoMoveMode autoMoveMode = eAutoMoveOff;
    float autoMoveDist = 0.0f;
    const zAutoMovePointer* autoMovePointer = nullptr;
    xBase* autoMoveSender = nullptr;
    float extraIdleTimer = 0.0f;
    zNPCBase* interactingNPC = nullptr;
    float walkLerp = 0.0f;
    int32_t finishingMove = 0;
    zNPCBase* lastHitNPC = nullptr;
    float healthRegenRate = 0.0f;
    float healthRegenWait = 0.0f;
    int8_t speed = 0; ///< 0 still, 1 walk, 2 run
    int8_t lastSpeed = 0;
    uint32_t uCommonPlayerFlags = 0;
    xMat4x3 playerAbsMat{};       ///< the control frame stick directions are read against
    xMat4x3 playerAbsMatBuffer{}; ///< the latest camera matrix taken into it
    float xBuf = 0.0f, zBuf = 0.0f;
    float maxVelmag = 0.0f;
    float leanLerp = 1.0f; ///< 0 to 2; 1 upright
    bool WALK_USE_MINSPEED = false;
    bool bReverse = false;
    float moveSpeedNormal[6] = {}; ///< [1] walk top speed, [2] run top, [3] walk threshold, [4] run threshold, [5] full-run magnitude
    float moveSpeedJump[6] = {};
    float normalTurnFactor = 0.0f, attackTurnFactor = 0.0f, airTurnFactor = 0.0f, stoppedTurnSpeedUp = 0.0f;
    float animWalk[3] = {}, animRun[3] = {}; ///< {base, minimum, maximum} of the locomotion animation speeds
    float LEAN_MIN_ANGLE = 0.0f, LEAN_MAX_ANGLE = 0.0f, LEAN_SMOOTH_CONSTANT = 0.0f, LEAN_SMOOTH_MINRATE = 0.0f,
          LEAN_MOVE_MAXDEFLECT = 0.0f;
    // No character sets these three; they stay 0.
    float FAST_RUN_TURN_FACTOR = 0.0f;
    float MIN_WALK_ANALOGMAG = 0.0f;
    int32_t MAX_JUGGLE_COUNT = 0;
    bool shouldTurnToFace = false, allowTurnToFaceAbort = false;
    float lastMag = 0.0f, lastAngle = 0.0f;
    float moveAcceleration = 0.0f, moveDeceleration = 0.0f; ///< per second
    float runTimer = 0.0f;
    float turnInPlaceTimer = 0.0f;
    float stickMagnitude = 0.0f, stickAngle = 0.0f;
    bool facingAngleValid = false;
    float skidStopDeceleration = 0.0f, skidStopDecelTime = 0.0f, skidStopLerpTime = 0.0f;
    float minimumRunTime = 0.0f; ///< seconds a run lasts before it may skid to a stop
    xVec3 turnToFaceDir{0.0f, 0.0f, 1.0f};
    float turnToFaceSpeed = 0.0f; ///< radians per second
    bool pushedPlayerLastFrame = false;
    xVec3 pushedPlayerEnemyPos{0.0f, 0.0f, 0.0f};
    int32_t bouncedBackToSafety = 0;
    float bounceBackTimer = 0.0f;
    xVec3 floor_safe_vec[4] = {};
    float floor_safe_tmr = 0.0f;
    zNPCBase* activeZeroPoint = nullptr;
    ZeroPointState zeroPointState = eZeroPointNone;
    ZeroPointFacing zeroPointFacing = eZeroPointFacingInvalid;
    uint8_t bodyFormBits = 0; ///< forced (0x80) and locked (0x40) rigid body, forced (0x20) and locked-in (0x10) proxy
    xEnt* headTrackPrevLookAtEnt = nullptr;
    xEnt* headTrackPoiEnt = nullptr;
    xVec3 headTrackPoi{0.0f, 0.0f, 0.0f};
    bool headTrackValidPoi = false, headTrackBlendToLookAt = false;
    xEnt* headTrackOverrideEnt = nullptr;

    uint32_t powerUpTbl[kPlayerUpgradeTypes] = {}; ///< upgrade level per upgrade type

    zSoundSourcesPhysics* soundSourcesPhysics = nullptr; ///< hit, scrape and roll sounds taken from their pool, or none
    const Zozu::BadgePoint* badgePointAsset = nullptr; ///< the badges a hit from another player hands out, or none
    zCombat combatComponent; ///< the component `combat` points at once InitCombat ran
    zBoneTracker headTracker{}; ///< turns the head to what the character looks at; set up by the character
    /// The aim target's marker images and the aim target made from them, for the characters that aim.
    zUIImage* markerGreen = nullptr;
    zUIImage* markerRed = nullptr;
    zUIImage* markerIRWarning = nullptr;
    zUIImage* markerIRError = nullptr;
    zUIImage* markerHealth = nullptr;
    zUIImage* view = nullptr;
    zTarget* target = nullptr;
    zPlayerJawFlapper jawFlapper; ///< set up by the character
    zPlayerAI playerAI;           ///< drives the character while no person does
    bool gBoostChevron = false;   ///< the dash's boost marker shows; the dash's end takes it down

    /// The body-form bits.
    static constexpr uint8_t kFormForcedRigidBody = 0x80, kFormLockedRigidBody = 0x40, kFormForcedCharProxy = 0x20,
                             kFormLockedInCharProxy = 0x10;

protected:
    /// Traces the damage outcome.
    void TraceHit(const zCombatDamageInfo& info, float damage);
    void TraceRefused(const zCombatDamageInfo& info) const;
    /// The input reads as the companion AI's.
    bool AIDriven() const;
    /// The speed table the category moves by.
    const float* SpeedTable(uint32_t category) const { return category == eMoveCategoryAirborne ? moveSpeedJump : moveSpeedNormal; }

private:
    /// Standing on ground that hurts over time, the player takes its damage every period, the first
    /// hit at once; other ground stops the count.
    void UpdateSurfaceDamage(const Zozu::SurfaceGamePlay* ground, float dt);
    /// The wall net follows the player to the point.
    void FollowOnWallNet(bool setup);
    /// On a wall net and standing: the position becomes the last supported one while it lies at
    /// least 0.2 inside the net's bounds.
    void KeepWallNetSupport();
    /// The current state's animation file flags (0 without one).
    uint32_t AnimFileFlags() const;
    /// Airborne from a jump: jumping, or falling after one.
    bool AirborneFromJump() const;
    /// The fly-cheat lift of one player's input: up or down, faster with its turbo.
    static void FlyLift(zPlayer* lifter, xEntFrame* frame, float dt);
    /// The user flags of the current state and of the state it blends from (0 without one).
    uint32_t StateFlags() const;
    uint32_t BlendSourceFlags() const;
    /// The facing yaw of the motion frame, in [0, 2pi).
    float FrameYaw() const;
    /// The last stretch of the automatic walk: turn to the pointer's yaw and step onto it.
    void AutoMoveInterpStep(float angle, float turnFactor, float dt);
    /// Writes the blend values of a blend-space state.
    void WriteBlendValues(xAnimSingle* single, uint32_t flags, float x);
    /// Applies a hit's knock-back and sets the reaction.
    void ApplyKnockback(const zCombatDamageInfo& info, bool hard, int reaction);
    /// Turns the fly cheat on or off for this player.
    void SetFlying(bool on);
    /// The point an entity is looked at by.
    static xVec3 EntityCentre(const xEnt* ent);
    /// "MoveToTarget": a person's character is handed to the AI's pad for a walk of at most
    /// kAIMoveSeconds to the marker the record names; "Player AI Command Done" gives the person's
    /// pad back and cancels the walk.
    void StartAIMove(const Zozu::EventAny* params);
    void EndAIMove();
    /// The custom animation sequence action of the table, or null.
    zPlayerCustomAnim* CustomAnimAction();
    /// The sequence record the start event's parameters name, or null.
    static const Zozu::PlayerAnimSeq* FindAnimSequence(const Zozu::EventAny* params);
    /// "Set Player Position": to the marker or entity the record names, facing its heading; on a
    /// boss level the character also stands idle in its first action, placed or not.
    void SetPlayerPosition(const Zozu::EventAny* params);
};

/// The first listed player that is not p, or none.
zPlayer* GetTheOtherActivePlayer(const zPlayer* p);
/// The first listed player other than p that a person steers, or none.
zPlayer* GetActiveHumanPlayer(const zPlayer* p);
/// The first listed player other than p (which may be none) of the character, or none.
zPlayer* GetPlayerByName(const zPlayer* p, ePlayerName name);
