#pragma once
// The player: a game entity that one person or the game's AI steers. It owns the player's table of
// actions and hands every per-frame step to the current action; an action that keeps a step's base
// behaviour comes back to the player's Default step of the same name. The container of the game
// globals lists the players by slot.

#include "Engine/Core/x/xEntDrive.h"
#include "Engine/Core/x/xMath3.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/ePlayerName.h"
#include "Engine/Game/zCamFirstPerson.h"
#include "Engine/Game/zEnt.h"
#include "Engine/Game/zInteractionManager.h"
#include "Engine/Game/zPlayerAction.h"
#include "Engine/Game/zPlayerSwitcher.h"

class zCamBiplaneGlide;
class zCombat;
class zPlayerInput;
class zVyrnCombat;
struct zCombatDamageInfo;
struct zPlayerInventory;
struct zScene;
struct xAnimSoundEffect;
struct xModelAssetParam;
namespace PhysicsKit {
class PhysicsBody;
class PhysicsCharacterProxy;
class PhysicsPhantom;
} // namespace PhysicsKit
namespace Zozu {
struct xEntPlayerAsset;
struct CharacterAssets;
} // namespace Zozu

/// Entity flag: the player is drawn.
constexpr uint8_t kPlayerEntVisible = kEntVisible;
/// Player flags.
constexpr uint32_t kPlayerFlagGroundSupport = 0x2; ///< the character proxy stands on something this frame
constexpr uint32_t kPlayerFlagWalkable = 0x4;      ///< the ground under the player is walkable
constexpr uint32_t kPlayerFlagFloorReady = 0x8;    ///< with ground support, the player collides with its floor
constexpr uint32_t kPlayerFlagNoSlopeGravity = 0x10; ///< no gravity along the slope this frame, nor in the height prediction
constexpr uint32_t kPlayerFlagVisible = 0x40;      ///< the player is visible to the game (drawing, targets, cameras)
constexpr uint32_t kPlayerFlagResetClear = 0x8000;
constexpr uint32_t kPlayerFlagCameraFocus = 0x10000;
constexpr uint32_t kPlayerFlagsOnInit = 0x50000;
constexpr uint32_t kPlayerFlagNoCameraFocus = 0x80000;
/// Player flags: the player is in its context state (moved through its rigid body).
constexpr uint32_t kPlayerFlagContextState = 1u << 25;
/// Animation-state user flag of the idle states.
constexpr uint32_t kAnimUserFlagIdle = 0x02000000;
/// Time steps below this are too short to measure movement by.
constexpr float kPlayerMinDt = 0.00001f;
/// Seconds the active-player marker shows after a reset of the first player.
constexpr float kPlayerActiveMarkerSeconds = 2.0f;
/// Positions the prediction ring holds.
constexpr int kPlayerPositionBuffer = 8;

/// A player's play statistics of the current scene.
struct zPlayerPlayStats {
    int enemiesDefeated = 0;
    int meleeDamage = 0;
    int airMeleeDamage = 0;
    int rangeDamage = 0;
    int dodgeDamage = 0;
    int finishingMoves = 0;
    int damageTaken = 0;
    int biggestCombo = 0;
    int timesDefeated = 0;
};

/// The place and heading a player comes back to.
struct zPlayerCheckPoint {
    xVec3 position;
    float rotation; ///< yaw, radians
};

enum eFloorType : int { FLOOR_UNKNOWN = 0, FLOOR_XENT = 1, FLOOR_XBASE = 2 };
/// A launch request a device writes for the lever launch: fly to `targetPos`, turning toward
/// `targetDir` when `hasRotation`, as a ragdoll when `useRagdoll`.
struct zPlayerActionLaunchData {
    uint8_t start = 0;
    uint8_t hasRotation = 0;
    uint8_t useRagdoll = 0;
    xVec3 targetPos{0.0f, 0.0f, 0.0f};
    xVec3 targetDir{0.0f, 0.0f, 0.0f};
};

/// What the player stands on.
struct FloorObject {
    eFloorType type = FLOOR_UNKNOWN;
    void* pointer = nullptr;
};

enum zMGAwardState : int { MGAward_None = 0, MGAward_Win = 1, MGAward_Lose = 2 };

/// Owners of a player's controls (bits of `controlOff`): the player takes game input only while none holds them.
enum zControlOwner : uint32_t {
    CONTROL_OWNER_GLOBAL = 0x1, CONTROL_OWNER_EVENT = 0x2, CONTROL_OWNER_ACTION = 0x4, CONTROL_OWNER_SHIFT3 = 0x8,
    CONTROL_OWNER_SHIFT4 = 0x10, CONTROL_OWNER_SHIFT5 = 0x20, CONTROL_OWNER_HEIST_STATION = 0x40, CONTROL_OWNER_SHIFT7 = 0x80,
    CONTROL_OWNER_SCREEN_FADE = 0x100, CONTROL_OWNER_FLY_CAM = 0x200, CONTROL_OWNER_SHIFT10 = 0x400,
    CONTROL_OWNER_TURRET = 0x800, CONTROL_OWNER_SHIFT12 = 0x1000, CONTROL_OWNER_ANY = 0xFFFFFFFF,
};

struct zCombatDamageInfo;

class zPlayer : public zEnt {
public:
    /// Made as the player kind, before any handle names it.
    zPlayer() {
        typeID = kPlayerTypeIndex;
        xEntDriveInit(&drv, this);
        interactionManager.player = this;
    }
    ~zPlayer() override = default;
    /// The asset's handle lets go: the model goes at the end of the frame; the player itself lives
    /// in the memory of its character scenes and goes with it.
    void Deactivate() override;

    /// Scene initialisation from the player's placed record.
    virtual void Init(Zozu::xEntPlayerAsset* playerAsset);
    /// Once after the scene's init, when every object of the scene exists; a plain player has nothing to do.
    virtual void SceneSetup() {}
    /// Scene start, death and checkpoints.
    virtual void Reset();
    /// The scene is being left: no floor object, no frame, the pad given back.
    virtual void SceneExit(zScene* scene);
    /// Scene exit: the physics leave the world; no input.
    virtual void Exit();
    /// The player enters the scene; a player of the base class has nothing to do there.
    virtual void SceneEnter(zScene*) {}
    /// The player's actions: a character creates them, sizes the table and adds each one.
    virtual void InitActions() {}
    /// Reads the character's tuning from its model's parameters; a plain player has none.
    virtual void ParseIni() {}
    /// Builds the character's physics (its proxy, last in Init); a plain player has none.
    virtual void HavokSetup() {}
    /// Lets go of the physics HavokSetup built: at exit, and when the physics kit stops while the
    /// player stays (the orderly shut-down leaves the scene in place).
    virtual void HavokRelease() {}
    virtual bool IsJumping() { return false; }
    /// The character's actions, then every action's states in id order.
    virtual void AddStates(xAnimTable* table);

    /// The frame steps, each handed to the current action.
    virtual void BeginUpdate(float dt) { actionManager.BeginUpdate(dt); }
    virtual void Update(float dt) { actionManager.Update(dt); }
    virtual void EndUpdate(float dt) { actionManager.EndUpdate(dt); }
    virtual void Move(xScene* scene, float dt, xEntFrame* moveFrame) { actionManager.Move(scene, dt, moveFrame); }
    virtual void Update_Fall(float dt) { actionManager.UpdateFall(dt); }
    /// What an action that keeps a step's base behaviour gets.
    virtual void DefaultBeginUpdate(float dt);
    virtual void DefaultUpdate(float dt);
    virtual void DefaultUpdateFall(float dt);
    virtual void DefaultEndUpdate(float dt);
    virtual void DefaultMove(xScene*, float, xEntFrame*) {}

    /// The proxy follows the frame's movement of this update; the frame then follows the proxy.
    virtual void UpdateCharacterProxy(float dt);
    virtual float GetCharacterProxyYOffset() { return 0.0f; }
    /// The fly cheat skips the proxy's physics.
    virtual bool SkipCharacterProxyHavokUpdate() { return cheatMode; }
    /// Draws the active-player marker (the derived players have one).
    virtual void DrawActive() {}
    virtual const xVec3* GetFloorNormal() { return &floor_normal; }
    /// Where the player last touched the ground; a checkpoint sets it at its marker.
    virtual void SetFloorPosition(const xVec3& at) { floor_pos = at; }
    virtual bool IsFloorColliding() {
        return (zPlayerFlags & (kPlayerFlagGroundSupport | kPlayerFlagFloorReady)) == (kPlayerFlagGroundSupport | kPlayerFlagFloorReady);
    }
    virtual void ResetHealth() {}
    /// The speed tier of the frame: 0 still, 1 walk, 2 run; a player that does not move by the
    /// stick stands still.
    virtual int SpeedTier() const { return 0; }
    /// A player without a combat component has no health to lose.
    virtual bool IsDead();
    /// Health, kept in the combat component: 0 (null) without one, where the setters do nothing.
    virtual float GetCurrentHitPoints();
    virtual float* GetCurrentHitPointsPointer();
    virtual float GetMaximumHitPoints();
    virtual void SetCurrentHitPoints(float hp);
    virtual void SetMaximumHitPoints(float hp);
    /// One hit: booked in the play statistics; a hit that leaves the player dead tells the player
    /// so ("PlayerDeath"). True: the hit was taken.
    virtual bool Damage(const zCombatDamageInfo& info);
    virtual void ShowPlayer() { xEntShow(this); }
    /// The model and its shadow are drawn in every viewport.
    void ShowInAllViewports();
    /// The model is drawn in every 3-D viewport but `viewport` (0 to 3), and its shadow everywhere:
    /// a first-person camera there looks out of the player's eyes.
    void HideInViewport(int viewport);

    /// Events every player answers; the derived players pass on what they do not take.
    virtual void HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params);
    /// The pad manager gives the player an input; the HUD learns who plays it.
    virtual void GetPadConnected();
    /// The player gives its input back.
    virtual void DisConnectPad();
    /// The player reads the companion AI's virtual pad.
    virtual bool IsAI() const;
    /// The input changed hands; `viewports` moves the player into or out of the shared view.
    virtual void SwitchedToHuman(bool viewports);
    virtual void SwitchedToAI(bool viewports);
    /// Permission to join or leave as the second person.
    virtual bool CanJoinDrop() { return true; }
    virtual bool IsSwitchLock() { return false; }
    /// Whether a person may switch away from the player at all.
    virtual bool IsSwitchable() { return true; }
    /// Whether the player may be switched to or from now.
    virtual bool CanSwitchPlayer() const { return true; }
    /// The height the view keeps the player at: the frame's; a character holds it through a jump.
    virtual float GetLastGoodY() { return frame ? frame->mat.pos.y : position[1]; }
    /// A device the player uses carries it along until it lets go.
    virtual void MountPlayer(World::xOGEntity* device) {
        mountTime = 0.0f;
        device->DriveAttach(this, 0);
        mountDrive = true;
        floorMount = device;
    }
    /// Whether the device carries the player.
    virtual bool MountCheck(const World::xOGEntity* device) { return mountDrive && floorMount == device; }
    /// Riding, once a frame before the drive moves the player: what the player stands on becomes
    /// its driver or its device, and what it left lets it go.
    void UpdatePlayerDrive(float dt);
    /// Once a frame: the player's path since the last sweep through the scene's player triggers
    /// sends their enter and exit events. A dead or hidden player sends none.
    virtual void CollideTrigger(xScene* scene);
    /// Whether the physics moves the player with the object it rides instead of the drive.
    virtual bool IsUsingPhysicsDrive(const xEnt*) { return false; }
    /// The dog leading the old man; only the old man has one.
    virtual zPlayer* GuideDog() const { return nullptr; }
    /// The camera the player's viewport shows in the dogfight scenes; only the biplane has one.
    virtual zCamBiplaneGlide* GlideCamera() { return nullptr; }
    /// The marker over the player's head for `seconds`; players with a marker draw it.
    virtual void SetOverheadImageTexture(uint32_t, float) {}
    /// The point a device of that interaction type walks the player by: its position, unless a
    /// character measures from elsewhere.
    virtual xVec3 GetInteractionTestPos(int) { return frame ? frame->mat.pos : Position(); }
    /// An enemy engaged with the player forbids interactions; a player keeping no enemies has none.
    virtual bool IsNearInteractionBlockingEnemy() { return false; }
    /// The enemies engaged with and aiming at the player; a plain player keeps none.
    virtual zVyrnCombat* EnemyRegistry() { return nullptr; }
    /// A pending "ControlOn" gives the event owner's bit back.
    void Update_Control();
    /// Every player's controls, by owner bits.
    static void TurnAllControlsOff(uint32_t owner);
    static void TurnAllControlsOn(uint32_t owner);
    /// Every living player that is not dead dies with the source.
    static void KillAllPlayers(int source);

    /// Checkpoints.
    virtual void StoreCheckPoint(const zPlayerCheckPoint& cp) { checkPoint = cp; }
    virtual void LoadCheckPoint() { LoadCheckPointB(checkPoint.position, checkPoint.rotation, false); }
    /// The player stands at `position` facing `yaw`; the character proxy is moved there too.
    virtual void LoadCheckPointB(const xVec3& position, float yaw) { LoadCheckPointB(position, yaw, true); }
    /// Gives the first-person camera the character's eye, aim target, input and field of view; a
    /// plain player has none to give.
    virtual void SetupFirstPersonCam() {}
    /// The frame stands at `at` facing `yaw` about the vertical, and the model with it; the frame's
    /// previous place and the character proxy stay as they were.
    void PlaceFrame(const xVec3& at, float yaw);

    /// External influences, gathered until the movement code applies them. A player of no weight
    /// takes no force and no impulse.
    virtual void ImpartForce(const xVec3& force);
    virtual void ImpartAcceleration(const xVec3& a);
    virtual void ImpartImpulse(const xVec3& impulse);
    virtual void ImpartVelocity(const xVec3& v);
    virtual void ImpartMomentumlessVelocity(const xVec3& v);
    virtual void ClearMomentumlessVelocity() { accumulatedExternalMomentumlessVelocity = {0.0f, 0.0f, 0.0f}; }
    virtual void ApplyAccumulatedExternalVelocity();
    virtual void ApplyAccumulatedExternalAcceleration(float dt);
    virtual void ApplyAccumulatedExternalMomentumlessVelocity();
    /// The proxy's linear velocity, or zero without a proxy.
    virtual void GetCharacterProxyLinearVel(xVec3* out);

    /// A trigger phantom the player has left; players have nothing to do there.
    void NotifyExitedPhantomTrig(void*) {}
    /// Named parameters of the player's model.
    void GetParameter(const char* name, bool* out, bool def);
    void GetParameter(const char* name, float* out, float def);
    /// The defaults, overwritten by the numbers of the parameter's list (at most `count`).
    void GetParameterList(const char* name, float* out, int count, const float* defaults);
    /// A defeated enemy: counted, and the kill combo grows while its two-second window is open.
    void EnemyKilled(xEnt* npc);
    /// Once a frame: the motion ring and its time span, the smoothed speed, heading and turn rate,
    /// and the circle the player turns on.
    void Update_Prediction(float dt);
    /// The movement across the ring over the time it spans.
    virtual xVec3 GetEffectiveVelocityForAI();
    /// The height `t` seconds ahead, falling under the scene's gravity unless a move holds it off.
    virtual float PredictY(float t);
    bool IsCameraFocus() const { return (zPlayerFlags & kPlayerFlagCameraFocus) && !(zPlayerFlags & kPlayerFlagNoCameraFocus); }
    bool GetContextState() const { return (zPlayerFlags & kPlayerFlagContextState) != 0; }
    /// Puts the character proxy's phantom in a collision layer and has the physics world filter it
    /// again; nothing without a proxy.
    void SetProxyLayer(int layer);
    /// Body 0 of the player's physics object; null without one.
    PhysicsKit::PhysicsBody* GetRigidBody() const;
    /// The state the model's first layer plays, or null.
    const xAnimState* CurrentAnimState() const;
    /// The first layer plays at `speed` / base, held within {minimum, maximum}, times its state's
    /// own speed, for `range` = {base, minimum, maximum}; a range of base 0 leaves it.
    void CalcAnimSpeed(float speed, const float range[3]);
    /// The place the rest of the game reads the player at.
    xVec3 Position() const { return {position[0], position[1], position[2]}; }

    /// Every player's controls are off and none is driven by the AI.
    static bool AllControlOff();
    /// Among the living players within sqrt(maxDistSq) of the point, the nearest; of equals the
    /// later slot. Null when none qualifies.
    static zPlayer* GetClosest(const xVec3& point, float maxDistSq);

    zPlayerActionManager actionManager;
    zCombat* combat = nullptr;              ///< health and hits taken; null for a player without
    zInteractionManager interactionManager; ///< the device the player uses
    int playerIndex = 0;                    ///< slot 0 to 3 in the container
    int viewportIndex = 0;                  ///< the viewport that shows and follows the player
    xAnimSoundEffect* sndAnimEffect = nullptr;
    xVec3 trigLastFramePos{kTrigUnset, 0.0f, 0.0f}; ///< end of the last trigger sweep; x = 1e38 unset
    xScene* sc = nullptr;
    zPlayerActionLaunchData actionLaunch; ///< the launch a device asks of the lever launch
    xMat4x3 lastmat{};
    zPlayerPlayStats playStats;
    int playerAnimSetType = 0;
    xVec3 floor_pos{0.0f, 0.0f, 0.0f};
    xVec3 floor_normal{0.0f, 0.0f, 0.0f}; ///< none until the proxy's contact listener reports a floor
    uint32_t floor_surfaceID = 0;
    uint32_t zPlayerFlags = 0;
    xAnimSoundEffect* contextEffect = nullptr;
    int ignoreInputThisFrame = 0;
    zPlayerInput* pad = nullptr; ///< the controller the pad manager gave the player
    float controlOffTimer = 0.0f;
    float controlOnTime = 0.0f;
    uint32_t controlOff = 0; ///< owner bits of everything that switched the controls off
    uint32_t controlOnEvent = 0;
    zPlayerCheckPoint checkPoint{{0.0f, 0.0f, 0.0f}, 0.0f};
    bool cheatMode = false;
    bool hidden = false;
    zPlayerInput* playerInput = nullptr; ///< the input read this frame
    bool unmounted = false;
    PhysicsKit::PhysicsPhantom* pPhantomObject = nullptr;
    PhysicsKit::PhysicsCharacterProxy* pCharacterProxy = nullptr;
    float capRadius = 0.0f;
    float pWeight = 1.0f;
    xVec3 lastDeltaPos{0.0f, 0.0f, 0.0f};
    float update_dt = 0.0f;
    float last_update_dt = 0.0f;
    xVec3 update_motion{0.0f, 0.0f, 0.0f};
    xVec3 predictCurrDir{0.0f, 1.0f, 0.0f};
    float predictCurrVel = 0.0f;
    float predictAngV = 0.0f;                ///< turn rate, radians per second
    xVec3 predictRotate{0.0f, 0.0f, 0.0f};    ///< from the turning circle's centre to the player
    xVec3 predictTranslate{0.0f, 0.0f, 0.0f}; ///< the turning circle's centre
    xVec3 positionBuffer[kPlayerPositionBuffer]{};
    float bufferFrameRate = 1.0f / 30.0f;
    FloorObject floor_object;
    xAnimTable* playerAnimTable = nullptr;
    zMGAwardState awardState = MGAward_None;
    ePlayerName eName = PLAYER_UNKNOWN;
    bool currentIsNearLedgeValid = false;
    float fallingTime = 0.0f;
    float idleAnimationTimer = 0.0f;
    float enemyKilledComboTimer = 0.0f;
    int enemyKilledCombo = 0;
    const Zozu::CharacterAssets* m_charAssets = nullptr;
    float depenetration_velocity = -1.0f;
    uint32_t loaded_assetid = 0;
    bool mountDrive = false;
    World::xOGEntity* floorMount = nullptr; ///< the device carrying the player
    float mountTime = 0.0f;     ///< seconds since the device took the player
    xEntDrive drv;              ///< the object the player rides, blended in and out
    float impactOnMount = 0.0f; ///< the vertical velocity the player had as a device took it
    float lastLandHeight = 0.0f;
    uint16_t parametersSize = 0;
    xModelAssetParam* parameters = nullptr;
    float idleSoundTimer = 0.0f;
    float activeTimer = 0.0f; ///< while above 0 the active-player marker shows
    xVec3 accumulatedExternalVelocity{0.0f, 0.0f, 0.0f};
    xVec3 accumulatedExternalAcceleration{0.0f, 0.0f, 0.0f};
    xVec3 accumulatedExternalMomentumlessVelocity{0.0f, 0.0f, 0.0f};
    float position[3] = {}; ///< the frame's position after the last update, checkpoint or placement
    const Zozu::xEntPlayerAsset* playerAsset = nullptr;
    zCamFirstPerson camFirstPerson{this}; ///< the view out of the character's eyes
    /// Extra collision spheres of the derived players (what NPCs may see of them besides the body).
    static constexpr int kMaxExtraSpheres = 5;
    xSphere extraSpheres[kMaxExtraSpheres]{};
    int32_t numExtraSpheres = 0;

    static constexpr float kTrigUnset = 1e38f;
    /// What the party has gathered, shared by every character.
    static zPlayerInventory inventory;

private:
    void LoadCheckPointB(const xVec3& position, float yaw, bool moveProxy);
    /// The frame's position, or the kept one without a frame.
    xVec3 FramePosition() const;
    void KeepPosition(const xVec3& at);
    /// Reports a fault of the player once.
    void ReportOnce(uint32_t fault, const char* format, ...) __attribute__((format(printf, 3, 4)));

    uint32_t reportedFaults_ = 0;
    const xAnimState* tracedState_ = nullptr; ///< the state the player trace last showed
    friend void zPlayerUpdate(xEnt* ent, xScene* scene, float dt);
};

/// The entity callbacks of a player.
void zPlayerEventCB(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);
void zPlayerUpdate(xEnt* ent, xScene* scene, float dt);
void zPlayerMove(xEnt* ent, xScene* scene, float dt, xEntFrame* frame);
void zPlayerReset(xEnt* ent);

/// Players of the party.
constexpr int kMaxPlayers = 4;

/// The player list of the game globals.
struct zPlayerContainer {
    /// Calls `visit` with every listed player.
    template <typename Visit>
    void ForEach(Visit visit) const {
        for (int i = 0; i < numPlayers && i < kMaxPlayers; ++i)
            if (zPlayer* p = playerArray[i]) visit(p);
    }
    /// Clears the play statistics of every listed player.
    void ClearPlayStats() { ForEach([](zPlayer* p) { p->playStats = zPlayerPlayStats{}; }); }
    /// The entity is one of the listed players.
    bool ContainsEnt(const xEnt* ent) const {
        for (int i = 0; i < numPlayers && i < kMaxPlayers; ++i)
            if (playerArray[i] == ent) return true;
        return false;
    }

    zPlayer* playerArray[kMaxPlayers] = {};
    int numPlayers = 0;
};
