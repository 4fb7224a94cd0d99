#pragma once
// An entity's combat component: its health, the last hit it took, and its attacks. Each frame the
// combat system runs it (PostUpdate): it follows the owner's animation, arms the attack row of the
// state being played, sweeps spheres along the row's hit bones through the physics world during the
// row's hit window, and sends each object overlapped a damage record or a plain "Hit".

#include "Engine/Core/x/xHierarchyBound.h"
#include "Engine/Core/x/xMath3.h"
#include "Engine/Game/zCombatAttack.h"
#include "Engine/Game/zCombatSystem.h"
#include "Engine/Schema/AnimEventParams.h"
#include "Platform/Console/OS/OS.h"

#include <cstdint>

class xBase;
class xEnt;
struct xAnimState;
namespace PhysicsKit {
class AllCdBodyPairCollector;
}

/// Objects one attack may hit.
constexpr int kCombatMaxHitObjects = 24;

class zCombat {
public:
    /// A hit bone's sphere now and a frame ago.
    struct sphereInfo {
        xSphere sphere{};
        xSphere previousSphere{};
    };

    /// Sets up the bone spheres from the owner's bound data (none without it).
    void Setup(const xHierarchyBoundInitData* initData);
    /// The bone spheres from the bound data (zero without it), the attack table, full health of
    /// `hitPoints`, nothing armed.
    void Init(const xHierarchyBoundInitData* initData, float radius, int8_t masterBone, zCombatAttack* table, uint16_t tableSize,
              float hitPoints, float boundParam);
    /// Refuses, with a message, every row that names a bone the owner's skeleton lacks: such a row is
    /// never armed. Called as the owner sets up and whenever it changes its model.
    void RefuseRowsBeyondSkeleton(const xEnt* owner);

    /// The frame step: bone spheres, rumble, arming by the animation state, the hit sweep.
    void PostUpdate(xEnt* owner, float dt);
    /// Sweeps each hit bone's sphere from where it was to where it is and hits what it overlaps.
    void CheckForHit(xEnt* owner);
    /// Hits the owners of the collected pairs' bodies (the attacker's own excepted).
    void ProcessHitCollection(xEnt* attacker, const PhysicsKit::AllCdBodyPairCollector& collector);
    /// One object hit by the running attack: once per attack (or again a while later with the
    /// repeat flag), at most 24; a damage record for an entity, "Hit" for anything else.
    void SendObjectHit(xEnt* attacker, xBase* target, zHitTarget hitTarget, const xVec3& point, const xVec3& normal, bool callCB);

    xHierarchyBound bounds{};
    uint32_t lastBoundUpdateTime = 0;
    Zozu::EventActionHit collParams{}; ///< sent with a plain "Hit"
    float currentHitPoints = 0.0f;
    float maximumHitPoints = 0.0f;
    uint16_t stateTableSize = 0;
    zCombatAttack* stateTable = nullptr;
    const xAnimState* animationState = nullptr; ///< the state seen last frame
    zCombatAttack* runningAttack = nullptr;
    float runningAttackTimer = 0.0f;            ///< animation time within the running attack
    xEnt* lastNPCDamaged = nullptr;
    bool disableMovement = false;
    bool runningEffect = false; ///< inside the running attack's effect window
    bool runningBlur = false;
    bool hitting = false;       ///< something was hit this frame
    bool hitEnv = false;
    bool hitObject = false;
    bool forceReset = false;    ///< re-arm at the next step even without a change of state
    uint8_t hitObjectCount = 0;
    xBase* hitObjects[kCombatMaxHitObjects] = {};
    OSTime hitObjectsTime[kCombatMaxHitObjects] = {};
    float currentDamage = 0.0f; ///< of the next hit
    float lastHitDamage = 0.0f;
    eHitSource lastHitSource = eHitSourceEVENT;
    zHitTarget lastHitTarget = zHT_GENERAL;
    sphereInfo location[kAttackHitBones];
    uint32_t effectParam = 0;
    /// Bones of the owner's skeleton when its rows were checked (0xFFFF: not checked, none refused;
    /// an owner without an animated model has none).
    uint16_t ownerBoneCount = 0xFFFF;

private:
    /// The last usable row of the table for the state, or null.
    zCombatAttack* FindRow(uint32_t state) const;
    /// Forgets the hits and the windows of the last attack, then takes the animation time.
    void ClearAttack(float animTime);
    /// Clears, then arms the row of the state (its damage becomes the running damage).
    void Arm(uint32_t state, float animTime);
    /// Follows the owner's animation state; true when an attack was (re)started this frame.
    bool FollowState(const xAnimState* state, float animTime, float dtScaled);
    void UpdateBoneSpheres(xEnt* owner);
    void PlaceHitSpheres(xEnt* owner, bool first);
    void StartRumble(float dtScaled) const;
    bool InHitWindow() const;
    bool InEffectWindow() const;
    /// Whether the object is on the hit list and may not be hit again yet; false to go on.
    bool AlreadyHit(const xBase* target, OSTime now) const;
};
