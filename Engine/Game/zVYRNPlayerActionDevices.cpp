#include "Engine/Game/zVYRNPlayerActionDevices.h"

#include "Engine/Game/zPlayerActionPending.h"
#include "Engine/Game/zVYRNPlayerActionCrank.h"
#include "Engine/Game/zVYRNPlayerActionPushPull.h"
#include "Engine/Game/zVYRNPlayerActionUntie.h"

bool zVYRNIsDeviceAction(uint32_t id) {
    switch (id) {
    case zVYRNActionID::PushPull:
    case zVYRNActionID::Crank:
    case zVYRNActionID::Untie: return true;
    default: return false;
    }
}

zPlayerAction* zVYRNDeviceActionNew(uint32_t id) {
    switch (id) {
    case zVYRNActionID::PushPull: return zPlayerActionNew<zPlayerPushPull>();
    case zVYRNActionID::Crank: return zPlayerActionNew<zPlayerCrank>();
    case zVYRNActionID::Untie: return zPlayerActionNew<zPlayerUntie>();
    default: return nullptr;
    }
}
