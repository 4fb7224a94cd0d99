#pragma once
// One row of an attacker's table of attacks: while the animation state `state` plays inside the hit
// window, spheres at up to four bones sweep the world and hit what they overlap. The tables belong
// to the attackers' classes; the combat component only reads them.

#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zHitParameters.h"

#include <cstdint>

class xBase;
class xEnt;
struct zCombatAttack;

/// Attack flags (`flags`).
constexpr uint16_t kAttackDamageThirds = 0x1; ///< each hit lowers the running damage by a third
constexpr uint16_t kAttackNoPush = 0x2;       ///< its hits carry the damage flag "no push"
constexpr uint16_t kAttackClearOnLoop = 0x8;  ///< the hit list is cleared when the animation loops
constexpr uint16_t kAttackRepeatHits = 0x10;  ///< an object may be hit again a while after its last hit

/// Hit bones of a row, and the bone value of an unused one.
constexpr int kAttackHitBones = 4;
constexpr uint16_t kNoHitBone = 0xFFFF;

/// A sphere's bone and its centre in the bone's frame.
struct hitBoneInfo {
    uint16_t bone = kNoHitBone;
    xVec3 boneOffset{0.0f, 0.0f, 0.0f};
};

/// The rumble an attack starts: when, and from which rumble emitter (0: none).
struct RumbleEffectParams {
    float startTime = 0.0f;
    uint64_t emitterID = 0;
};

/// Told of every object an attack hits: the attacker, its attack, the object, contact point and normal.
using zCombatHitCB = void (*)(xEnt* attacker, zCombatAttack* attack, xBase* target, const xVec3& point, const xVec3& normal);

struct zCombatAttack {
    uint32_t state = 0;                          ///< id of the animation state the attack belongs to
    float attackStart = 0.0f, attackEnd = 0.0f;  ///< the hit window, seconds of animation; no end when end <= start
    float attackRadius = 0.0f;                   ///< radius of each hit bone's sphere
    hitBoneInfo hitBones[kAttackHitBones];
    float damage = 0.0f;                         ///< of the first hit; negative: the attack never checks for hits
    E_HAVOK_COLLIDE_FILTER_LAYER hitFilter = eUnsetLayer; ///< collision layer of the swept shapes
    uint16_t flags = 0;                          ///< kAttack* bits
    eHitSource source = eHitSourceGENERAL;
    float impact = 0.0f;                         ///< knock-back size; 0 pushes along the contact normal
    uint16_t effect = 0, hitEffect = 0;          ///< effect ids, the attacker's own
    float effectStart = 0.0f, effectEnd = 0.0f;  ///< the window of `runningEffect`
    uint32_t chainStateID = 0;                   ///< state of the row that follows once every window has passed (0: none)
    RumbleEffectParams rumbleEffect;
    zCombatHitCB hitCB = nullptr;
};
