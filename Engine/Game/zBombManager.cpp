#include "Engine/Game/zBombManager.h"

#include "Engine/Game/zSceneServices.h"

zBombManager gBombManager;

zBombManager::zBombManager() { lock_.Create(); }

void zBombManager::SceneInit() {
    System::ScopedCriticalSection hold(lock_);
    pendingCount_ = 0;
}

bool zBombManager::QueueBomb(const zBombInfo& bomb) {
    System::ScopedCriticalSection hold(lock_);
    if (pendingCount_ >= kMaxPendingBombs) return false;
    pending_[pendingCount_++] = bomb;
    return true;
}

void zBombManager_SceneInit() { gBombManager.SceneInit(); }

int zBombManager::PendingCount() {
    System::ScopedCriticalSection hold(lock_);
    return pendingCount_;
}

zBombInfo zBombManager::Pending(int i) {
    System::ScopedCriticalSection hold(lock_);
    return i >= 0 && i < pendingCount_ ? pending_[i] : zBombInfo{};
}

// Waits for Hazards and projectiles: the bombs' blasts (damage, knock-back and effects in their
// spheres) around the physics step; until then a pending bomb goes off after it without effect.
void zBombManager::UpdateInUpdate() {}

void zBombManager::UpdateInHavok() {
    System::ScopedCriticalSection hold(lock_);
    pendingCount_ = 0;
}
