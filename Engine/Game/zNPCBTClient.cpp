/*
 * Ties a behaviour-tree client to its NPC and fills the client's blackboard with the NPC
 * variables. Registration runs through one helper that tries every variable and reports the first
 * failure, while distance queries ask the owner for its position. The report flag is shared by all
 * clients, so one message covers the whole run.
 */
#include "Engine/Game/zNPCBTClient.h"

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCVars.h"

#include "Platform/Console/OS/OS.h"

// Only pointers to these types are stored, so declarations are enough.
class xMovePoint;
class zPlayer;
class zVyrnFloatingObject;

namespace {

bool gNPCVariableRoomReported = false;

/// Adds one NPC variable; the first one that finds no room is reported, the rest stay quiet.
template <typename T>
void AddNPCVariable(zBlackboard& blackboard, uint32_t id, const T& initial) {
    // AddVariable must stay on the left of the `||`: it is then still called for every variable
    // after the failure has been reported.
    if (blackboard.AddVariable(id, initial) || gNPCVariableRoomReported) return;
    gNPCVariableRoomReported = true;
    OSReport("zNPCBTClient: the blackboard has no room for variable 0x%08X and those after it\n", id);
}

} // namespace

xBase* zNPCBTClientBase::GetOwner() { return owner; }

// Without an owner the distance is measured from the origin. For an NPC at (1, 2, 3) and `pos` (4,
// 6, 3) the result is 9 + 16 + 0 = 25.
float zNPCBTClientBase::CalcDistanceSquareFromPos(const xVec3& pos) {
    xVec3 at{0.0f, 0.0f, 0.0f};
    if (owner) owner->GetPosition(&at);
    const float dx = pos.x - at.x, dy = pos.y - at.y, dz = pos.z - at.z;
    return dx * dx + dy * dy + dz * dz;
}

void zNPCBTClient::RegisterVariables() {
    const xVec3 origin{0.0f, 0.0f, 0.0f};
    // The nulls are typed because AddNPCVariable deduces the variable's type from its argument; a
    // bare nullptr would deduce std::nullptr_t.
    zPlayer* const noPlayer = nullptr;
    xMovePoint* const noMovePoint = nullptr;
    zVyrnFloatingObject* const noFloatingObject = nullptr;
    // Order matters: a blackboard too small for all of them lacks the later ones.
    AddNPCVariable(blackboard, NPC_VAR_CURRENT_DESTINATION, origin);
    AddNPCVariable(blackboard, NPC_VAR_LOCKED_PLAYER, noPlayer);
    AddNPCVariable(blackboard, NPC_VAR_SPECIAL_ABILITY_PLAYER, noPlayer);
    AddNPCVariable(blackboard, NPC_VAR_MELEE_PLAYER, noPlayer);
    AddNPCVariable(blackboard, NPC_VAR_TARGET_MP, noMovePoint);
    AddNPCVariable(blackboard, NPC_VAR_BADGE_POS, origin);
    AddNPCVariable(blackboard, NPC_VAR_TRAP_POS, origin);
    AddNPCVariable(blackboard, NPC_VAR_TRAP_TYPE, -1);
    AddNPCVariable(blackboard, NPC_VAR_FLEE_POS, origin);
    AddNPCVariable(blackboard, NPC_VAR_FLEE_DIR, origin);
    AddNPCVariable(blackboard, NPC_VAR_CURRENT_PLAYER, noPlayer);
    AddNPCVariable(blackboard, NPC_VAR_HIT_EVENT_RECEIVED, 0);
    AddNPCVariable(blackboard, NPC_VAR_TRAP_ENTER_EVENT_RECEIVED, 0);
    AddNPCVariable(blackboard, NPC_VAR_TRAP_EXIT_EVENT_RECEIVED, 0);
    AddNPCVariable(blackboard, NPC_VAR_CURRENT_PROJECTILE_ID, 0);
    AddNPCVariable(blackboard, NPC_VAR_NEXT_TARGET_MP, noMovePoint);
    AddNPCVariable(blackboard, NPC_VAR_PATH_SHIFT_PERCENT, 0.0f);
    AddNPCVariable(blackboard, NPC_VAR_NEED_COMBAT_CLEANUP, 0);
    AddNPCVariable(blackboard, NPC_VAR_NEED_COMBAT_TARGETING_CLEANUP, 0);
    // Registered as an int, the type the hit-count conditions read it into.
    AddNPCVariable(blackboard, NPC_VAR_HIT_COUNT, 0);
    AddNPCVariable(blackboard, NPC_VAR_ROTATE_TO_FACE_POS, origin);
    AddNPCVariable(blackboard, NPC_VAR_CURRENT_FLOATING_OBJECT, noFloatingObject);
    AddNPCVariable(blackboard, NPC_VAR_WASP_Y_OFFSET, 0.0f);
    // Starts at 1, so it reads as enabled until something writes it.
    AddNPCVariable(blackboard, NPC_VAR_SNAKE_PROC_TAIL_ENABLED, 1);
    AddNPCVariable(blackboard, NPC_VAR_SNAKE_ATTACK_MODE, 0);
    // The explicit uint64_t keeps the full uid width; a plain 0 would deduce int.
    AddNPCVariable(blackboard, NPC_VAR_SNAKE_EEL_UID, uint64_t{0});
    AddNPCVariable(blackboard, NPC_VAR_SNAKE_EEL_DAMAGE_DIST, 0.0f);
}
