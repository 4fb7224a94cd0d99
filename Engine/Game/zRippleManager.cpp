#include "Engine/Game/zRippleManager.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Game/zFXScriptSpawnPtMgr.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zPlayer.h"
#include "Platform/Host/Harness.h"

namespace {

// Reports closer than this (squared distance) to a ripple refresh it instead of making another.
constexpr float kRippleNearDist2 = 0.5f;
// Ripples farther than this (squared distance) from a query point are never chosen.
constexpr float kRippleQueryDist2 = 10000000.0f;
// Ripples at least this old are never a query's answer.
constexpr float kRippleQueryMaxAge = 99999.0f;

bool InUse(const RippleTableElement& ripple) { return ripple.fxSpawn || ripple.createMode != eRippleCreateMode_False; }

float Dist2(const xVec3& a, const xVec3& b) {
    const xVec3 d = xVec3Difference(a, b);
    return xVec3Dot(d, d);
}

// A ripple a query may answer: playing, with an owner of the wanted kind.
bool Playing(const RippleTableElement& ripple, bool players) {
    return ripple.fxSpawn && ripple.owner && (xBaseIsA(ripple.owner, kPlayerTypeIndex)) == players;
}

FX::zFXSpawn* FindRippleEffect() { return zFXScriptSpawnPtMgr::FindTemplate(xUIDMgrFindUID(xStrHash("WaterSurfaceRippleRef"))); }

} // namespace

zRippleManager* zRippleManager::GetInstance() {
    static zRippleManager manager;
    return &manager;
}

zRippleManager::zRippleManager() : fxAssetNormalRipple(FindRippleEffect()) {}

zRippleManager::~zRippleManager() {
    for (RippleTableElement& ripple : rippleTable) ReturnSpawnPoint(ripple);
}

void zRippleManager::SceneEnter() {
    // The spawn points held now were lent by the previous scene's pool, which is gone: dropped, never
    // given back to the new one.
    for (RippleTableElement& ripple : rippleTable) ripple = RippleTableElement{};
    fxAssetNormalRipple = FindRippleEffect();
}

void zRippleManager::StopAll() {
    for (RippleTableElement& ripple : rippleTable) {
        ReturnSpawnPoint(ripple);
        ripple = RippleTableElement{};
    }
}

void zRippleManager::ReturnSpawnPoint(RippleTableElement& ripple) {
    if (!ripple.fxSpawn) return;
    // A pool reset may have freed the slot and lent it to another caller since: then it is not ours.
    if (zFXScriptSpawnPtMgr::IsCurrent(ripple.fxSpawn, ripple.fxGeneration)) {
        if (ripple.fxSpawn->IsRunning()) ripple.fxSpawn->Stop();
        zFXScriptSpawnPtMgr::ReturnPoolSpawnPoint(ripple.fxSpawn, ripple.fxGeneration);
    }
    ripple.fxSpawn = nullptr;
}

void zRippleManager::CreateRipple(xVec3 position, xBase* owner) {
    int nearSlot = -1, freeSlot = -1, oldestSlot = -1;
    float oldestAge = -1.0f;
    for (int i = 0; i < kRippleCount; ++i) {
        const RippleTableElement& ripple = rippleTable[i];
        if (!InUse(ripple)) {
            if (freeSlot < 0) freeSlot = i;
        } else if (Dist2(ripple.pos, position) < kRippleNearDist2) {
            nearSlot = i;
            break;
        } else if (ripple.aliveTime > oldestAge) {
            oldestAge = ripple.aliveTime;
            oldestSlot = i;
        }
    }
    if (nearSlot >= 0) {
        rippleTable[nearSlot].aliveTime = 0.0f;
        rippleTable[nearSlot].owner = owner;
        Host::TracePrint(Host::Trace::Fx, "fx ripple refresh %d", nearSlot);
        return;
    }
    const int slot = freeSlot >= 0 ? freeSlot : oldestSlot;
    if (!fxAssetNormalRipple || slot < 0) return;
    RippleTableElement& ripple = rippleTable[slot];
    ripple.aliveTime = 0.0f;
    ripple.totalTime = 0.0f;
    ripple.pos = position;
    ripple.owner = owner;
    ripple.createMode = eRippleCreateMode_Normal;
    Host::TracePrint(Host::Trace::Fx, "fx ripple add %d", slot);
}

void zRippleManager::Update(float dt) {
    for (int i = 0; i < kRippleCount; ++i) {
        RippleTableElement& ripple = rippleTable[i];
        if (ripple.createMode != eRippleCreateMode_False) {
            ReturnSpawnPoint(ripple);
            FX::zFXSpawn* point = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("Ripple_Manager");
            if (!point) continue; // tried again next frame; the ripple does not age meanwhile
            point->Init(fxAssetNormalRipple, nullptr, nullptr, -1, nullptr, nullptr, &ripple.pos, &g_I3, false);
            ripple.fxSpawn = point;
            ripple.fxGeneration = point->mGeneration;
            ripple.createMode = eRippleCreateMode_False;
        } else if (ripple.fxSpawn) {
            ripple.aliveTime += dt;
            ripple.totalTime += dt;
            if (ripple.aliveTime <= rippleLifeTime) continue;
            ripple.aliveTime = ripple.totalTime = 0.0f;
            ReturnSpawnPoint(ripple);
            ripple.owner = nullptr;
            Host::TracePrint(Host::Trace::Fx, "fx ripple free %d", i);
        }
    }
}

const xVec3* zRippleManager::NewestOfOwner(int chosen) const {
    if (chosen < 0) return nullptr;
    const xBase* owner = rippleTable[chosen].owner;
    const RippleTableElement* newest = nullptr;
    float newestAge = kRippleQueryMaxAge;
    for (const RippleTableElement& ripple : rippleTable) {
        if (!ripple.fxSpawn || ripple.owner != owner || ripple.totalTime >= newestAge) continue;
        newestAge = ripple.totalTime;
        newest = &ripple;
    }
    return newest ? &newest->pos : nullptr;
}

const xVec3* zRippleManager::GetNearestEntRipple(const xVec3& position) const {
    int chosen = -1;
    float nearest = kRippleQueryDist2;
    for (int i = 0; i < kRippleCount; ++i) {
        const RippleTableElement& ripple = rippleTable[i];
        if (!Playing(ripple, false)) continue;
        const float d = Dist2(ripple.pos, position);
        if (d >= nearest) continue;
        nearest = d;
        chosen = i;
    }
    return NewestOfOwner(chosen);
}

const xVec3* zRippleManager::GetHighestPriorityPlayerRipple(const xVec3& position) const {
    int chosen = -1;
    bool humanChosen = false;
    float nearest = kRippleQueryDist2;
    for (int i = 0; i < kRippleCount; ++i) {
        const RippleTableElement& ripple = rippleTable[i];
        if (!Playing(ripple, true)) continue;
        const bool ai = static_cast<const zPlayer*>(ripple.owner)->IsAI();
        // Once a human player's ripple is the nearest so far, the companion's are passed over.
        if (ai && humanChosen) continue;
        const float d = Dist2(ripple.pos, position);
        if (d >= nearest) continue;
        nearest = d;
        chosen = i;
        humanChosen = !ai;
    }
    return NewestOfOwner(chosen);
}
