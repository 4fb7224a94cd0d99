/*
 * Gives the movement actions null-tolerant lookups of animation states and event move points, so
 * that callers can test one result instead of checking each link themselves.
 */
#include "Engine/Game/zNPCBTMotionSupport.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Game/zBlackboard.h"
#include "Engine/Game/zNPCBTActionAnim.h"
#include "Engine/Game/zNPCBTChooseSupport.h"
#include "Engine/Game/zNPCEntity.h"
#include "Source/Engine/World/xOGModel.h"

bool zNPCBTHasUsableAnimState(const zNPCEntity* entity, uint32_t stateID) {
    xAnimPlay* play = entity && entity->ogModel ? entity->ogModel->Anim : nullptr;
    const xAnimState* state = play && play->Table ? xAnimTableGetStateID(play->Table, stateID) : nullptr;
    return state && !(state->UserFlags & kNPCAnimStateUnusable);
}

void zNPCBTSetActionAnim(zNPCBTActionAnim& anim, const char* name, uint32_t stateID) {
    anim.animationName = name;
    anim.animStateID = stateID;
    anim.blendTime = 0.2f;
    anim.animStartTime = 0.0f;
}

xMovePoint* zNPCBTEventMovePoint(const zBlackboard& bb, uint32_t variable, uint32_t eventID) {
    zVariableEventData event;
    if (variable == 0 || !bb.Read<zVariableEventData>(variable, event)) return nullptr;
    // The stored event may be a different one, whose parameters have another layout, so its id is
    // checked before the buffer is read as a big-endian uid.
    if (event.eventID != eventID || !event.dataPointer) return nullptr;
    const uint64_t uid = reinterpret_cast<const BE<uint64_t>*>(event.eventDataBuffer)->Get();
    return zNPCBTFindMovePoint(uid);
}
