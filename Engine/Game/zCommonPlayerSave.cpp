// A character's part of the save data: the maximum health and, after it, the party's inventory;
// loading also applies the character's upgrades again.
#include "Engine/Core/x/xSerial.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Game/zSavedHealth.h"

#include <cassert>

namespace {

// The upgrade a load applies again.
constexpr int kReloadedUpgrade = 3;

} // namespace

void zCommonPlayer::Save(xSerial* s) {
    s->Write(GetMaximumHitPoints());
    inventory.Save(s);
}

void zCommonPlayer::Load(xSerial* s) {
    float maximum = 0.0f;
    s->Read(&maximum, 4, 1);
    // Saved data that is no health keeps the maximum the character has.
    if (zSavedHealthHolds(static_cast<int>(eName), maximum)) SetMaximumHitPoints(maximum);
    SetCurrentHitPoints(GetMaximumHitPoints());
    inventory.Load(s);
    LoadUpgrades();
}

void zCommonPlayer::LoadUpgrades() { SetUpgrade(kReloadedUpgrade, powerUpTbl[kReloadedUpgrade]); }

void zCommonPlayer::SetUpgrade(int type, uint32_t level) {
    assert(type >= 0 && type < kPlayerUpgradeTypes);
    powerUpTbl[type] = level;
}
