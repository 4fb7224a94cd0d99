#pragma once
// Sounds and visual effects that an animation state starts while it plays. The effect records
// belong to the state (so every instance playing the table shares them); what each owner has
// started is tracked in two fixed rings of 128 pairs, one pair per (owner, state).

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/zQueue.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zSoundAsset.h"
#include "Engine/Schema/SoundAnimationCollectibleRecords.h"

#include <cstdint>

class xEffectAttachIntf;
struct SurfaceGamePlay;

/// An effect is due while startTime < layer time and (endTime <= 0 or endTime > layer time).
struct xAnimEffectTiming {
    float totalTime;
    float startTime;
    float endTime;
};

struct xAnimSoundEffect : xAnimEffectTiming {
    xAnimSoundEffect* Next; ///< the state's list
    zSoundAsset SoundAsset;
    uint64_t surfaceTypeID;
    bool bIsPlaying; ///< started and not yet stopped through a pair

    /// Stops the sounds of the pair (owner, state) that end with their animation; nothing without
    /// that pair.
    void Stop(xEffectAttachIntf* owner, xAnimState* state);
};

struct xAnimVFX_Effect : xAnimEffectTiming {
    const Zozu::AnimationSet::AnimVFX* spawnSource;
    const SurfaceGamePlay* surface; ///< the surface last seen
};

/// Effects of one kind that a pair tracks; a state's further ones are reported and not played.
constexpr int kAnimPairSlots = 4;
/// Pairs of a ring.
constexpr int kAnimPairRing = 128;

struct xAnimPair {
    virtual ~xAnimPair() = default;
    virtual void Init();
    xEffectAttachIntf* owner = nullptr;
    xAnimState* state = nullptr;
    const SurfaceGamePlay* lastSurface = nullptr;
};

struct xAnimVFXPair : xAnimPair {
    void Init() override;
    FX::zFXSpawn* spawnPt[kAnimPairSlots] = {};
};

struct xAnimSFXPair : xAnimPair {
    void Init() override;
    zSoundAsset* pSoundAssets[kAnimPairSlots] = {};
    zSoundEvent* loopingEvent = nullptr;
};

extern zQueue<xAnimVFXPair, kAnimPairRing> vfxPool;
extern zQueue<xAnimSFXPair, kAnimPairRing> sfxPool;

/// Starts the due effects of the layer's state and keeps its sounds positioned.
void EffectSingleRun(xAnimSingle* single);
/// Stops everything the layer's owner started for the layer's state and removes both pairs.
void EffectSingleStop(xAnimSingle* single);
/// Stops every sound the layer's owner started for the layer's state, also those that would play on
/// past their animation, because the owner goes; then as EffectSingleStop.
void EffectSingleStopOwnerGone(xAnimSingle* single);
/// Remove every pair of the owner, releasing its spawn points or stopping its sounds.
void xAnimVFX_RemovePairs(xEffectAttachIntf* owner);
void xAnimSFX_RemovePairs(xEffectAttachIntf* owner);
/// Moves every sound of the sound ring to its tracked position (once per frame).
void AnimSFXInstances_Update();
/// Initialises all pairs of both rings and empties them (scene initialisation).
void InitAnimFXInstances();
/// Empties both rings; with stopAll (scene reset) first releases every spawn point and stops every
/// recorded sound.
void DeInitAnimFXInstances(bool stopAll);
