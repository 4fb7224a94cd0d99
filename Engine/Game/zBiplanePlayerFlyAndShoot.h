#pragma once
// The biplane's main action: everything a living plane does. Each frame it turns the stick into the
// flight model's goals, steps the flight and moves the plane with it, draws the trails, aims and fires
// the guns, offers the special maneuvers and fires the special weapons, and keeps the HUD's prompts.
// The crash spiral derives from it for its movement, lean, trail and damage steps.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zVYRNPlayerActionIdle.h"
#include "Platform/Physics/PhysicsQuery.h"

#include <cstdint>

class xEnt;
class xFXRibbon;
class zRibbon;
class zBiplanePlayer;
struct zCombatDamageInfo;
namespace FX {
struct zFXSpawn;
}

namespace zBiplaneFlyNS {
/// One gun shot every this many seconds, reaching this far; four shots of five stray by up to this
/// share of the range.
constexpr float kShotInterval = 1.0f / 13.0f;
constexpr float kGunRange = 200.0f;
constexpr float kGunSpread = 0.04f;
constexpr int kSpreadShots = 4;
/// Auto-aim takes the nearest target within the gun's range whose direction lies within this cosine
/// of the nose (0.2 radians).
constexpr float kAutoAimCos = 0.98006658f;
/// Balloons and tennis balls reach the planes within this distance.
constexpr float kSpecialWeaponRange = 60.0f;
/// The most planes the enemy list gives.
constexpr int kMaxEnemies = 7;
} // namespace zBiplaneFlyNS

/// The enemies' offsets from the plane, as the radar's enemy list gives them; the count written.
using zBiplaneEnemyPositionsFn = int (*)(zBiplanePlayer* plane, xVec3* out);

class zSoundFX;

class zBiplanePlayerFlyAndShoot : public zPlayerIdleVYRN {
public:
    enum eBiplaneSpecialMoveType : int32_t { eBiplaneSM_None = 0, eBiplaneSM_Up = 1, eBiplaneSM_Down = 2 };

    /// Keeps the nearest entity the gun's ray hits; a hit on the world without an entity stops the ray.
    class zRayHitCollector : public PhysicsKit::RayHitCollector {
    public:
        void addRayHit(const PhysicsKit::RayHit& hit) override;
        void Reset();

        bool hitIt = false;
        xEnt* hitObject = nullptr;
        xVec3 hitNormal{0.0f, 0.0f, 0.0f};
        float nearestFraction = 1.0f;
    };

    /// The gun's clock, muzzle side and spread count, and the shots it last fired. Each plane keeps
    /// its own, so planes firing together each fire at the full rate.
    struct Gun {
        float clock = 0.0f;       ///< the own gun's time toward the next shot
        float pipperClock = 0.0f; ///< the same for the aim target's shots
        float side = 1.0f;        ///< the muzzle of the next shot: -1 left, +1 right
        int strayShots = 0;       ///< shots in a row that strayed; the next after four flies true
        int shots = 0;            ///< shots fired since set-up
        xVec3 muzzle{0.0f, 0.0f, 0.0f}, end{0.0f, 0.0f, 0.0f}; ///< the last shot's ray
    };

    /// Where the fly-and-shoot action finds the enemy list for auto-aim: the plane's radar, at most
    /// `kMaxEnemies` entries (tests put their own list here).
    static zBiplaneEnemyPositionsFn enemyPositions;

    /// Into the fly state of each model ("FlyShoot01" .. "FlyShoot08") once its crash has finished.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB condition, xAnimTransitionCB callback,
                            uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override;
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable*) override {}
    /// Out of flight into the crash and the custom animation.
    void AddActionTransitions(xAnimTable* table) override;
    void Reset() override;
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    void Update(float dt) override;
    void Setup() override;
    void Begin() override;
    void End() override;
    void ApplyGust(const xVec3& v) override;
    virtual void FlightControl(float a, float b, float dt);
    virtual void UpdateLean(float dt);
    virtual void RibbonFX(float dt);
    /// The reaction to a hit: rumble, the direction class of the hit and the collide sound.
    virtual void Damage(const zCombatDamageInfo& info);

    /// One gun shot when its time has come: the ray from the next muzzle, with the spread; true
    /// when a shot was fired.
    bool GunRayCast(zRayHitCollector& collector);
    /// Locks on the nearest enemy within the gun's range ahead of the nose, or on none.
    void AutoAim();
    /// A frame of fire: the aim target's shots, or the own gun's and the damage of what it hit.
    void Shoot();
    void FireSpecialWeapon();
    static float GetSpecWeapsRange() { return zBiplaneFlyNS::kSpecialWeaponRange; }
    static float GetMaxFiringRange() { return zBiplaneFlyNS::kGunRange; }
    void StartHudFlashing();

    zBiplanePlayer* Plane() const;
    /// The state of the model's fly (or crash) family: 1 to 7 by model, 8 for the others.
    static int StateNumberOf(int modelType);

    float pitch = 0.0f, roll = 0.0f, yaw = 0.0f;
    float glideFXTimer = 0.0f;
    float boostCoolDownTimer = 0.0f;
    float specialMoveTimer = 0.0f;
    eBiplaneSpecialMoveType curAvailableMove = eBiplaneSM_None;
    bool boostReleased = true;
    bool eventForceStart = false;
    bool boosting = false;
    bool glideBoosting = false;
    bool hudFlashing = false, hudKeepFlashing = false;
    xEnt* lastHitObject = nullptr;
    xVec3 lastHitPos{0.0f, 0.0f, 0.0f};
    xVec3 autoTargetDirection{0.0f, 0.0f, 1.0f};
    float shootTimer = -1.0f;
    uint32_t hitType = 0;
    xVec3 dpos{0.0f, 0.0f, 0.0f};
    FX::zFXSpawn* impactSparkFXScript = nullptr;
    FX::zFXSpawn* impactSparkBiplaneFXScript = nullptr;
    FX::zFXSpawn* floatingSparksFXScript = nullptr;
    FX::zFXSpawn* outgoingBulletStreakFXScript = nullptr;
    FX::zFXSpawn* heavyBulletStreakFXScript = nullptr;
    FX::zFXSpawn* muzzleFlashFXScript = nullptr;
    FX::zFXSpawn* bulletSoundFXScript = nullptr;
    FX::zFXSpawn* bulletSoundHeavyFXScript = nullptr;
    FX::zFXSpawn* bulletSoundCheatFXScript = nullptr;
    FX::zFXSpawn* impactSmokeFXScript = nullptr;
    FX::zFXSpawn* boostContrailFXScript = nullptr;
    FX::zFXSpawn* muzzleFlashSpawnPt = nullptr;
    FX::zFXSpawn* boostContrailSpawnPt = nullptr;
    /// The glide and boost trails' ribbon assets, and the live trails (left, right).
    zRibbon* ribbonEffect = nullptr;
    zRibbon* boostRibbonEffect = nullptr;
    xFXRibbon* ribbonInstance[2] = {};
    xFXRibbon* boostRibbonInstance[2] = {};
    xEnt* jetFlameObj = nullptr;
    /// The level's placed sounds of braking and of taking a hit (none when missing).
    zSoundFX* brakeSnd = nullptr;
    zSoundFX* collideSnd = nullptr;
    xVec3 effectPos{0.0f, 0.5f, 0.5f};
    Gun gun;

protected:
    /// The flight model's three steps, then the plane's frame and model take its matrix.
    void StepFlight(float dt);
    /// The suggest-on, suggest-off and maneuver prompt events, with the plane's viewport.
    void SendHud(uint32_t event) const;

private:
    void PipperShot();
    /// The own gun's shot and the damage of what it hit.
    void GunShot();
    void UpdateSpecialManeuver(float dt);
    void UpdateSuggestPrompt();
    void EndSpecialOffer();
    void ReturnSpawnPoints();
    /// Fire-and-forget effects of one shot: the streak and the sound, then the impact.
    void PlayShotEffects(const xVec3& at) const;
    void PlayImpact(const xVec3& at, const xEnt* hit) const;
    void UpdateAimTarget();
};
