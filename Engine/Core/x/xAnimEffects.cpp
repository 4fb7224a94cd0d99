// The two rings of (owner, state) pairs and the starting, positioning and stopping of a state's
// effects as its layer plays.
#include "Engine/Core/x/xAnimEffects.h"

#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xEffectAttachIntf.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zSoundModule.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/System/Game.h"

// A pair is looked up by owner and state together, so two layers of one owner playing the same
// state object share it. The live pairs are At(0) to At(size - 1).
zQueue<xAnimVFXPair, kAnimPairRing> vfxPool;
zQueue<xAnimSFXPair, kAnimPairRing> sfxPool;

void xAnimPair::Init() {
    owner = nullptr;
    state = nullptr;
    lastSurface = nullptr;
}

// Clears the pointers without giving the spawn points back, so a pair that still holds some has to
// go through ReleaseSpawnPoints first.
void xAnimVFXPair::Init() {
    xAnimPair::Init();
    for (FX::zFXSpawn*& point : spawnPt) point = nullptr;
}

void xAnimSFXPair::Init() {
    xAnimPair::Init();
    for (zSoundAsset*& asset : pSoundAssets) asset = nullptr;
    loopingEvent = nullptr;
}

namespace {

void TraceEffect(const xEffectAttachIntf* owner, const char* kind, unsigned long long id, const char* what) {
    if (!Host::TraceOn(Host::Trace::Anim)) return;
    Host::TracePrint(Host::Trace::Anim, "anim 0x%016llX effect %s 0x%llX %s", static_cast<unsigned long long>(owner ? owner->id : 0), kind, id,
                     what);
}

// A null owner is matched like any other. The pointer returned is good only until the next removal
// or TakePair, since both change what a slot holds.
template <typename Pair>
Pair* FindPair(zQueue<Pair, kAnimPairRing>& ring, const xEffectAttachIntf* owner, const xAnimState* state) {
    for (int k = 0; k < ring.size; ++k) {
        Pair& pair = ring.At(k);
        if (pair.owner == owner && pair.state == state) return &pair;
    }
    return nullptr;
}

// Swaps the last pair into the gap, so order is not kept: removing A from A, B, C leaves C, B.
// Index k then holds a pair the caller has not seen yet, and a loop must look at k again before
// moving on.
template <typename Pair>
void RemoveAt(zQueue<Pair, kAnimPairRing>& ring, int k) {
    if (ring.size == 1) {
        ring.first = (ring.first + 1) % kAnimPairRing;
    } else {
        Pair& last = ring.At(ring.size - 1);
        Pair& pair = ring.At(k);
        if (&pair != &last) {
            Pair moved = last;
            last = pair;
            pair = moved;
        }
    }
    if (--ring.size == 0) ring.first = 0;
}

// Drops the pair without stopping anything it holds; callers do that beforehand.
template <typename Pair>
void RemovePair(zQueue<Pair, kAnimPairRing>& ring, const Pair* target) {
    for (int k = 0; k < ring.size; ++k) {
        if (&ring.At(k) != target) continue;
        RemoveAt(ring, k);
        return;
    }
}

// The pair stays in the ring. Its slots are nulled so that a second release cannot hand the same
// point back twice.
void ReleaseSpawnPoints(xAnimVFXPair& pair) {
    for (FX::zFXSpawn*& point : pair.spawnPt) {
        zFXScriptSpawnPtMgr::ReturnPoolSpawnPoint(point);
        point = nullptr;
    }
}

// Stops the pair's looping event when it is not `keep`.
void StopOtherLoop(xAnimSFXPair& pair, const zSoundEvent* keep) {
    if (!pair.loopingEvent || pair.loopingEvent == keep) return;
    GlobalGetSoundModule()->Stop(pair.loopingEvent);
    pair.loopingEvent = nullptr;
}

// A full ring reuses its oldest pair; what that pair keeps running is stopped first, so nothing
// plays on without an owner that could stop it, and its state's sounds may start again.
void Forget(xAnimVFXPair& pair) { ReleaseSpawnPoints(pair); }

void Forget(xAnimSFXPair& pair) {
    StopOtherLoop(pair, nullptr);
    if (!pair.state) return;
    // bIsPlaying is kept on the state's effect, not in the pair. Left set after the pair is gone,
    // it would make StartSound return early.
    for (xAnimSoundEffect* effect = pair.state->SoundEffects; effect; effect = effect->Next) effect->bIsPlaying = false;
}

template <typename Pair>
Pair& TakePair(zQueue<Pair, kAnimPairRing>& ring, xEffectAttachIntf* owner, xAnimState* state) {
    // On a full ring this is the slot of the first pair, and moving first on makes it the last.
    // Forget has to run before Init, which wipes the pointers it needs.
    Pair& pair = ring.At(ring.size);
    if (ring.size == kAnimPairRing) {
        Forget(pair);
        ring.first = (ring.first + 1) % kAnimPairRing;
    } else {
        ++ring.size;
    }
    pair.Init();
    pair.owner = owner;
    pair.state = state;
    return pair;
}

int SoundEffectCount(const xAnimState* state) {
    int n = 0;
    for (const xAnimSoundEffect* e = state->SoundEffects; e; e = e->Next) ++n;
    return n;
}

// Called only when a state gets a new pair, so a long-playing state is not reported on every run.
void ReportCapped(const xAnimState* state, const char* kind, int count) {
    if (count <= kAnimPairSlots) return;
    OSReport("xAnimEffects: state %s has %d %s effects; only the first %d play\n", state->Name ? state->Name : "", count, kind, kAnimPairSlots);
}

bool Due(const xAnimEffectTiming& timing, float time) {
    return timing.startTime < time && (timing.endTime <= 0.0f || timing.endTime > time);
}

// The cast is unchecked: Play->Object has to be an xEffectAttachIntf or null.
xEffectAttachIntf* OwnerOf(const xAnimSingle* single) { return static_cast<xEffectAttachIntf*>(single->Play->Object); }

void RunVisualEffects(xAnimSingle* single, xEffectAttachIntf* owner) {
    xAnimState* state = single->State;
    const SurfaceGamePlay* surface = owner ? owner->GetSurface() : nullptr;
    xAnimVFXPair* pair = FindPair(vfxPool, owner, state);
    if (!pair) {
        ReportCapped(state, "visual", static_cast<int>(state->mNumVFXEffects));
        pair = &TakePair(vfxPool, owner, state);
    } else if (pair->lastSurface != surface) {
        // With the points gone, the loop below takes new ones, and effects that are due start
        // again on the new surface.
        ReleaseSpawnPoints(*pair);
    }
    const uint32_t count = state->mNumVFXEffects < kAnimPairSlots ? state->mNumVFXEffects : kAnimPairSlots;
    for (uint32_t k = 0; k < count; ++k) {
        xAnimVFX_Effect& effect = state->VFXEffects[k];
        effect.surface = surface;
        // The surface's own effect type is not read from its record yet, so no override applies.
        const uint64_t templateId = effect.spawnSource ? effect.spawnSource->FXSpawnID.Get() : 0;
        FX::zFXSpawn* templ = zFXScriptSpawnPtMgr::FindTemplate(templateId);
        if (!templ) continue;
        // The point is taken as soon as the template is found, even before the effect is due, and
        // stays in its slot. If none could be had, the next run tries again.
        if (!pair->spawnPt[k]) pair->spawnPt[k] = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint(state->Name);
        FX::zFXSpawn* point = pair->spawnPt[k];
        // A running point is left alone; one that has finished while its effect is still due is
        // started again.
        if (!point || !Due(effect, single->Time) || point->IsRunning()) continue;
        point->Init(templ, owner, owner ? owner->GetAttachModel() : nullptr, -1, nullptr, nullptr, nullptr, nullptr, false);
        TraceEffect(owner, "vfx", templateId, "start");
    }
    pair->lastSurface = surface;
}

void StartSound(xAnimSoundEffect* effect, xAnimSFXPair& pair, const xVec3* position, int slot, xEffectAttachIntf* owner) {
    if (effect->bIsPlaying) return;
    zSoundAsset& asset = effect->SoundAsset;
    // Assets of a looping-pool state are not recorded, so the loops over pSoundAssets pass over
    // them; the pair then knows such a state's sound only through loopingEvent.
    if (!pair.state->isLoopingPool) pair.pSoundAssets[slot] = &asset;
    // Leaves bIsPlaying unset, so an asset without indices is looked at again on the next run.
    if (asset.indicesCount <= 0) return;
    // Bit 0x20000 of the last indicesTree entry decides whether the effect's surface type picks
    // the variant; otherwise -1 is passed.
    const bool bySurface = (asset.indicesTree[asset.indicesCount - 1] & 0x20000) != 0;
    const int variant = bySurface ? static_cast<int>(static_cast<uint32_t>(effect->surfaceTypeID)) : -1;
    asset.event = GlobalGetSoundModule()->Play(&asset, 0, variant, nullptr, -1);
    if (asset.event) {
        asset.SetPosition(position);
        if (asset.IsLoopingEvent()) {
            // A pair holds one looping event at a time, so a new loop ends the previous one.
            StopOtherLoop(pair, asset.event);
            pair.loopingEvent = asset.event;
        }
    }
    // Set even when Play returned no event, so a sound that failed to start is not tried again on
    // every run.
    effect->bIsPlaying = true;
    TraceEffect(owner, "sound", zSoundAssetTraceID(asset), "start");
}

void RunSounds(xAnimSingle* single, xEffectAttachIntf* owner) {
    xAnimState* state = single->State;
    xAnimSFXPair* pair = FindPair(sfxPool, owner, state);
    if (!pair) {
        ReportCapped(state, "sound", SoundEffectCount(state));
        pair = &TakePair(sfxPool, owner, state);
    }
    const xVec3* position = owner ? owner->GetSoundPosition() : nullptr;
    int slot = 0;
    for (xAnimSoundEffect* effect = state->SoundEffects; effect && slot < kAnimPairSlots; effect = effect->Next, ++slot) {
        // A sound starts once inside its time window. After that, runs only move its event, even
        // past endTime; ending it is left to the stop functions.
        if (Due(*effect, single->Time) && !effect->bIsPlaying) StartSound(effect, *pair, position, slot, owner);
        else if (effect->bIsPlaying && effect->SoundAsset.event && !System::gSoundReadyToExit) effect->SoundAsset.Update3DPosition();
    }
}

void StopSoundEvent(xAnimSFXPair& pair, zSoundAsset* asset) {
    // Passing the asset's own event as the one to keep prevents it from being stopped twice when
    // it is also the pair's loop.
    StopOtherLoop(pair, asset->event);
    GlobalGetSoundModule()->Stop(asset->event);
}

} // namespace

// Goes through all assets recorded in the pair, not just this effect's own. Events without
// stopOnAnimEnd are not stopped by their own entry. With no pair nothing changes, bIsPlaying
// included.
void xAnimSoundEffect::Stop(xEffectAttachIntf* owner, xAnimState* state) {
    xAnimSFXPair* pair = FindPair(sfxPool, owner, state);
    if (!pair) return;
    for (zSoundAsset* asset : pair->pSoundAssets)
        if (asset && asset->event && asset->stopOnAnimEnd) StopSoundEvent(*pair, asset);
    if (bIsPlaying) TraceEffect(owner, "sound", zSoundAssetTraceID(SoundAsset), "stop");
    bIsPlaying = false;
    totalTime = 0.0f;
}

void EffectSingleRun(xAnimSingle* single) {
    xAnimState* state = single->State;
    if (!state || (!state->SoundEffects && state->mNumVFXEffects == 0)) return;
    xEffectAttachIntf* owner = OwnerOf(single);
    if (state->mNumVFXEffects > 0 && state->VFXEffects) RunVisualEffects(single, owner);
    // NoSoundFX holds back sounds only; visual effects run regardless.
    if (!globals.NoSoundFX && state->SoundEffects) RunSounds(single, owner);
}

void EffectSingleStop(xAnimSingle* single) {
    xAnimState* state = single->State;
    if (!state || (!state->SoundEffects && state->mNumVFXEffects == 0)) return;
    xEffectAttachIntf* owner = OwnerOf(single);
    if (state->mNumVFXEffects > 0 && state->VFXEffects) {
        if (xAnimVFXPair* pair = FindPair(vfxPool, owner, state)) {
            for (uint32_t k = 0; k < state->mNumVFXEffects && k < kAnimPairSlots; ++k) {
                if (pair->spawnPt[k]) {
                    const uint64_t id = state->VFXEffects[k].spawnSource ? state->VFXEffects[k].spawnSource->FXSpawnID.Get() : 0;
                    zFXScriptSpawnPtMgr::ReturnPoolSpawnPoint(pair->spawnPt[k]);
                    TraceEffect(owner, "vfx", id, "stop");
                }
                state->VFXEffects[k].totalTime = 0.0f;
                pair->spawnPt[k] = nullptr;
            }
            // RemovePair releases nothing, so it comes after the loop has returned each point and
            // cleared its slot.
            RemovePair(vfxPool, pair);
        }
    }
    if (globals.NoSoundFX || !state->SoundEffects) return;
    // Stop looks the pair up itself, so the pair may go only after the last effect has been
    // stopped. Effects beyond the slot limit are included, which resets their flags too.
    for (xAnimSoundEffect* effect = state->SoundEffects; effect; effect = effect->Next) effect->Stop(owner, state);
    if (xAnimSFXPair* pair = FindPair(sfxPool, owner, state)) RemovePair(sfxPool, pair);
}

void EffectSingleStopOwnerGone(xAnimSingle* single) {
    xAnimState* state = single->State;
    if (state && state->SoundEffects && !globals.NoSoundFX) {
        if (xAnimSFXPair* pair = FindPair(sfxPool, OwnerOf(single), state)) {
            // Here stopOnAnimEnd is ignored, so sounds that would outlast the animation end as
            // well.
            for (zSoundAsset* asset : pair->pSoundAssets)
                if (asset && asset->event) StopSoundEvent(*pair, asset);
        }
    }
    // Runs last because it removes the pair whose assets the loop above needs.
    EffectSingleStop(single);
}

void xAnimVFX_RemovePairs(xEffectAttachIntf* owner) {
    // k does not advance after a removal, because RemoveAt has put another pair there.
    for (int k = 0; k < vfxPool.size;) {
        xAnimVFXPair& at = vfxPool.At(k);
        if (at.owner != owner) {
            ++k;
            continue;
        }
        // The copy is needed because the slot behind the reference may hold a different pair once
        // RemoveAt returns.
        xAnimVFXPair removed = at;
        RemoveAt(vfxPool, k);
        ReleaseSpawnPoints(removed);
    }
}

void xAnimSFX_RemovePairs(xEffectAttachIntf* owner) {
    for (int k = 0; k < sfxPool.size;) {
        xAnimSFXPair& at = sfxPool.At(k);
        if (at.owner != owner) {
            ++k;
            continue;
        }
        // Copied for the same reason as in the visual ring; the events are then stopped from the
        // copy, whatever their stopOnAnimEnd says.
        xAnimSFXPair removed = at;
        RemoveAt(sfxPool, k);
        for (zSoundAsset* asset : removed.pSoundAssets)
            if (asset && asset->event) StopSoundEvent(removed, asset);
    }
}

// Moves the recorded events of all live pairs, whether or not their layer is still inside an
// effect's time window.
void AnimSFXInstances_Update() {
    for (int k = 0; k < sfxPool.size; ++k)
        for (zSoundAsset* asset : sfxPool.At(k).pSoundAssets)
            if (asset && asset->event) asset->Update3DPosition();
}

// Walks the whole data array, so slots outside the live range are cleared too. Nothing is stopped
// or returned here; that takes DeInitAnimFXInstances with stopAll beforehand.
void InitAnimFXInstances() {
    for (xAnimVFXPair& pair : vfxPool.data) pair.Init();
    for (xAnimSFXPair& pair : sfxPool.data) pair.Init();
    vfxPool.first = vfxPool.size = 0;
    sfxPool.first = sfxPool.size = 0;
}

void DeInitAnimFXInstances(bool stopAll) {
    if (stopAll) {
        for (int k = 0; k < vfxPool.size; ++k) ReleaseSpawnPoints(vfxPool.At(k));
        for (int k = 0; k < sfxPool.size; ++k) {
            xAnimSFXPair& pair = sfxPool.At(k);
            for (zSoundAsset* asset : pair.pSoundAssets)
                if (asset && asset->event) GlobalGetSoundModule()->Stop(asset->event);
            if (pair.state && pair.state->SoundEffects) pair.state->SoundEffects->bIsPlaying = false;
        }
    }
    // Without stopAll the rings are simply emptied. Old pointers stay in the slots until TakePair
    // initialises a slot for its next use.
    vfxPool.first = vfxPool.size = 0;
    sfxPool.first = sfxPool.size = 0;
}
