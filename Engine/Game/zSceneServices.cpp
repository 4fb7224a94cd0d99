// What the scene's life steps ask of the devices, characters, NPC pools and hazards. A call whose
// owner is not built yet waits for it and has nothing to act on: no object of its types is filed.
#include "Engine/Game/zSceneServices.h"

#include "Engine/Game/zBalloonGenerator.h"
#include "Engine/Game/zDragRope.h"
#include "Engine/Game/zHouse.h"
#include "Engine/Game/zInteractionManager.h"
#include "Engine/Game/zInteractionVYRN.h"
#include "Engine/Game/zLedge.h"

void zLedge_Setup(xBase* object) {
    if (zLedge* ledge = zLedgeOf(object)) ledge->Setup();
}

namespace {

constexpr uint32_t kTypeJumpZone = 130, kTypeCurrent = 150, kTypeWhirlpool = 151;

// The devices of the interaction base: the polled rows of the device table, and the currents,
// whirlpools and jump zones that are never offered. The other device-like types (houses, drag
// ropes, levers, electric points, breakaway platforms) are classes of their own.
bool IsInteractionDevice(const xBase* object) {
    const uint32_t type = object->baseType;
    if (type == kTypeJumpZone || type == kTypeCurrent || type == kTypeWhirlpool) return true;
    for (int r = 1; r < kInteractionInfoCount; ++r)
        if (gInteractionInfo[r].applicablePlayers && gInteractionInfo[r].interactionBaseType == type) return true;
    return false;
}

zInteractionVYRN* AsDevice(xBase* object) { return IsInteractionDevice(object) ? static_cast<zInteractionVYRN*>(object) : nullptr; }

} // namespace

void zInteractionDevice_Setup(xBase* object) {
    if (object->baseType == zHouse::kTypeIndex) static_cast<zHouse*>(object)->Setup();
    else if (object->baseType == zDragRope::kTypeIndex) static_cast<zDragRope*>(object)->Setup();
    else if (zInteractionVYRN* device = AsDevice(object)) device->Setup();
}
void zInteractionDevice_Reset(xBase* object) {
    if (object->baseType == zHouse::kTypeIndex) static_cast<zHouse*>(object)->Reset();
    else if (object->baseType == zDragRope::kTypeIndex) static_cast<zDragRope*>(object)->Reset();
    else if (zInteractionVYRN* device = AsDevice(object)) device->Reset();
}
void zInteractionDevice_TimeStep(xBase* object, float dt) {
    if (object->baseType == zHouse::kTypeIndex) static_cast<zHouse*>(object)->Update(dt);
    else if (object->baseType == zDragRope::kTypeIndex) static_cast<zDragRope*>(object)->Update(dt);
    else if (zInteractionVYRN* device = AsDevice(object)) device->TimeStep(dt);
}
// Waits for Interactive devices (the levers and the other device classes of their own).
void zBalloonGenerator_Destroy() { zBalloonGenerator::Destroy(); }

// Waits for NPC types and behaviours (zNPCGenericPool::Setup).
void zNPCGenericPool_Setup(xBase*) {}

// Waits for Hazards and projectiles (the hazards' Setup and Update).
void zHazard_Setup(xBase*) {}
void zHazard_Update(xBase*, zScene*, float) {}
