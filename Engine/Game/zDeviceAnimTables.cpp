/*
 * Connects four device set types to the classes that build their animation tables. One shared
 * owner record holds a create and a remove function, and both pick the class from the set's type.
 * The owner is registered during static initialisation, through the lambda below.
 */
#include "Engine/Game/zDeviceAnimTables.h"

#include "Engine/Game/zAnimSetTables.h"
#include "Engine/Game/zAnimationSet.h"
#include "Engine/Game/zBreakawayPlatform.h"

namespace {

int CreateDeviceTables(uint32_t type, uint64_t setId, World::EntityHandleBase*, xAnimTable** tables) {
    // The last branch takes every type not tested above, so a new type registered with this owner
    // needs its own branch here and in RemoveDeviceTables, or it gets the floating bridge's table.
    if (type == OBJ_TYPE_SPRINGBOARD) tables[0] = zSpringboard::CreateAnimTable(setId);
    else if (type == OBJ_TYPE_HOUSE_BOUNCE) tables[0] = zHouseBalloonBounce::CreateAnimTable(setId);
    else if (type == OBJ_TYPE_BREAKAWAY) tables[0] = zBreakawayPlatform::CreateAnimTable(setId);
    else tables[0] = zVyrnFloatingBridge::CreateAnimTable(setId);
    return 1;
}
void RemoveDeviceTables(uint32_t type, uint64_t setId) {
    if (type == OBJ_TYPE_SPRINGBOARD) zSpringboard::RemoveAnimTable(setId);
    else if (type == OBJ_TYPE_HOUSE_BOUNCE) zHouseBalloonBounce::RemoveAnimTable(setId);
    else if (type == OBJ_TYPE_BREAKAWAY) zBreakawayPlatform::RemoveAnimTable(setId);
    else zVyrnFloatingBridge::RemoveAnimTable(setId);
}
const zAnimSetOwner kDeviceOwner{&CreateDeviceTables, &RemoveDeviceTables};

// The devices own their set types from the start, before any set can load.
const bool gDeviceOwnersRegistered = [] {
    zDeviceAnimTablesRegister();
    return true;
}();
} // namespace

void zDeviceAnimTablesRegister() {
    AnimationSetRegisterOwner(OBJ_TYPE_SPRINGBOARD, &kDeviceOwner);
    AnimationSetRegisterOwner(OBJ_TYPE_HOUSE_BOUNCE, &kDeviceOwner);
    AnimationSetRegisterOwner(OBJ_TYPE_FLOATING_BRIDGE, &kDeviceOwner);
    AnimationSetRegisterOwner(OBJ_TYPE_BREAKAWAY, &kDeviceOwner);
}
