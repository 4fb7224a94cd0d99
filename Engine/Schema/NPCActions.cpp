#include "Engine/Schema/NPCActions.h"

namespace Zozu {

bool NPC_Action_MovementData::Fix(Fixup& f, uint32_t at) {
    uint32_t moveType = 0;
    if (!f.Read(at + offsetof(NPC_Action_MovementData, MoveType), 4, "MoveType", moveType)) return false;
    return moveType != eNPCMoveType_Custom || f.Always(at + offsetof(NPC_Action_MovementData, Custom.AnimationName), "Custom.AnimationName");
}

} // namespace Zozu
