// What the boy's code asks of his model: the bones his fist and his bug net strike with.
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zJoryPlayer.h"

namespace {

// His fist, and the net's hoop in the frame of his hand.
constexpr int kJoryFistBone = 59;
constexpr int kJoryNetBone = 17;
constexpr xVec3 kJoryNetOffset{-0.11f, 0.07f, -0.57f};

zCombatAttack JoryAttack(const char* state, float start, float end, float radius, eHitSource source) {
    zCombatAttack a;
    a.state = xStrHash(state);
    a.attackStart = start;
    a.attackEnd = end;
    a.attackRadius = radius;
    a.source = source;
    a.damage = 0.0f;
    a.impact = 5.0f;
    a.hitFilter = ePlayerLayer;
    return a;
}

zCombatAttack JoryFistAttack(const char* state) {
    zCombatAttack a = JoryAttack(state, 0.1f, 0.35f, 0.75f, eHitSourcePLAYER);
    a.hitBones[0].bone = kJoryFistBone;
    a.flags = kAttackClearOnLoop;
    return a;
}

zCombatAttack JoryNetAttack(const char* state, float start, float end) {
    zCombatAttack a = JoryAttack(state, start, end, 0.5f, eHitSourceBUG_CATCH);
    a.hitBones[0].bone = kJoryNetBone;
    a.hitBones[0].boneOffset = kJoryNetOffset;
    return a;
}

} // namespace

void zJoryPlayerMeleeAttacks(zCombatAttack (&table)[kJoryAttackCount]) {
    table[0] = JoryFistAttack("Melee");
    table[1] = JoryFistAttack("MeleeMoving");
}

void zJoryPlayerNetSwingAttacks(zCombatAttack (&table)[kJoryAttackCount]) {
    table[2] = JoryNetAttack("NetSwingLeft", 0.1f, 0.25f);
    table[3] = JoryNetAttack("NetSwingRight", 0.05f, 0.2f);
    table[4] = JoryNetAttack("NetSwingLeftRun", 0.1f, 0.25f);
    table[5] = JoryNetAttack("NetSwingRightRun", 0.05f, 0.2f);
}
