#include "Engine/Game/zDeviceAnimTables.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Game/zAnimSetTables.h"
#include "Engine/Game/zAnimationSet.h"

namespace {
struct DeviceKindTables {
    const char* name;
    xAnimTable* list;
};
DeviceKindTables sBalloonBounceTables{"HouseBalloonBounce", nullptr};

xAnimTable* CreateKindTable(DeviceKindTables& kind, uint64_t setId) {
    if (xAnimTable** found = AnimationSetTableFind(&kind.list, setId)) return *found;
    // The kind's own states and transitions belong to the device; the set adds the ones it names.
    return AnimationSetTableNew(&kind.list, kind.name, setId);
}

void RemoveKindTable(DeviceKindTables& kind, uint64_t setId) { AnimationSetTableRemove(&kind.list, setId); }

int CreateDeviceTables(uint32_t type, uint64_t setId, World::EntityHandleBase*, xAnimTable** tables) {
    if (type == OBJ_TYPE_SPRINGBOARD) tables[0] = zSpringboard::CreateAnimTable(setId);
    else if (type == OBJ_TYPE_FLOATING_BRIDGE) tables[0] = zVyrnFloatingBridge::CreateAnimTable(setId);
    else tables[0] = CreateKindTable(sBalloonBounceTables, setId);
    return 1;
}
void RemoveDeviceTables(uint32_t type, uint64_t setId) {
    if (type == OBJ_TYPE_SPRINGBOARD) zSpringboard::RemoveAnimTable(setId);
    else if (type == OBJ_TYPE_FLOATING_BRIDGE) zVyrnFloatingBridge::RemoveAnimTable(setId);
    else RemoveKindTable(sBalloonBounceTables, setId);
}
const zAnimSetOwner kDeviceOwner{&CreateDeviceTables, &RemoveDeviceTables};

// The devices own their set types from the start, before any set can load.
const bool gDeviceOwnersRegistered = [] {
    zDeviceAnimTablesRegister();
    return true;
}();
} // namespace

xAnimTable* zHouseBalloonBounce::CreateAnimTable(unsigned long long setId) { return CreateKindTable(sBalloonBounceTables, setId); }
void zHouseBalloonBounce::RemoveAnimTable(unsigned long long setId) { RemoveKindTable(sBalloonBounceTables, setId); }

void zDeviceAnimTablesRegister() {
    AnimationSetRegisterOwner(OBJ_TYPE_SPRINGBOARD, &kDeviceOwner);
    AnimationSetRegisterOwner(OBJ_TYPE_HOUSE_BOUNCE, &kDeviceOwner);
    AnimationSetRegisterOwner(OBJ_TYPE_FLOATING_BRIDGE, &kDeviceOwner);
}
