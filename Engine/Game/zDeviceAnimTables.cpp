#include "Engine/Game/zDeviceAnimTables.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Game/zAnimSetTables.h"
#include "Engine/Game/zAnimationSet.h"

namespace {
struct DeviceKindTables {
    const char* name;
    xAnimTable* list;
};
DeviceKindTables sFloatingBridgeTables{"UpFloatingBridge", nullptr};

xAnimTable* CreateKindTable(DeviceKindTables& kind, uint64_t setId) {
    if (xAnimTable** found = AnimationSetTableFind(&kind.list, setId)) return *found;
    // The kind's own states and transitions belong to the device; the set adds the ones it names.
    return AnimationSetTableNew(&kind.list, kind.name, setId);
}

void RemoveKindTable(DeviceKindTables& kind, uint64_t setId) { AnimationSetTableRemove(&kind.list, setId); }


int CreateDeviceTables(uint32_t type, uint64_t setId, World::EntityHandleBase*, xAnimTable** tables) {
    if (type == OBJ_TYPE_SPRINGBOARD) tables[0] = zSpringboard::CreateAnimTable(setId);
    else if (type == OBJ_TYPE_HOUSE_BOUNCE) tables[0] = zHouseBalloonBounce::CreateAnimTable(setId);
    else tables[0] = CreateKindTable(sFloatingBridgeTables, setId);
    return 1;
}
void RemoveDeviceTables(uint32_t type, uint64_t setId) {
    if (type == OBJ_TYPE_SPRINGBOARD) zSpringboard::RemoveAnimTable(setId);
    else if (type == OBJ_TYPE_HOUSE_BOUNCE) zHouseBalloonBounce::RemoveAnimTable(setId);
    else RemoveKindTable(sFloatingBridgeTables, setId);
}
const zAnimSetOwner kDeviceOwner{&CreateDeviceTables, &RemoveDeviceTables};

// The devices own their set types from the start, before any set can load.
const bool gDeviceOwnersRegistered = [] {
    zDeviceAnimTablesRegister();
    return true;
}();
} // namespace

xAnimTable* zUpFloatingBridge::CreateAnimTable(unsigned long long setId) { return CreateKindTable(sFloatingBridgeTables, setId); }
void zUpFloatingBridge::RemoveAnimTable(unsigned long long setId) { RemoveKindTable(sFloatingBridgeTables, setId); }

void zDeviceAnimTablesRegister() {
    AnimationSetRegisterOwner(OBJ_TYPE_SPRINGBOARD, &kDeviceOwner);
    AnimationSetRegisterOwner(OBJ_TYPE_HOUSE_BOUNCE, &kDeviceOwner);
    AnimationSetRegisterOwner(OBJ_TYPE_FLOATING_BRIDGE, &kDeviceOwner);
}
