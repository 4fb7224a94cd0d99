/*
 * Plays the effects of a runtime entity. Setup turns the ids in its asset into templates and a
 * ribbon, Spawned starts the trail, the active effect and the spawn effect, and Cleanup hands back
 * the ribbon and the active effect's spawn point. Both effects start through _EmitEffect, which
 * borrows a pool spawn point and decides what it is tied to. The owner pointer has to be set
 * before Spawned, which otherwise does nothing.
 */
#include "Engine/Game/zRuntimeEntityFX.h"

#include "Engine/Core/x/xBase.h"
#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xFXRibbon.h"
#include "Engine/Game/zFXRibbonPool.h"
#include "Engine/Game/zFXScriptSpawnPtMgr.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zRibbon.h"
#include "Engine/Game/zRuntimeEntity.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/EntityRecords.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/Util/RTTIDTypes.h"

namespace {

/// The base flag NPC objects carry.
constexpr uint16_t kRuntimeEntityFXNPCFlag = 0x100;
constexpr uint32_t kRuntimeEntityFXNPCType = Util::RTTID_IndexOfName("NPC_Base");

// A zero id, or one that finds nothing, leaves the field as it was: null by default, or the result
// of an earlier Setup.
void RuntimeEntityFXResolve(FX::zFXSpawn*& field, uint64_t id) {
    if (!id) return;
    if (FX::zFXSpawn* placed = FX::zFXSpawn::Find(id)) field = placed;
}

/// What an effect started for `owner` follows: an NPC's entity, else the owner when it is a game
/// entity; null when it is neither.
xEffectAttachIntf* RuntimeEntityFXDriver(xBase* owner) {
    if (!owner) return nullptr;
    // Flag and type must both match before the downcast. This test comes first, so an NPC that
    // also carries the entity flag still yields its npcEntity.
    if ((owner->baseFlags & kRuntimeEntityFXNPCFlag) && Util::RTTID_DerivesFrom(owner->typeID, kRuntimeEntityFXNPCType))
        return static_cast<zNPCBase*>(owner)->npcEntity;
    return (owner->baseFlags & kBaseIsEntity) ? static_cast<xEnt*>(owner) : nullptr;
}

} // namespace

void zRuntimeEntityFX::Setup(const zRuntimeEntityCreateInfo* info) {
    const Zozu::RuntimeEntityAsset* asset = info ? info->reAsset : nullptr;
    if (!asset) return;
    // Only a ribbon entity can lend a trail; an id naming anything else is no ribbon.
    if (const uint64_t ribbonId = asset->RibbonEffectID.Get()) ribbonEffect = zRibbon::Of(zSceneFindObject(ribbonId));
    RuntimeEntityFXResolve(activeFXAsset, asset->ActiveFXSpawnID.Get());
    RuntimeEntityFXResolve(spawnFXAsset, asset->SpawnFXSpawnID.Get());
    RuntimeEntityFXResolve(deathFXAsset, asset->DeathFXSpawnID.Get());
    RuntimeEntityFXResolve(pingFXAsset, asset->PingFXSpawnID.Get());
    RuntimeEntityFXResolve(timeoutFXAsset, asset->TimeoutFXSpawnID.Get());
}

FX::zFXSpawn* zRuntimeEntityFX::_EmitEffect(const char* name, FX::zFXSpawn* fx, xMat4x3* location, bool enableFXVelocityScaling,
                                            bool autoRelease) {
    FX::zFXSpawn* fxSpawn = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint(name);
    if (!fxSpawn) return nullptr;
    if (location) {
        // Following needs a velocity, the scaling request and the address of ownerInitialMat
        // itself; a matrix with equal values elsewhere is copied.
        const xVec3* dPos = owner ? owner->GetDPos() : nullptr;
        // The spawn point keeps pointing at a followed location, so only a location the holder
        // owns (and outlives the effect with) is followed; any other is copied.
        if (dPos && enableFXVelocityScaling && location == &ownerInitialMat)
            fxSpawn->Init(fx, nullptr, nullptr, -1, &location->pos, dPos, nullptr, location, autoRelease);
        else
            fxSpawn->Init(fx, nullptr, nullptr, -1, nullptr, nullptr, &location->pos, location, autoRelease);
        return fxSpawn;
    }
    // Two hops: the holder's owner is the runtime entity, whose own owner is the game object to
    // follow.
    xEffectAttachIntf* driver = RuntimeEntityFXDriver(owner ? owner->owner : nullptr);
    fxSpawn->Init(fx, driver, driver ? driver->ogModel : nullptr, -1, nullptr, nullptr, nullptr, nullptr, autoRelease);
    return fxSpawn;
}

void zRuntimeEntityFX::Spawned() {
    if (!owner) return;
    xMat4x3 curMat{};
    owner->GetCurMatrix(&curMat);
    if (ribbonEffect) {
        ribbon = ribbonEffect->createRibbon();
        ribbonEffect->emit(ribbon, curMat);
    }
    if (activeFXAsset) {
        if (const xMat4x3* ownerMatPtr = owner->GetCurMatrixPtr()) {
            // Copied into the member first, because _EmitEffect follows only that address. Without
            // a matrix pointer no active effect starts.
            ownerInitialMat = *ownerMatPtr;
            activeFXScriptSpawnPoint = _EmitEffect("RuntimeEntity_ActiveVFX", activeFXAsset, &ownerInitialMat, true, false);
        }
    }
    // The returned point is not kept, as autoRelease is true; the active effect passes false and
    // is held until Cleanup.
    if (spawnFXAsset) _EmitEffect("RuntimeEntity_SpawnVFX", spawnFXAsset, nullptr, false, true);
    active = true;
}

void zRuntimeEntityFX::Cleanup() {
    zFXScriptSpawnPtMgr::ReturnPoolSpawnPoint(activeFXScriptSpawnPoint);
    activeFXScriptSpawnPoint = nullptr;
    // With ribbonEffect cleared too, a later Spawned starts no trail until Setup resolves the
    // ribbon again.
    if (ribbonEffect) {
        ribbonEffect->destroyRibbon(ribbon);
        ribbon = nullptr;
        ribbonEffect = nullptr;
    }
    active = false;
}
