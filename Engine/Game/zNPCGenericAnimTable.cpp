// The generic NPC's animation states: the animation actions pick them by name, so the table has no
// transitions; the states marked as blockable are the windows in which a player can block the attack.
#include "Engine/Core/x/xAnim.h"
#include "Engine/Game/zNPCGeneric.h"
#include "Engine/Game/zVyrnCombat.h"

namespace {

// One row of the table. The name is a string literal, so its pointer stays valid however long the
// animation table keeps it.
struct GenericNPCAnimState {
    const char* name;
    // Becomes the AnimState_EndLoop flag; a row without it passes 0 for its flags.
    bool loops;
    bool blockable;
};

// Three rows are blockable: ATTACK_RUN, JUMP_ATTACK_START and JUMP_ATTACK_AIR. Looping and
// blocking are independent: JUMP_ATTACK_START can be blocked but does not loop, while MOVE loops
// and cannot be blocked.
constexpr GenericNPCAnimState kGenericNPCAnimStates[] = {
    {"IDLE", false, false},
    {"WALK", true, false},
    {"MOVE", true, false},
    {"STALK", true, false},
    {"JOG", true, false},
    {"RUN", true, false},
    {"JUMP", true, false},
    {"JUMP_START", false, false},
    {"JUMP_END", false, false},
    {"FLEE", true, false},
    {"STUN", true, false},
    {"HIT", false, false},
    {"ATTACK_BEGIN", true, false},
    {"ATTACK_RUN", true, true},
    {"ATTACK_END1", false, false},
    {"ATTACK_END2", false, false},
    {"ORBIT", true, false},
    {"ORBIT_LEFT", true, false},
    {"ORBIT_RIGHT", true, false},
    {"ORBIT_LEFT_TO_HARASS_ATTACK", false, false},
    {"ORBIT_RIGHT_TO_HARASS_ATTACK", false, false},
    {"HARASS_ATTACK_BEGIN", true, false},
    {"HARASS_ATTACK", false, false},
    {"ORBIT_LEFT_TO_SPECIAL_ATTACK", false, false},
    {"ORBIT_RIGHT_TO_SPECIAL_ATTACK", false, false},
    {"SPECIAL_ATTACK_BEGIN", true, false},
    {"SPECIAL_ATTACK", false, false},
    {"SPECIAL_ATTACK_SUCCESS", false, false},
    {"DEFEATED", false, false},
    {"COUNTERED_OSRIC01", false, false},
    {"COUNTERED_JORY01", false, false},
    {"FAST_MOVE", true, false},
    {"JUMP_ATTACK_START", false, true},
    {"JUMP_ATTACK_AIR", true, true},
    {"JUMP_ATTACK_ATTACH", true, false},
    {"GENERIC1", false, false},
    {"GENERIC2", false, false},
};

} // namespace

// Adds one state per row in table order. ATTACK_RUN, for example, gets both AnimState_EndLoop and
// the attack-start user flag, IDLE gets neither, and the pointer arguments after the speed are
// null for all rows.
void zNPCGeneric_CreateAnimTable(xAnimTable* table) {
    for (const GenericNPCAnimState& s : kGenericNPCAnimStates)
        xAnimTableNewState(table, s.name, s.loops ? AnimState_EndLoop : 0, s.blockable ? zVyrnCombat::kAnimUserFlagAttackStart : 0, 1.0f,
                           nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0);
}
