// A player's health through its combat component, and the base hit every player takes.
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zCombat.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zPlayer.h"

namespace {
// Health at or below this is none.
constexpr float kDeadHitPoints = 0.00001f;
} // namespace

bool zPlayer::IsDead() { return combat && combat->currentHitPoints <= kDeadHitPoints; }

float zPlayer::GetCurrentHitPoints() { return combat ? combat->currentHitPoints : 0.0f; }

float* zPlayer::GetCurrentHitPointsPointer() { return combat ? &combat->currentHitPoints : nullptr; }

float zPlayer::GetMaximumHitPoints() { return combat ? combat->maximumHitPoints : 0.0f; }

void zPlayer::SetCurrentHitPoints(float hp) {
    if (combat) combat->currentHitPoints = hp;
}

void zPlayer::SetMaximumHitPoints(float hp) {
    if (combat) combat->maximumHitPoints = hp;
}

bool zPlayer::Damage(const zCombatDamageInfo& info) {
    playStats.damageTaken += static_cast<int>(info.damage);
    if (IsDead()) zEntEvent(this, 0, this, xStrHash("PlayerDeath"), nullptr, FE_NO);
    return true;
}
