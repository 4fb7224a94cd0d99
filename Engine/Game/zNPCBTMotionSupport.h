#pragma once
// What the small NPC movement actions share: an animation state the NPC can play, pointing the
// action's animation at it, and the move point an event's parameters name.

#include <cstdint>

class xMovePoint;
class zBlackboard;
class zNPCEntity;
struct zNPCBTActionAnim;

/// User flag of an animation state that no behaviour may start.
constexpr uint32_t kNPCAnimStateUnusable = 0x40000000;

/// The entity's animation table has the state and its user flags allow it.
bool zNPCBTHasUsableAnimState(const zNPCEntity* entity, uint32_t stateID);
/// Points the action animation at a state, blending in over 0.2 s from its start.
void zNPCBTSetActionAnim(zNPCBTActionAnim& anim, const char* name, uint32_t stateID);
/// The move point named by the first 64 bits of the parameters of event `eventID` held in the
/// event-data variable; null when the variable, the event, its parameters or the move point is missing.
xMovePoint* zNPCBTEventMovePoint(const zBlackboard& bb, uint32_t variable, uint32_t eventID);
