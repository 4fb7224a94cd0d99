#pragma once
// The biplane, the player of the dogfight and sky levels: one small plane per player, flown by one of
// the game's characters or a rival pilot. It keeps the player framework but flies instead of walking:
// the flight model and chase camera move it, seven physics-driven parts make up the visible plane,
// and it keeps its own hit points (with smoke and fire), a special weapon, a looping engine sound, the
// aim target of the story levels and its pilot's lines. Its proxy of two capsules only detects
// contacts, which its own listener turns into kills and bounces.

#include "Engine/Core/x/xRenderedPhysicsModel.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zCamBiplaneGlide.h"
#include "Engine/Game/zSoundAsset.h"
#include "Engine/Game/zVYRNPlayer.h"

#include <cstdint>

class xCounter;
class zBiplanePlayerCharacterProxyCollisionListener;
class zUIImage;
namespace FX {
struct zFXSpawn;
}
namespace PhysicsKit {
class PhysicsPhantom;
}

/// The actions of the biplane's table.
constexpr uint32_t kBiplaneActionCount = 22;

namespace zBiplanePlayerNS {
/// The fly-and-shoot and crash actions.
constexpr uint32_t kFlyAndShootAction = 0x14;
constexpr uint32_t kCrashAction = 0x15;
/// The proxy: two capsules of this radius, the fuselage and the wings; the planes the listener may
/// add to a solve; the steepest slope (a plane has no ground to stand on).
constexpr float kCapsuleRadius = 2.5f;
constexpr int kProxyUserPlanes = 4;
constexpr float kProxyMaxSlope = 1.5707964f;
/// The weight of a plane, for the proxy and the knock-back impulse.
constexpr float kWeight = 5.5f;
/// The flag of the body parts' owner kind.
constexpr int kPartOwnerKind = static_cast<int>(0x80000012u);
/// The collision layer of the parts and the dropped weapon: no collision.
constexpr uint32_t kPartLayer = 31;
/// Seconds the heavy dart is kept; seconds an attacker is remembered.
constexpr float kHeavyDartSeconds = 30.0f;
constexpr float kAttackerMemorySeconds = 5.0f;
} // namespace zBiplanePlayerNS

enum SpecialWeaponType : int32_t { SW_NONE = 0, SW_TENNIS_BALL = 1, SW_BALLOON = 2, SW_MINE = 3, SW_TURRET = 4, SW_HEAVY_DART = 5 };

enum eBiplaneModelType : int32_t {
    eBMT_Generic = 0,
    eBMT_Osric = 1,
    eBMT_Jory = 2,
    eBMT_Bosk = 3,
    eBMT_Quib = 4,
    eBMT_Alpha = 5,
    eBMT_Beta = 6,
    eBMT_Gamma = 7,
    eBMT_Grell = 8,
};
constexpr int kBiplaneModelTypes = 9;

enum eBiplaneDialogCharacter : int32_t {
    eBDC_Alpha = 0,
    eBDC_Beta = 1,
    eBDC_Osric = 2,
    eBDC_Bosk = 3,
    eBDC_Gamma = 4,
    eBDC_Quib = 5,
    eBDC_Grell = 6,
    eBDC_Jory = 7,
    eBDC_Total = 8,
};

enum eBiplaneTargetType : int32_t {
    eBTT_NPC = 0,
    eBTT_PLAYER1 = 1,
    eBTT_PLAYER2 = 2,
    eBTT_PLAYER3 = 3,
    eBTT_PLAYER4 = 4,
    eBTT_HOUSE = 5,
    eBTT_YELLOW_DIRIGIBLE = 6,
    eBTT_BLUE_DIRIGIBLE = 7,
};

/// The pilot lines, by group: what each is played for.
enum eBiplaneDialogGroup : int {
    eBDG_BalloonRelease = 0,
    eBDG_Maneuver = 1,
    eBDG_DartAbility = 2,
    eBDG_MineRelease = 3,
    eBDG_TurretRelease = 4,
    eBDG_RepairKit = 5,
    eBDG_TargetLock = 6,
    eBDG_TennisBall = 7,
    eBDG_Victory = 8,
    eBDG_Count = 9,
};

/// One radar entry: an opponent or an object as this player's camera sees it.
struct BiplaneTargetTypePosition {
    eBiplaneTargetType type;
    xVec3 pos;       ///< x, y on this player's screen; z the squared distance, negative behind the camera
    bool visible;    ///< nothing solid lies between the camera and the point
    bool yellowTeam; ///< the other player is on team 0
    bool joined;     ///< the other player is a person and flying
};

/// The engine's loop and the parameter that follows the throttle (the flight model sets its goal).
struct BiplaneEngineSound {
    /// Starts the loop (event index 0) at the springy value and aims the springy value at `goal`.
    void Play(float goal);
    /// Lets a playing loop end on its own.
    void Stop();
    /// The springy parameter steps toward its goal and becomes the sound's primary parameter.
    void Update(float dt);

    zSoundAsset engineSound;
    xSpringyF32 parameter;
    bool isPlaying = false;
    float primaryParameter = 0.0f; ///< the value last handed to the sound
};

class zBiplanePlayer : public zVYRNPlayer {
public:
    static constexpr const char* kClassName = "zBiplanePlayer";

    zBiplanePlayer();

    // Life.
    void Init(Zozu::xEntPlayerAsset* record) override;
    void SceneSetup() override;
    void Reset() override;
    void Exit() override;
    void InitActions() override;
    void HavokSetup() override;
    /// The plane's own contact listener goes first, then the proxy and phantom.
    void HavokRelease() override;
    void HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params) override;
    void SwitchedToHuman(bool viewports) override;
    void SwitchedToAI(bool viewports) override;
    void TurnedOffCheatMode() override;
    bool IsSwitchable() override { return false; }

    // Frame steps.
    /// Attaches the flight camera when asked, then the common begin step; the reset frame ends.
    void DefaultBeginUpdate(float dt) override;
    void DefaultUpdate(float dt) override;
    /// The common end step, then the plane's line of the `biplane` trace.
    void DefaultEndUpdate(float dt) override;
    void UpdateCharacterProxy(float dt) override { zVYRNPlayer::UpdateCharacterProxy(dt); }
    void AbsControl(float x, float y, float dt) override { zCommonPlayer::AbsControl(x, y, dt); }

    // Body.
    float GetCapsuleHeight() override { return zBiplanePlayerNS::kCapsuleRadius; }
    /// The player AI's behaviour set: "Biplane_set_ref".
    uint32_t GetBehaviorSetRefHash() const override;
    zCamBiplaneGlide* GlideCamera() override { return &flyingCam; }
    zCamBiplaneGlide* GetFlyingCam() { return &flyingCam; }

    // Hit points, damage, repair and weapons.
    float GetCurrentHitPoints() override { return currentHP; }
    float* GetCurrentHitPointsPointer() override { return &currentHP; }
    float GetMaximumHitPoints() override { return maxHP; }
    /// Kept within [0, maximum]; the HUD shows a value between 0 and 1 as 1.
    void SetCurrentHitPoints(float hp) override;
    void SetMaximumHitPoints(float hp) override;
    bool Damage(const zCombatDamageInfo& info) override;
    /// Adds the whole part of `fraction` of the maximum; the smoke clears as the plane mends.
    void Repair(float fraction);
    void SetSpecWeapType(SpecialWeaponType type);
    /// Drops the held weapon (a tennis ball or balloon falls from the plane) and clears it.
    void FireSpecialWeapon();
    /// The maximum hit points of a plane of the model in the current scene.
    static float MaxHitPointsOf(eBiplaneModelType model, uint32_t sceneId);

    // Radar: opponents (at most 7) and objects from this plane and its camera.
    /// Where each opponent is from this plane; the number written.
    int GetEnemyPositions(xVec3* out);
    /// Each opponent on this player's screen; the number written.
    int GetEnemyScreenPositions(BiplaneTargetTypePosition* out);
    /// `pos` and `visible` of one entry per object.
    void GetObjectScreenPositions(BiplaneTargetTypePosition* out, xEnt* const* objects, unsigned int count);

    // Plane and pilot.
    void SetModelType(eBiplaneModelType type);
    void SetJoined(bool joined);
    void HidePlaneBody();
    void ShowPlaneBody();
    void UpdatePlaneBody();
    /// The pilot's line of the group plays (nothing without the group or the pilot's item).
    void PlayDialog(eBiplaneDialogGroup group);

    PhysicsKit::PhysicsPhantom* shootFilterList[2] = {}; ///< the phantoms of players 1 and 2
    int pipperEnabled = 0;
    BiplaneEngineSound engineSound;
    zBiplanePlayerCharacterProxyCollisionListener* planeProxyListener = nullptr; ///< owned, one reference
    float crashDelay = 0.0f;
    float invincibleTimer = 0.0f; ///< counts down by 10 a second; no damage while above 0
    float propSpin = 0.0f;
    float currentHP = 0.0f, maxHP = 0.0f;
    float specWeapTime = 0.0f;
    float lastHitTime = 0.0f;
    float heavyDartTime = 0.0f;
    uint32_t teamNumber = 0; ///< 0 is the yellow team
    int targetIndex = -1;
    SpecialWeaponType swType = SW_NONE;
    SpecialWeaponType swFiredType = SW_NONE;
    eBiplaneModelType modelType = eBMT_Bosk;
    eBiplaneDialogCharacter dialogCharacterType = eBDC_Bosk;
    xVec3 turnToDest{0.0f, 0.0f, 0.0f};
    xVec3 bounceNormal{0.0f, 0.0f, 0.0f};
    bool bouncing = false, turningTowards = false;
    bool flyMode = false, shouldCrash = false;
    bool switchCam = true;
    bool propForward = true;
    bool exploded = false;
    bool firedSpecWeap = false;
    bool lookAtSpecWeap = false;
    bool firing = false;
    bool instantDeath = false;
    bool droppingSpecWeap = false;
    bool resetFrame = false; ///< the first frame after a reset: contacts are ignored
    zCamBiplaneGlide flyingCam;
    RenderedPhysicsModel leftAileron, rightAileron, rudder, leftElevator, rightElevator, propeller, planeBody;
    RenderedPhysicsModel swModel;
    uint64_t newStartPosID = 0;
    zPlayer* lastAttacker = nullptr;
    zBiplanePlayer* currentTarget = nullptr;
    FX::zFXSpawn* lightSmokeFXScript = nullptr;
    FX::zFXSpawn* lightFireFXScript = nullptr;
    FX::zFXSpawn* mediumSmokeFXScript = nullptr;
    FX::zFXSpawn* mediumFireFXScript = nullptr;
    FX::zFXSpawn* heavySmokeFXScript = nullptr;
    FX::zFXSpawn* heavyFireFXScript = nullptr;
    FX::zFXSpawn* contrailFXScript = nullptr;
    FX::zFXSpawn* smokeSpawnPt = nullptr;
    FX::zFXSpawn* fireSpawnPt = nullptr;
    FX::zFXSpawn* contrailSpawnPt = nullptr;
    zUIImage* tennisImage = nullptr;
    zUIImage* squirrelImage = nullptr;
    zUIImage* heavyDartImage = nullptr;
    zUIImage* mineImage = nullptr;
    zUIImage* turretImage = nullptr;
    xCounter* houseHealth = nullptr;
    xBase* lastPlayingDialog = nullptr;
    const void* osricAnimData = nullptr;
    const void* joryAnimData = nullptr;
    const void* boskAnimData = nullptr;
    const void* quibAnimData = nullptr;
    const void* alphaAnimData = nullptr;
    const void* betaAnimData = nullptr;
    const void* gammaAnimData = nullptr;
    const void* grellAnimData = nullptr;
    xBase* dialogGroups[eBDG_Count] = {}; ///< found at scene set-up

private:
    /// The model and its seven parts by `modelType`, the house health shown or hidden, the pilot.
    void SwapModels();
    /// A part rebuilt from "Biplane_<prefix><name>" at the frame, fixed, on `layer`.
    void SetupFlapPhysicsModel(RenderedPhysicsModel& part, const char* name, uint32_t layer);
    void FindSceneObjects();
    void FindDialogGroups();
    /// "Show House Health" in the flying house's scene, else "Hide House Health".
    void ShowHouseHealth() const;
    /// The aim target of the second player of a story scene.
    void MakeAimTarget();
    /// Returns the smoke and fire points, then starts the two scripts (each may be null).
    void StartDamageEffects(FX::zFXSpawn* smoke, FX::zFXSpawn* fire);
    void ReturnDamageEffects();
    /// "Biplane Get Collectible": the weapon, or the repair, the collectible's kind gives.
    void GetCollectible(int kind);
    void GiveCollectibleWeapon(SpecialWeaponType type, zUIImage* icon);
    /// The five weapon icons receive the plain hide event.
    void HideWeaponIcons() const;
    /// The weapon-hide (or reveal) and suggest-off events, with this player's viewport.
    void SendHudWeapon(uint32_t event) const;
    void StartSpecialMove(const Zozu::EventAny* params);
    void StartWeaponChase(xBase* from, const Zozu::EventAny* params);
    /// The hit points a hit takes, with the smoke and fire of the marks it crosses.
    void TakeHitPoints(const zCombatDamageInfo& info);
    /// The hit's reaction by its source, and the push.
    void ReactToHit(const zCombatDamageInfo& info);
};
