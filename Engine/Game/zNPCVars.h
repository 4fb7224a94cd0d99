/*
 * Declares the shared ids under which behaviour code stores and reads blackboard values. The
 * values are not visible here, so an id cannot serve as a case label. Initializers of globals in
 * other source files should not read one unless its definition is a constant expression, as C++
 * leaves the order between source files open.
 */
#pragma once
// The blackboard variable ids of the NPCs and of the companion AI: each the name hash of the
// variable's own name, made before the program starts.

#include <cstdint>

extern const uint32_t NPC_VAR_LOCKED_PLAYER;
extern const uint32_t NPC_VAR_SPECIAL_ABILITY_PLAYER;
extern const uint32_t NPC_VAR_MELEE_PLAYER;
extern const uint32_t NPC_VAR_CURRENT_PLAYER;
extern const uint32_t NPC_VAR_CURRENT_DESTINATION;
extern const uint32_t NPC_VAR_TARGET_MP;
extern const uint32_t NPC_VAR_BADGE_POS;
extern const uint32_t NPC_VAR_TRAP_POS;
extern const uint32_t NPC_VAR_TRAP_TYPE;
// `GetFleePoint` accepts this only as an `xVec3`; a writer storing another type leaves the NPC
// without a flee point.
extern const uint32_t NPC_VAR_FLEE_POS;
extern const uint32_t NPC_VAR_FLEE_DIR;
extern const uint32_t NPC_VAR_HIT_EVENT_RECEIVED;
extern const uint32_t NPC_VAR_TRAP_ENTER_EVENT_RECEIVED;
extern const uint32_t NPC_VAR_TRAP_EXIT_EVENT_RECEIVED;
extern const uint32_t NPC_VAR_CURRENT_FLOATING_OBJECT;
extern const uint32_t NPC_VAR_CURRENT_PROJECTILE_ID;
extern const uint32_t NPC_VAR_NEXT_TARGET_MP;
extern const uint32_t NPC_VAR_PATH_SHIFT_PERCENT;
extern const uint32_t NPC_VAR_ROTATE_TO_FACE_POS;
extern const uint32_t NPC_VAR_NEED_COMBAT_CLEANUP;
extern const uint32_t NPC_VAR_NEED_COMBAT_TARGETING_CLEANUP;
extern const uint32_t NPC_VAR_HIT_COUNT;
extern const uint32_t NPC_VAR_WASP_Y_OFFSET;
extern const uint32_t NPC_VAR_BIPLANE_CURR_TARGET;
extern const uint32_t NPC_VAR_SNAKE_PROC_TAIL_ENABLED;
extern const uint32_t NPC_VAR_SNAKE_ATTACK_MODE;
extern const uint32_t NPC_VAR_SNAKE_EEL_UID;
extern const uint32_t NPC_VAR_SNAKE_EEL_DAMAGE_DIST;
extern const uint32_t NPC_VAR_CROC_AI_MODE;
extern const uint32_t NPC_VAR_CROC_DRIFT_POS;
extern const uint32_t NPC_VAR_CROC_DRIFT_DIST;
extern const uint32_t NPC_VAR_CROC_DRIFT_DURATION;
extern const uint32_t NPC_VAR_CROC_DRIFT_OVERRIDE;
extern const uint32_t NPC_VAR_CROC_KNOCK_OUT_AVAILABLE;
extern const uint32_t NPC_VAR_CROC_SUBMERGE_FLAG;

/// The generic variables' names and their hashes.
constexpr int kGenericVarCount = 2;
// Both arrays share one length and are matched by index, so a new name needs its hash at the same
// position.
extern const char* const GENERIC_NAMES[kGenericVarCount];
extern const uint32_t GENERIC_HASHES[kGenericVarCount];

// These have the same plain integer type as the NPC ids, so the compiler will not catch one used
// for the other.
extern const uint32_t PLAYERAI_VAR_CURR_DEST;
extern const uint32_t PLAYERAI_VAR_FACING;
extern const uint32_t PLAYERAI_VAR_COMMAND;
extern const uint32_t PLAYERAI_VAR_INTERACTION;
extern const uint32_t PLAYERAI_VAR_START_FOLLOW_DIST;
extern const uint32_t PLAYERAI_VAR_STOP_FOLLOW_DIST;
