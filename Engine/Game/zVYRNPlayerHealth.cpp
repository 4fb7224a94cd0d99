// The party's shared health: one pool of hit points for every character, its fatigue account, the
// HUD's health bar and the party's part of the save data.
#include "Engine/Core/x/xSerial.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zCombatSystem.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zPlayerHud.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Game/zSavedHealth.h"
#include "Engine/Schema/EventAny.h"
#include "Platform/Console/OS/OS.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kNoHitPoints = 0.00001f;
} // namespace

bool zVYRNPlayer::IsDead() {
    const float hp = GetCurrentHitPoints();
    return hp < 0.0f || std::fabs(hp) <= kNoHitPoints;
}

void zVYRNPlayer::SetCurrentHitPoints(float hp) {
    if (hp < playerHP) playerFatigue -= playerHP - hp;
    playerHP = std::max(std::min(hp, GetMaximumHitPoints()), 0.0f);
    // A sliver of health shows as one whole point.
    zPlayerHudSetCurrentHealth(playerHP > 0.0f && playerHP < 1.0f ? 1.0f : playerHP);
}

void zVYRNPlayer::SetMaximumHitPoints(float hp) {
    MAXplayerHP = hp;
    playerHP = std::min(playerHP, MAXplayerHP);
    zPlayerHudSetMaxHealth(static_cast<int>(MAXplayerHP));
    SetCurrentHitPoints(hp);
}

void zVYRNPlayer::ResetHealth() {
    playerFatigue = 0.0f;
    SetCurrentHitPoints(GetMaximumHitPoints());
}

void zVYRNPlayer::RegenHealth(float rate, float dt) {
    if (IsDead()) return;
    SetCurrentHitPoints(GetCurrentHitPoints() + rate * dt);
    playerFatigue = std::min(playerFatigue + rate * dt, 0.0f);
}

bool zVYRNPlayer::Damage(const zCombatDamageInfo& info) {
    if (info.source == eHitSourceBUG_CATCH) return false;
    const bool byPlayer = info.from && xBaseIsA(info.from, kPlayerTypeIndex);
    if (byPlayer && (!friendlyFire || eName == PLAYER_BOSK || eName == PLAYER_QUIB)) return false;
    return zCommonPlayer::Damage(info);
}

void zVYRNPlayer::SaveStatic(xSerial* s) {
    s->Write(MAXplayerHP);
    inventory.Save(s);
}

void zVYRNPlayer::LoadStatic(xSerial* s) {
    float maximum = 0.0f;
    s->Read(&maximum, 4, 1);
    // Saved data that is no health keeps the party's maximum; the health left never exceeds it.
    if (zSavedHealthHolds(-1, maximum)) MAXplayerHP = maximum;
    playerHP = std::min(playerHP, MAXplayerHP);
    inventory.Load(s);
    // A record that ran past its area or holds what the party cannot have is refused whole, as a
    // failed load is.
    if (s->warned || !inventory.SavedFieldsValid()) {
        OSReport("zVYRNPlayer: saved inventory refused (%s)\n", s->warned ? "short" : "corrupt");
        inventory.ClearSaved();
    }
}
