// What the scene's life steps and its rooms ask of the devices, characters, NPC pools and hazards.
#include "Engine/Game/zSceneServices.h"

#include "Engine/Game/zBalloonGenerator.h"
#include "Engine/Game/zBranchSwitch.h"
#include "Engine/Game/zBreakawayPlatform.h"
#include "Engine/Game/zBugSpawner.h"
#include "Engine/Game/zCatapult.h"
#include "Engine/Game/zDragRope.h"
#include "Engine/Game/ElectricArc.h"
#include "Engine/Game/ElectricPoint.h"
#include "Engine/Game/zExplosiveObject.h"
#include "Engine/Game/zGeyser.h"
#include "Engine/Game/zHouse.h"
#include "Engine/Game/zInteractionManager.h"
#include "Engine/Game/zInteractionVYRN.h"
#include "Engine/Game/zLaserTurret.h"
#include "Engine/Game/zLedge.h"
#include "Engine/Game/zLever.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCGenericPool.h"
#include "Source/Engine/Util/RTTIDTypes.h"

#include <algorithm>
#include <iterator>

void zLedge_Setup(xBase* object) {
    if (zLedge* ledge = zLedgeOf(object)) ledge->Setup();
}

namespace {

constexpr uint32_t kTypeJumpZone = 130, kTypeCurrent = 150, kTypeWhirlpool = 151;

// The devices of the interaction base: the polled rows of the device table, and the currents,
// whirlpools and jump zones that are never offered. The other device-like types (houses, drag
// ropes, levers, electric points, breakaway platforms) are classes of their own.
// A record names its own base type, which need not be the class it was made as: the devices are
// told apart by the class made (the blob's registry type), so a record claiming another device's
// type is never stepped as that device.
bool IsInteractionDevice(const xBase* object) {
    const uint32_t type = object->typeID;
    if (type == kTypeJumpZone || type == kTypeCurrent || type == kTypeWhirlpool) return true;
    for (int r = 1; r < kInteractionInfoCount; ++r)
        if (gInteractionInfo[r].applicablePlayers && gInteractionInfo[r].interactionBaseType == type) return true;
    return false;
}

// Electric points and arcs are known by their made type: a record of another type may claim their base type.
ElectricPoint* AsElectricPoint(xBase* object) {
    return object->typeID == Util::RTTID_IndexOfName("ElectricPoint") ? static_cast<ElectricPoint*>(object) : nullptr;
}
ElectricArc* AsElectricArc(xBase* object) {
    return object->typeID == Util::RTTID_IndexOfName("ElectricArc") ? static_cast<ElectricArc*>(object) : nullptr;
}
zInteractionVYRN* AsDevice(xBase* object) { return IsInteractionDevice(object) ? static_cast<zInteractionVYRN*>(object) : nullptr; }

// The device classes of their own that step with the interaction devices, known by their made type.
zBranchSwitch* AsBranchSwitch(xBase* object) {
    constexpr uint32_t kTypeBranchSwitch = Util::RTTID_IndexOfName("BranchSwitch");
    return object->typeID == kTypeBranchSwitch ? static_cast<zBranchSwitch*>(object) : nullptr;
}
zBreakawayPlatform* AsBreakaway(xBase* object) {
    constexpr uint32_t kTypeBreakaway = Util::RTTID_IndexOfName("BreakawayPlatform");
    return object->typeID == kTypeBreakaway ? static_cast<zBreakawayPlatform*>(object) : nullptr;
}
zLever* AsLever(xBase* object) {
    constexpr uint32_t kTypeLever = Util::RTTID_IndexOfName("Lever");
    return object->typeID == kTypeLever ? static_cast<zLever*>(object) : nullptr;
}

} // namespace

bool zSceneSetRoomMemberVisible(xBase* object, bool on) {
    constexpr uint32_t kTypeGeyser = Util::RTTID_IndexOfName("Geyser");
    constexpr uint32_t kTypeVYRNGeneric = Util::RTTID_IndexOfName("VYRNGeneric");
    constexpr uint32_t kTypeGenericSwarm = Util::RTTID_IndexOfName("GenericSwarm");
    constexpr uint32_t kShownDevices[] = {109, 110, 122, 124, 125, 127, 133, 136, 137};
    const uint32_t type = object->typeID;
    if (type == kTypeGeyser) {
        static_cast<zGeyser*>(object)->SetVisible(on);
        static_cast<zGeyser*>(object)->SetCollision(on);
    } else if (zLever* lever = AsLever(object)) {
        lever->SetVisible(on);
        lever->SetCollision(on);
    } else if (type == zHouse::kTypeIndex) {
        static_cast<zHouse*>(object)->SetVisible(on);
        static_cast<zHouse*>(object)->SetCollision(on);
    } else if (zBreakawayPlatform* breakaway = AsBreakaway(object)) {
        breakaway->SetVisible(on);
        breakaway->SetCollision(on);
    } else if (zBranchSwitch* branch = AsBranchSwitch(object)) {
        branch->SetVisible(on);
        if (on) branch->BranchSwitchModel.PhysicsOn();
        else branch->BranchSwitchModel.PhysicsOff();
    } else if (type == kTypeVYRNGeneric || type == kTypeGenericSwarm) {
        static_cast<zNPCBase*>(object)->SetVisible(on);
    } else if (FX::zFXSpawn* spawn = FX::zFXSpawn::Of(object)) {
        spawn->SetBSPVisible(on);
    } else if (std::find(std::begin(kShownDevices), std::end(kShownDevices), type) != std::end(kShownDevices) && AsDevice(object)) {
        AsDevice(object)->SetVisible(on);
    } else {
        return false;
    }
    return true;
}

void zInteractionDevice_Setup(xBase* object) {
    if (ElectricPoint* point = AsElectricPoint(object)) point->Reset();
    else if (ElectricArc* arc = AsElectricArc(object)) arc->Setup();
    else if (object->typeID == zHouse::kTypeIndex) static_cast<zHouse*>(object)->Setup();
    else if (object->typeID == zDragRope::kTypeIndex) static_cast<zDragRope*>(object)->Setup();
    else if (zInteractionVYRN* device = AsDevice(object)) device->Setup();
    else if (zBranchSwitch* branch = AsBranchSwitch(object)) branch->Setup();
    else if (zLever* lever = AsLever(object)) lever->Setup();
    else if (zBreakawayPlatform* breakaway = AsBreakaway(object)) breakaway->Setup();
}
void zInteractionDevice_Reset(xBase* object) {
    if (object->typeID == zHouse::kTypeIndex) static_cast<zHouse*>(object)->Reset();
    else if (object->typeID == zDragRope::kTypeIndex) static_cast<zDragRope*>(object)->Reset();
    else if (zInteractionVYRN* device = AsDevice(object)) device->Reset();
}
void zInteractionDevice_TimeStep(xBase* object, float dt) {
    if (ElectricPoint* point = AsElectricPoint(object)) point->Update(dt);
    else if (ElectricArc* arc = AsElectricArc(object)) arc->Update(dt);
    else if (object->typeID == zHouse::kTypeIndex) static_cast<zHouse*>(object)->Update(dt);
    else if (object->typeID == zDragRope::kTypeIndex) static_cast<zDragRope*>(object)->Update(dt);
    else if (zInteractionVYRN* device = AsDevice(object)) device->TimeStep(dt);
    else if (zBranchSwitch* branch = AsBranchSwitch(object)) branch->Update(dt);
    else if (zLever* lever = AsLever(object)) lever->Update(dt);
    else if (zBreakawayPlatform* breakaway = AsBreakaway(object)) breakaway->Update(dt);
}
void zBalloonGenerator_Destroy() { zBalloonGenerator::Destroy(); }

void zNPCGenericPool_Setup(xBase* pool) {
    constexpr uint32_t kTypeNPCPool = Util::RTTID_IndexOfName("NPCGenericPool");
    if (pool->typeID == kTypeNPCPool) static_cast<zNPCGenericPool*>(pool)->Setup();
}

namespace {
// Hazards are known by their made type: a record of another type may claim their base type.
zGeyser* AsGeyser(xBase* object) {
    constexpr uint32_t kTypeGeyser = Util::RTTID_IndexOfName("Geyser");
    return object->typeID == kTypeGeyser ? static_cast<zGeyser*>(object) : nullptr;
}
zCatapult* AsCatapult(xBase* object) {
    return object->typeID == zCatapult::kTypeIndex ? static_cast<zCatapult*>(object) : nullptr;
}
zExplosiveObject* AsExplosive(xBase* object) {
    return object->typeID == zExplosiveObject::kTypeIndex ? static_cast<zExplosiveObject*>(object) : nullptr;
}
zLaserTurret* AsLaserTurret(xBase* object) {
    return object->typeID == zLaserTurret::kTypeIndex ? static_cast<zLaserTurret*>(object) : nullptr;
}
} // namespace
void zHazard_Setup(xBase* hazard) {
    if (zGeyser* geyser = AsGeyser(hazard)) geyser->Setup();
    if (zExplosiveObject* explosive = AsExplosive(hazard)) explosive->Setup();
    if (zCatapult* catapult = AsCatapult(hazard)) catapult->Setup();
    if (zLaserTurret* turret = AsLaserTurret(hazard)) turret->Setup();
    if (zBugSpawner* spawner = zBugSpawnerOf(hazard)) spawner->Setup();
}
void zHazard_Update(xBase* hazard, zScene*, float dt) {
    if (zGeyser* geyser = AsGeyser(hazard)) geyser->Update(dt);
    // The explosive object's update takes the engine's scene part, which it does not read.
    if (zExplosiveObject* explosive = AsExplosive(hazard)) explosive->Update(nullptr, dt);
    if (zCatapult* catapult = AsCatapult(hazard)) catapult->Update(dt);
    if (zLaserTurret* turret = AsLaserTurret(hazard)) turret->Update(dt);
    if (zBugSpawner* spawner = zBugSpawnerOf(hazard)) spawner->Update(dt);
}
