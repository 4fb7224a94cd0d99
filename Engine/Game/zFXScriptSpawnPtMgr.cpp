/*
 * Lends spawn points out of a fixed array by slot number. Setup builds the slots and opens the
 * pool; a borrower draws a number from the ring, and if none is left a slot already given back is
 * taken over. A returned slot stays lent while its effect finishes, and UpdateAll frees it once
 * toFree is set. The ring holds slot numbers plus one, as a draw of 0 means empty.
 * sInvalidSceneState keeps the entry points away from the slots outside a scene.
 */
#include "Engine/Game/zFXScriptSpawnPtMgr.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/NumberPool.h"
#include "Engine/Game/zFXSpawn.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"

#include <new>

namespace SpawnPointMgr::Local {

/// The pool of one scene: its slots, their per-widget arrays and the ring of free slot numbers.
struct ScriptSpawnPool {
    FX::zFXSpawn* slots = nullptr; ///< kSlotCount spawn points
    NumberPool mNumPool;
};

ScriptSpawnPool fxScriptSpawnPtMgr;
/// Between scene exit and the next set-up: the pool must not be touched.
bool sInvalidSceneState = true;

} // namespace SpawnPointMgr::Local

namespace {

using SpawnPointMgr::Local::fxScriptSpawnPtMgr;
using SpawnPointMgr::Local::sInvalidSceneState;

constexpr uint32_t kScriptPoolSlots = zFXScriptSpawnPtMgr::kSlotCount;

// Unchecked: the slots must exist and i must be below kSlotCount.
FX::zFXSpawn& ScriptSlot(uint32_t i) { return fxScriptSpawnPtMgr.slots[i]; }

// Frees slot i: cleaned when asked, then free and its number back in the ring.
void FreeScriptSlot(uint32_t i, bool cleanup) {
    FX::zFXSpawn& spawn = ScriptSlot(i);
    if (cleanup) spawn.Cleanup();
    spawn.isFree = true;
    spawn.toFree = false;
    spawn.mFlags = 0;
    spawn.mNumEvents = 0; // nothing of the last effect is stopped again before the next Init
    // Slot 0 goes back as number 1. This must happen once per lending, or the ring would hand the
    // same slot to two borrowers.
    fxScriptSpawnPtMgr.mNumPool.GiveBack(i + 1);
    Host::TracePrint(Host::Trace::Fx, "fx pool free %u", i);
}

// Kills and frees every lent slot.
void KillLentSlots() {
    for (uint32_t i = 0; i < kScriptPoolSlots; ++i) {
        FX::zFXSpawn& spawn = ScriptSlot(i);
        if (spawn.isFree) continue;
        spawn.StopAllFX(true);
        FreeScriptSlot(i, true);
    }
}

// Lends slot i to a new borrower.
FX::zFXSpawn* LendScriptSlot(uint32_t i, const char* name) {
    FX::zFXSpawn& spawn = ScriptSlot(i);
    spawn.isFree = false;
    // A borrower that noted generation 4 is refused once the slot is lent again at 5. Freeing does
    // not change the number; isFree covers that case.
    ++spawn.mGeneration;
    Host::TracePrint(Host::Trace::Fx, "fx pool get %u %s", i, name ? name : "");
    return &spawn;
}

} // namespace

void zFXScriptSpawnPtMgr::Setup() {
    const uint32_t arrayBytes = FX::zFXSpawn::PooledArrayBytes();
    auto* slots = static_cast<FX::zFXSpawn*>(xMemAlloc(Memory::GlobalHeapMain, kScriptPoolSlots * sizeof(FX::zFXSpawn), 0, eMemMgrTag_FXScript));
    auto* arrays = static_cast<unsigned char*>(xMemAlloc(Memory::GlobalHeapMain, kScriptPoolSlots * arrayBytes, 0, eMemMgrTag_FXScript));
    auto* ring = static_cast<uint32_t*>(xMemAlloc(Memory::GlobalHeapMain, kScriptPoolSlots * sizeof(uint32_t), 0, eMemMgrTag_Particle));
    // The pool is opened at the very end, so a failed allocation here leaves it as closed as
    // SceneExit left it.
    if (!slots || !arrays || !ring) {
        OSReport("zFXScriptSpawnPtMgr: no memory for the script spawn-point pool; no effect can be borrowed\n");
        return;
    }
    for (uint32_t i = 0; i < kScriptPoolSlots; ++i) {
        FX::zFXSpawn* spawn = new (&slots[i]) FX::zFXSpawn();
        // The per-widget arrays are one block cut into equal slices: slot 3 uses the bytes from 3
        // * arrayBytes on.
        spawn->ConstructPooled(arrays + i * arrayBytes);
        spawn->toFree = false;
        spawn->isFree = true;
    }
    fxScriptSpawnPtMgr.slots = slots;
    fxScriptSpawnPtMgr.mNumPool.Setup(ring, kScriptPoolSlots);
    sInvalidSceneState = false;
}

FX::zFXSpawn* zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint(const char* name) {
    if (sInvalidSceneState) return nullptr;
    const uint32_t n = fxScriptSpawnPtMgr.mNumPool.Draw();
    if (n > 0) return LendScriptSlot(n - 1, name);
    // The failed draw is not a lent slot: undo it, so that the ring's count stays true.
    fxScriptSpawnPtMgr.mNumPool.GiveBack(0);
    // A random start from 0 to 255 spreads the takeovers over the slots. The search wraps: from
    // 250, step 10 looks at slot 4.
    const uint32_t start = (xrand_GenRandInt32() >> 8) & 0xFF;
    for (uint32_t k = 0; k < kScriptPoolSlots; ++k) {
        const uint32_t i = (start + k) % kScriptPoolSlots;
        FX::zFXSpawn& spawn = ScriptSlot(i);
        // Just slots given back by their borrower carry this flag; one still in a borrower's hands
        // is never taken.
        if (!(spawn.mFlags & FX::kSpawnAutoRelease)) continue;
        spawn.StopAllFX(true);
        spawn.Cleanup();
        spawn.toFree = false;
        // Clearing the flags drops the auto-release mark, so the new borrower's slot is not up for
        // takeover. The number stays out of the ring, because the slot passes directly from one
        // lending to the next.
        spawn.mFlags = 0;
        spawn.mNumEvents = 0;
        return LendScriptSlot(i, name);
    }
    Host::TracePrint(Host::Trace::Fx, "fx pool none %s", name ? name : "");
    return nullptr;
}

int zFXScriptSpawnPtMgr::SlotOf(const FX::zFXSpawn* point) {
    if (!point || !fxScriptSpawnPtMgr.slots) return -1;
    const FX::zFXSpawn* first = fxScriptSpawnPtMgr.slots;
    if (point < first || point >= first + kScriptPoolSlots) return -1;
    return static_cast<int>(point - first);
}

bool zFXScriptSpawnPtMgr::IsCurrent(const FX::zFXSpawn* point, uint32_t generation) {
    // The slot test comes before the reads through point, so null or a pointer from elsewhere is
    // not dereferenced.
    return !sInvalidSceneState && SlotOf(point) >= 0 && !point->isFree && point->mGeneration == generation;
}

void zFXScriptSpawnPtMgr::ReturnPoolSpawnPoint(FX::zFXSpawn* usedSpawnPt) {
    if (sInvalidSceneState || SlotOf(usedSpawnPt) < 0 || usedSpawnPt->isFree) return;
    // Hands on the slot's present generation, so whichever lending is current is the one returned.
    ReturnPoolSpawnPoint(usedSpawnPt, usedSpawnPt->mGeneration);
}

void zFXScriptSpawnPtMgr::ReturnPoolSpawnPoint(FX::zFXSpawn* usedSpawnPt, uint32_t generation) {
    if (!IsCurrent(usedSpawnPt, generation)) return;
    // Marks the slot for takeover; it stays lent while the effect finishes.
    usedSpawnPt->mFlags |= FX::kSpawnAutoRelease;
    usedSpawnPt->StopAllFX(false);
    // The finishing effect keeps no pointers to the borrower's driver or model, which may go away
    // before it ends.
    usedSpawnPt->mDriver = nullptr;
    usedSpawnPt->mDriverPos = nullptr;
    usedSpawnPt->mDriverDPos = nullptr;
    usedSpawnPt->mModel = nullptr;
    Host::TracePrint(Host::Trace::Fx, "fx pool return %d", SlotOf(usedSpawnPt));
}

void zFXScriptSpawnPtMgr::ReleasePoolSpawnPoint(FX::zFXSpawn* usedSpawnPt, uint32_t generation) {
    if (!IsCurrent(usedSpawnPt, generation)) return;
    usedSpawnPt->StopAllFX(true);
    // Unlike a return, this puts the number back in the ring at once, so the next request may get
    // this slot.
    FreeScriptSlot(static_cast<uint32_t>(SlotOf(usedSpawnPt)), true);
}

void zFXScriptSpawnPtMgr::UpdateAll(float dt) {
    if (sInvalidSceneState) return;
    for (uint32_t i = 0; i < kScriptPoolSlots; ++i) {
        FX::zFXSpawn& spawn = ScriptSlot(i);
        if (spawn.isFree) continue;
        // A slot due to be freed is not updated in the same pass.
        if (spawn.toFree) FreeScriptSlot(i, true);
        else spawn.Update(dt);
    }
}

void zFXScriptSpawnPtMgr::Reset() {
    if (sInvalidSceneState) return;
    KillLentSlots();
}

void zFXScriptSpawnPtMgr::SceneExit() {
    // Killing uses the slots, so it comes before closing; a second call finds the pool closed and
    // skips it.
    if (!sInvalidSceneState) KillLentSlots();
    sInvalidSceneState = true;
}

FX::zFXSpawn* zFXScriptSpawnPtMgr::FindTemplate(uint64_t id) { return FX::zFXSpawn::Find(id); }

int zFXScriptSpawnPtMgr::LentCount() {
    if (sInvalidSceneState) return 0;
    int lent = 0;
    // Slots given back but still finishing are counted too.
    for (uint32_t i = 0; i < kScriptPoolSlots; ++i) lent += ScriptSlot(i).isFree ? 0 : 1;
    return lent;
}
