/*
 * Maps action ids to the classes that carry out device and hazard actions. One function tells
 * whether an id belongs to the group, and the other creates the matching action. Both hold the
 * same fourteen ids in separate switches.
 */
#include "Engine/Game/zVYRNPlayerActionDevices.h"

#include "Engine/Game/zCommonPlayerSinkingSurface.h"
#include "Engine/Game/zPlayerActionPending.h"
#include "Engine/Game/zPlayerHidden.h"
#include "Engine/Game/zPlayerSummon.h"
#include "Engine/Game/zVYRNPlayerActionBounce.h"
#include "Engine/Game/zVYRNPlayerActionCaveWorm.h"
#include "Engine/Game/zVYRNPlayerActionCrank.h"
#include "Engine/Game/zVYRNPlayerActionHouseFloat.h"
#include "Engine/Game/zVYRNPlayerActionLeverLaunch.h"
#include "Engine/Game/zVYRNPlayerActionPlant.h"
#include "Engine/Game/zVYRNPlayerActionPushPull.h"
#include "Engine/Game/zVYRNPlayerActionRagdollFall.h"
#include "Engine/Game/zVYRNPlayerActionTrapped.h"
#include "Engine/Game/zVYRNPlayerActionUntie.h"

// An id added to this switch needs a case in zVYRNDeviceActionNew as well. If it is missing there,
// this function answers true for an id that the other turns into null.
bool zVYRNIsDeviceAction(uint32_t id) {
    switch (id) {
    case zVYRNActionID::PushPull:
    case zVYRNActionID::Crank:
    case zVYRNActionID::Untie:
    case zVYRNActionID::Trapped:
    case zVYRNActionID::Plant:
    case zVYRNActionID::CaveWorm:
    case zVYRNActionID::QuibSpringboard:
    case zVYRNActionID::HouseBalloonBounce:
    case zVYRNActionID::Summon:
    case zVYRNActionID::Hidden:
    case zVYRNActionID::SinkingSurface:
    case zVYRNActionID::LeverLaunch:
    case zVYRNActionID::RagdollFall:
    case zVYRNActionID::HouseFloat: return true;
    default: return false;
    }
}

// Null has two meanings, an id outside the group or a failed allocation, so a caller that must
// tell them apart should ask zVYRNIsDeviceAction first. The result is a base pointer, whichever
// class was made.
zPlayerAction* zVYRNDeviceActionNew(uint32_t id) {
    switch (id) {
    case zVYRNActionID::PushPull: return zPlayerActionNew<zPlayerPushPull>();
    case zVYRNActionID::Crank: return zPlayerActionNew<zPlayerCrank>();
    case zVYRNActionID::Untie: return zPlayerActionNew<zPlayerUntie>();
    case zVYRNActionID::Trapped: return zPlayerActionNew<zPlayerTrapped>();
    case zVYRNActionID::Plant: return zPlayerActionNew<zPlayerPlant>();
    case zVYRNActionID::CaveWorm: return zPlayerActionNew<zPlayerCaveWorm>();
    case zVYRNActionID::QuibSpringboard: return zPlayerActionNew<zPlayerQuibSpringboard>();
    case zVYRNActionID::HouseBalloonBounce: return zPlayerActionNew<zPlayerHouseBalloonBounce>();
    case zVYRNActionID::Summon: return zPlayerActionNew<zPlayerSummon>();
    case zVYRNActionID::Hidden: return zPlayerActionNew<zPlayerHidden>();
    case zVYRNActionID::SinkingSurface: return zPlayerActionNew<zCommonPlayerSinkingSurface>();
    case zVYRNActionID::LeverLaunch: return zPlayerActionNew<zPlayerLeverLaunchVYRN>();
    case zVYRNActionID::RagdollFall: return zPlayerActionNew<zPlayerRagdollFallVYRN>();
    case zVYRNActionID::HouseFloat: return zPlayerActionNew<zPlayerHouseFloat>();
    // An id from outside the group ends here without anything being allocated.
    default: return nullptr;
    }
}
