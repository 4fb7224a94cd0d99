#pragma once
// Reference-model animation: many small instances inside one model each play a shared animation at
// their own time. The shared animations sit in a pool of 50 unique entries, the instances' nodes in
// a pool of 1,000, and a frame-rate-driven limit caps how many instances of a model animate.

#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xMemPool.h"
#include "Source/Engine/World/xModelInstance.h"

#include <cstdint>

struct xModelInstance::RefUniqueAnimation {
    xAnimFile animFile;
    void* animFileRawDataPtr; ///< the file's single raw-data slot
    uint64_t animID;          ///< 0 while the entry is free
    uint32_t refCount;
    RefUniqueAnimation* next;
    RefUniqueAnimation* previous;
};

/// A request to play an animation on a range of a reference entry's instances.
struct xRefModelAnimationData {
    uint64_t animationID;
    uint64_t referenceID;
    uint32_t firstBoundInstance;
    int32_t numBoundInstances; ///< negative: to the end of the entry
    bool looping;
    bool randomizeStartTime;
};

constexpr unsigned kRefUniqueAnimations = 50;
constexpr unsigned kRefInstanceNodes = 1000;
/// The limit's value while none applies.
constexpr uint32_t kRefAnimNoLimit = 0xFFFFFFFF;

namespace xModelRefAnim {
extern xModelInstance::RefUniqueAnimation uniqueRefAnimations[kRefUniqueAnimations];
extern xModelInstance::RefUniqueAnimation* uniqueRefAnimationsUsed;
extern xModelInstance::RefUniqueAnimation* uniqueRefAnimationsAvailable;
extern xMemPool refAnimPool;
extern uint32_t referenceAnimationLimit;
extern float referenceAnimationLODMinFPS;
extern float referenceAnimationLODCurrentFPS;
extern float refAnimLimitRefreshTimeElapsed;
constexpr float refAnimLimitRefreshTime = 0.25f;
} // namespace xModelRefAnim

/// Clears n (at most 50) unique entries and chains them into the available list in array order.
void xModelUniqueRefAnimationPoolInit(unsigned n);
/// Makes the node pool of `count` nodes (it never grows); false, reported, without memory.
bool xModelRefAnimNodePoolInit(unsigned count);
/// Drops n references of the entry; one that reaches 0 becomes available again.
void xModelRemoveRefAnimation(xModelInstance::RefUniqueAnimation* entry, unsigned n);
/// Advances the frame-rate estimate and, every quarter second, the limit.
void xModelUpdateReferenceAnimationLODFPS(float dt);
/// Keeps the low 14 bits of a squared distance, as the node stores and compares it.
void xModelStoreLODDistance(xModelInstance::RefInstanceAnimation* node, uint32_t distance2);
/// Sets the limit and, when it changes, writes `anim reflimit N|none`.
void xModelSetReferenceAnimationLimit(uint32_t limit);
