/*
 * Prepares an NPC's counter moves and times its attack. Attaching clears the run state and copies
 * the template's pattern into the first counter slot, turning each value into a direction. Random
 * directions are therefore drawn once per attach, and a later Reset keeps them.
 */
#include "Engine/Game/zNPCQuickTimeCombat.h"

#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCTemplate.h"

#include <algorithm>

zCreator<zNPCQuickTimeCombat, 16> gNPCQuickTimeCombatCreator;

eNPCCombatPlayerCounter zNPCCombatCounterFromTemplate(int32_t value, float r) {
    switch (value) {
    case 0: return eNPCCombatPlayerCounter_Left;
    case 1: return eNPCCombatPlayerCounter_Right;
    case 2: return eNPCCombatPlayerCounter_Up;
    case 3: return eNPCCombatPlayerCounter_Down;
    // Relies on Up to Right being 1 to 4: r = 0.6 gives 2.4, cut to 2, plus 1 is Left. The clamp
    // keeps r = 1 at Right.
    case 4: return static_cast<eNPCCombatPlayerCounter>(1 + std::clamp(static_cast<int>(4.0f * r), 0, 3));
    default: return eNPCCombatPlayerCounter_None;
    }
}

void zNPCQuickTimeCombat::Reset(const zNPCStatus*) {
    enabled = false;
    currentHP = 1.0f;
    numCountered = 0;
    numCounterMove = 0;
    elapsedTime = 0.0f;
    attacking = false;
    attackStatus = eNPCCombatAttackStatus_None;
}

void zNPCQuickTimeCombat::AllAttached() {
    Reset(nullptr);
    currentTimeToReact = 0.0f;
    currentCounter = eNPCCombatPlayerCounter_None;
    counterSet.numCounters = 0;
    const zNPCTemplate* npcTemplate = owner ? owner->npcTemplate : nullptr;
    if (!npcTemplate) return;
    counterSet.numCounters = 1;
    zNPCCombatCounterPattern& pattern = counterSet.counters[0];
    const zNPCCounterPattern& from = npcTemplate->counterPattern;
    // Keeps the loop inside the fixed array; a negative count yields no moves.
    pattern.numCounterMoves = std::clamp(from.numCounterMoves, 0, kNPCCombatCounterMoves);
    for (int i = 0; i < pattern.numCounterMoves; ++i) {
        pattern.counterMoves[i].timeToReact = from.counterMoves[i].timeToReact;
        const int32_t value = from.counterMoves[i].pattern;
        // Only value 4 uses up a random number.
        pattern.counterMoves[i].pattern = zNPCCombatCounterFromTemplate(value, value == 4 ? xrand_GenRandFloatLessThanOne() : 0.0f);
    }
}

void zNPCQuickTimeCombat::PreUpdate(float dt) {
    if (enabled && attacking) elapsedTime += dt;
}
