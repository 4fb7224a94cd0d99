#include "Engine/Game/zFXSpawn.h"

namespace {

FX::zFXSpawn gPoolPoints[zFXScriptSpawnPtMgr::kPoolSize];
bool gLent[zFXScriptSpawnPtMgr::kPoolSize];
constexpr int kTemplates = 64;
FX::zFXSpawn* gTemplates[kTemplates];

} // namespace

void FX::zFXSpawn::Init(zFXSpawn* templateSpawn, xEffectAttachIntf* attachTo, World::xOGModel* attachModel, int, const xVec3* position,
                        const xVec3*, const xVec3*, const xMat3x3* matrix, bool reclaim) {
    if (matrix) static_cast<xMat3x3&>(mat) = *matrix;
    if (position) mat.pos = *position;
    running = templateSpawn;
    driver = attachTo;
    model = attachModel;
    mFlags = (mFlags | kSpawnBusy) & ~kSpawnReturnable;
    if (reclaim) mFlags |= kSpawnReclaimable;
}

FX::zFXSpawn* zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint(const char*) {
    for (int i = 0; i < kPoolSize; ++i) {
        if (gLent[i]) continue;
        gLent[i] = true;
        gPoolPoints[i] = FX::zFXSpawn{};
        return &gPoolPoints[i];
    }
    for (int i = 0; i < kPoolSize; ++i) {
        if (!(gPoolPoints[i].mFlags & FX::kSpawnReclaimable)) continue;
        gPoolPoints[i] = FX::zFXSpawn{};
        return &gPoolPoints[i];
    }
    return nullptr;
}

void zFXScriptSpawnPtMgr::ReturnPoolSpawnPoint(FX::zFXSpawn* point) {
    if (!point) return;
    point->mFlags = FX::kSpawnReturnable;
    point->running = nullptr;
    point->driver = nullptr;
    point->model = nullptr;
    const long index = point - gPoolPoints;
    if (index >= 0 && index < kPoolSize) gLent[index] = false;
}

void zFXScriptSpawnPtMgr::KillPoolSpawnPoint(FX::zFXSpawn* point) {
    if (!point) return;
    *point = FX::zFXSpawn{};
    const long index = point - gPoolPoints;
    if (index >= 0 && index < kPoolSize) gLent[index] = false;
}

void zFXScriptSpawnPtMgr::Reset() {
    for (int i = 0; i < kPoolSize; ++i) gLent[i] = false;
    for (FX::zFXSpawn*& t : gTemplates) t = nullptr;
}

bool zFXScriptSpawnPtMgr::AddTemplate(FX::zFXSpawn* templateSpawn) {
    for (FX::zFXSpawn*& t : gTemplates) {
        if (t) continue;
        t = templateSpawn;
        return true;
    }
    return false;
}

FX::zFXSpawn* zFXScriptSpawnPtMgr::FindTemplate(uint64_t id) {
    for (FX::zFXSpawn* t : gTemplates)
        if (t && t->id == id) return t;
    return nullptr;
}

int zFXScriptSpawnPtMgr::LentCount() {
    int n = 0;
    for (bool lent : gLent) n += lent ? 1 : 0;
    return n;
}
