#pragma once
// An NPC's quick-time combat: the counter moves a player must answer with directional inputs while
// the NPC attacks. The behaviour-tree actions and conditions drive and read it.

#include "Engine/Game/zCreator.h"
#include "Engine/Game/zNPCComponent.h"

#include <cstdint>

/// A direction the player must press to counter.
enum eNPCCombatPlayerCounter : int {
    eNPCCombatPlayerCounter_None = 0,
    eNPCCombatPlayerCounter_Up = 1,
    eNPCCombatPlayerCounter_Down = 2,
    eNPCCombatPlayerCounter_Left = 3,
    eNPCCombatPlayerCounter_Right = 4,
};

enum eNPCCombatAttackStatus : int {
    eNPCCombatAttackStatus_None = 0,
    eNPCCombatAttackStatus_Success = 1,
    eNPCCombatAttackStatus_Fail = 2,
};

struct zNPCCombatCounterPatternEntry {
    eNPCCombatPlayerCounter pattern = eNPCCombatPlayerCounter_None;
    float timeToReact = 0.0f;
};

constexpr int kNPCCombatCounterMoves = 4;
constexpr int kNPCCombatCounterPatterns = 4;

struct zNPCCombatCounterPattern {
    int32_t numCounterMoves = 0;
    zNPCCombatCounterPatternEntry counterMoves[kNPCCombatCounterMoves];
};

struct zNPCCombatCounterSet {
    int32_t numCounters = 0;
    zNPCCombatCounterPattern counters[kNPCCombatCounterPatterns];
};

/// The direction a template's counter value asks for: 0 left, 1 right, 2 up, 3 down, 4 one of the
/// four at random (`r` in [0, 1)), anything else none.
eNPCCombatPlayerCounter zNPCCombatCounterFromTemplate(int32_t value, float r);

/// An NPC's quick-time combat state.
class zNPCQuickTimeCombat : public zNPCComponent {
public:
    void Reset(const zNPCStatus* status) override;
    /// As a reset, and the counter pattern taken from the NPC's template.
    void AllAttached() override;
    /// Times the running attack.
    void PreUpdate(float dt) override;

    bool enabled = false;
    float currentHP = 1.0f;
    int32_t numCountered = 0;
    int32_t numCounterMove = 0;
    zNPCCombatCounterSet counterSet;
    float elapsedTime = 0.0f;
    bool attacking = false;
    eNPCCombatAttackStatus attackStatus = eNPCCombatAttackStatus_None;
    float currentTimeToReact = 0.0f;
    eNPCCombatPlayerCounter currentCounter = eNPCCombatPlayerCounter_None;
};

/// The NPC kinds' maker of quick-time combat components (factory memory type 16).
extern zCreator<zNPCQuickTimeCombat, 16> gNPCQuickTimeCombatCreator;
