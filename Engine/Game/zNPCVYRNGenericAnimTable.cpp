// The game generic NPC's 60 animation states: the dog's, wasp's and spider's actions pick them by
// name, so the table has no transitions; the states marked as blockable are the windows in which a
// player can block the attack.
#include "Engine/Core/x/xAnim.h"
#include "Engine/Game/zNPCVYRNGeneric.h"
#include "Engine/Game/zVyrnCombat.h"

namespace {

// One row of the state table. The two switches are independent: `ATTACK_RUN` sets both, `ATTACK`
// is only blockable, `MOVE` only loops and `IDLE` does neither.
struct VYRNGenericAnimState {
    const char* name;
    // Becomes `AnimState_EndLoop` in the state's flags; false passes 0.
    bool loops;
    // Becomes `kAnimUserFlagAttackStart` in the user flags, which is how the block window reaches
    // the combat code.
    bool blockable;
};

// Because actions find states by name, renaming a row breaks the actions that ask for it, and the
// compiler cannot notice. Attack names do not imply a block window: `HARASS_ATTACK` and
// `SPECIAL_ATTACK` have none, while `JUMP_ATTACK_START` and `JUMP_ATTACK_AIR` do.
constexpr VYRNGenericAnimState kVYRNGenericAnimStates[] = {
    {"IDLE", false, false},
    {"MOVE", true, false},
    {"WALK", true, false},
    {"RUN", true, false},
    {"STALK", true, false},
    {"STALK_SLOW", true, false},
    {"STALK_SLOW_BARK", false, false},
    {"JUMP", true, false},
    {"JUMP_START", false, false},
    {"JUMP_END", false, false},
    {"FLEE", true, false},
    {"GLIDE", true, false},
    {"STUN", true, false},
    {"STUN_SCARED", false, false},
    {"HIT", false, false},
    {"FLOAT_START", false, false},
    {"FLOAT", false, false},
    {"FLOAT_FIDGET", false, false},
    {"ATTACK_HOP_LEFT", false, false},
    {"ATTACK_HOP_RIGHT", false, false},
    {"ATTACK_BEGIN", false, false},
    {"ATTACK_IDLE", true, false},
    {"ATTACK_IDLE_ROTATE", true, false},
    {"ATTACK_IDLE_BARK", true, false},
    {"ATTACK_IDLE_ROTATE_BARK", true, false},
    {"ATTACK_RUN", true, true},
    {"ATTACK", false, true},
    {"ATTACK_END", true, false},
    {"ATTACK_END1", false, false},
    {"ATTACK_END2", false, false},
    {"ATTACK_JUMP_START", false, true},
    {"ATTACK_JUMP", true, true},
    {"ATTACK_JUMP_END", false, true},
    {"ORBIT", true, false},
    {"DEFEATED", false, false},
    {"BARK_BEGIN", false, false},
    {"BARK", false, false},
    {"BARK_END", false, false},
    {"OSRIC_FIGHT_BEGIN", false, false},
    {"OSRIC_FIGHT", true, false},
    {"OSRIC_FIGHT_END", false, false},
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
    {"COUNTERED_OSRIC01", false, false},
    {"COUNTERED_JORY01", false, false},
    {"FAST_MOVE", true, false},
    {"GENERIC1", false, false},
    {"GENERIC2", false, false},
    {"JUMP_ATTACK_START", false, true},
    {"JUMP_ATTACK_AIR", true, true},
    {"JUMP_ATTACK_ATTACH", true, false},
};

} // namespace

// Adds the rows in order, all with the same remaining arguments, so states differ only in name and
// the two flags. `ATTACK_JUMP` passes both flags, `HIT` passes 0 for both. The names are string
// literals, so their pointers stay valid for the whole run even if the table keeps them.
void zNPCVYRNGeneric::Type::CreateAnimTable(xAnimTable* table) {
    for (const VYRNGenericAnimState& s : kVYRNGenericAnimStates)
        xAnimTableNewState(table, s.name, s.loops ? AnimState_EndLoop : 0, s.blockable ? zVyrnCombat::kAnimUserFlagAttackStart : 0, 1.0f,
                           nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0);
}
