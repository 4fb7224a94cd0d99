// Players and their pool, entering states directly, and starting and choosing transitions.
#include "Engine/Core/x/xAnimPlay.h"

#include "Engine/Core/x/xAnimEffects.h"
#include "Engine/Core/x/xAnimEval.h"
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xAnimPlayShared.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xrand.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Graphics/Skeleton.h"
#include "Source/Engine/World/ModelPrototypeEntity.h"
#include "Source/Engine/World/xOGModel.h"

#include <cstddef>
#include <cstring>

using namespace xAnimPlayShared;

namespace {

// A state's masked flag bits name its layer, so an array of this size can be indexed with any
// masked value without a range check.
constexpr int kMaxAnimLayers = AnimState_IndexMask + 1;

// Counts only layers that exist and have a bit in the low 16. It must agree with the test in
// LayOutPlayer, or the blend layers would run past the element. With 3 layers and mask 0xD the
// result is 2: bits 0 and 2 count, bit 3 names no layer.
unsigned int BlendLayerCount(uint32_t numSingle, uint32_t blendMask) {
    unsigned int n = 0;
    for (uint32_t layer = 0; layer < numSingle && layer < 16; ++layer)
        if (blendMask & (1u << layer)) ++n;
    return n;
}

// A player is followed by its layers and then by the blend layers of the layers that have one.
void LayOutPlayer(void* element, uint32_t numSingle, uint32_t blendMask) {
    auto* play = static_cast<xAnimPlay*>(element);
    play->NumSingle = static_cast<uint16_t>(numSingle);
    play->Single = reinterpret_cast<xAnimSingle*>(play + 1);
    // Blend layers are packed in layer order, without gaps for layers that have none. With 3
    // layers and mask 0x5, layer 0 gets the record at index 3 and layer 2 the one at index 4.
    xAnimSingle* blend = play->Single + numSingle;
    for (uint32_t layer = 0; layer < numSingle; ++layer) {
        xAnimSingle& single = play->Single[layer];
        single.Play = play;
        single.Blend = nullptr;
        if (layer >= 16 || !(blendMask & (1u << layer))) continue;
        blend->Play = play;
        blend->Blend = nullptr;
        single.Blend = blend++;
    }
}

// Recovers the mask from the blend pointers, since the pool does not store it. Layers from 16 up
// are never given a blend layer, which keeps the shift within the word.
uint32_t BlendMaskOf(const xAnimPlay* play) {
    uint32_t mask = 0;
    for (uint32_t layer = 0; layer < play->NumSingle; ++layer)
        if (play->Single[layer].Blend) mask |= 1u << layer;
    return mask;
}

// Every element the pool gains takes the layout of the pool's first element.
void xAnimPoolCB(xMemPool* pool, void* element) {
    // Relies on xAnimPoolInit having laid out the first element and set Buffer before adding
    // elements; later elements copy their layer count and blend mask from it.
    const auto* first = static_cast<const xAnimPlay*>(pool->Buffer);
    if (element != first) LayOutPlayer(element, first->NumSingle, BlendMaskOf(first));
    static_cast<xAnimPlay*>(element)->Pool = pool;
}

bool GrowPool(xMemPool* pool) {
    // A pool created for one player has NumRealloc 0 (1 / 2), so it still grows by one.
    const unsigned int count = pool->NumRealloc ? pool->NumRealloc : 1;
    void* block = xMemAlloc(Memory::GlobalHeapMain, pool->Size * count, 0, eMemMgrTag_Anim);
    if (!block) {
        OSReport("xAnimPool: no memory for %u more players\n", count);
        return false;
    }
    xMemPoolAddElements(pool, block, count);
    return true;
}

xAnimPlay* TakePlayer(xMemPool* pool) {
    if (!pool->FreeList && !GrowPool(pool)) return nullptr;
    return static_cast<xAnimPlay*>(xMemPoolTake(pool));
}

// Resets the layer but keeps the two links that LayOutPlayer made. It gives nothing back, so a
// temporary state must be returned first.
void ClearLayer(xAnimSingle* single) {
    xAnimPlay* play = single->Play;
    xAnimSingle* blend = single->Blend;
    *single = xAnimSingle{};
    single->Play = play;
    single->Blend = blend;
}

// Keeps every later index into Single within the player's own layers. A player of 2 layers refuses
// a destination whose state names layer 2.
bool ValidDestination(const xAnimPlay* play, const xAnimTransition* transition) {
    return transition->Dest && (transition->Dest->Flags & AnimState_IndexMask) < play->NumSingle;
}

bool HasCondition(const xAnimTransition* t) { return t->EntryConditional || t->ExitConditional; }

xAnimTransition* ChooseOnLayer(xAnimSingle* single) {
    xAnimPlay* play = single->Play;
    const xAnimTransitionList* list = single->State ? single->State->List : nullptr;
    // The head speaks for the whole list: if its transition has no condition, the layer chooses
    // nothing.
    if (!list || !HasCondition(list->T)) return nullptr;
    for (; list; list = list->Next) {
        xAnimTransition* t = list->T;
        // A queued transition yields only to a higher priority: against a QueuePriority of 5, a
        // priority of 6 is still asked and 5 ends the search. Stopping instead of skipping relies
        // on the list being ordered by falling priority.
        if (single->Sync && t->Priority <= single->Sync->QueuePriority) break;
        if (!HasCondition(t) || !ValidDestination(play, t)) continue;
        // The first passing transition wins, and the conditions of those behind it are not called.
        if (ConditionsPass(t, single)) return t;
    }
    return nullptr;
}

// The skeleton of the model's prototype, or null.
const Graphics::Skeleton* ModelSkeleton(const World::xOGModel* model) {
    const World::ModelPrototypeEntity* proto = model ? model->mModelArt.protoEnt : nullptr;
    return proto ? proto->modelProto.desc.skeleton : nullptr;
}

} // namespace

void xAnimPoolInit(xMemPool* pool, uint32_t count, uint32_t numSingle, uint32_t blendMask, uint32_t) {
    *pool = xMemPool{};
    pool->NextOffset = offsetof(xAnimPlay, Next);
    pool->Flags = kMemPoolKeepUsedList;
    pool->InitCB = xAnimPoolCB;
    pool->Size = static_cast<uint16_t>(sizeof(xAnimPlay) + (numSingle + BlendLayerCount(numSingle, blendMask)) * sizeof(xAnimSingle));
    pool->NumRealloc = static_cast<uint16_t>(count / 2);
    // Buffer stays null here and after a failed allocation, which is how xAnimPoolAlloc recognises
    // a pool that cannot serve players.
    if (count == 0 || numSingle == 0) return;
    void* block = xMemAlloc(Memory::GlobalHeapMain, pool->Size * count, 0, eMemMgrTag_Anim);
    if (!block) {
        OSReport("xAnimPool: no memory for %u players\n", count);
        return;
    }
    // The first element must be laid out and Buffer set before the elements are added, because
    // xAnimPoolCB reads the layout from there.
    LayOutPlayer(block, numSingle, blendMask);
    pool->Buffer = block;
    xMemPoolAddElements(pool, block, count);
}

xAnimPlay* xAnimPoolAlloc(xMemPool* pool, void* object, xAnimTable* table, World::xOGModel* model) {
    if (!pool || !pool->Buffer) {
        OSReport("xAnimPool: no player pool\n");
        return nullptr;
    }
    xAnimPlay* play = TakePlayer(pool);
    if (play) xAnimPlaySetup(play, object, table, model);
    return play;
}

void xAnimPoolFree(xAnimPlay* play) {
    // Every temporary the player still holds goes back with it, so the scene's pools never shrink.
    for (uint16_t layer = 0; layer < play->NumSingle; ++layer) xAnimPlaySetState(&play->Single[layer], nullptr, 0.0f);
    // The model may have been given another player since; only a link that still points here is
    // cut.
    if (play->ModelInst && play->ModelInst->Anim == play) play->ModelInst->Anim = nullptr;
    xMemPoolFree(play->Pool, play);
}

void xAnimPlayBindModel(xAnimPlay* play, World::xOGModel* model) {
    play->ModelInst = model;
    // Zeroed first, so that both early returns leave a player with no bones and no morph weights.
    play->BoneCount = 0;
    play->MorphCount = 0;
    const Graphics::Skeleton* skeleton = ModelSkeleton(model);
    if (!skeleton) return;
    if (!xAnimSkeletonFitsPose(*skeleton)) {
        OSReport("xAnimPlay: a skeleton of %d transforms, %d bones and %d morph weights is more than a pose holds; the model is not posed\n",
                 skeleton->totalTransformCount, skeleton->groupCount + skeleton->skinJointTotal, skeleton->morphWeightTotal);
        return;
    }
    play->BoneCount = static_cast<uint16_t>(skeleton->groupCount + skeleton->skinJointTotal);
    play->MorphCount = static_cast<uint16_t>(skeleton->morphWeightTotal);
}

void xAnimPlaySetup(xAnimPlay* play, void* object, xAnimTable* table, World::xOGModel* model) {
    xAnimPlayBindModel(play, model);
    play->Object = object;
    play->Table = table;
    if (model) {
        model->Anim = play;
        model->Flags |= World::kModelStepAnim | World::kModelChooseTransitions;
    }
    for (uint16_t layer = 0; layer < play->NumSingle; ++layer) {
        xAnimSingle* single = &play->Single[layer];
        const bool morph = table && (table->MorphIndex & (1u << layer));
        single->SingleFlags = morph ? AnimSingle_Morph : AnimSingle_Normal;
        single->State = nullptr;
        single->Tran = nullptr;
        if (xAnimSingle* blend = single->Blend) {
            // The blend layer's state goes back before ClearLayer wipes the pointer to it.
            ReturnState(blend->State);
            ClearLayer(blend);
        }
    }
    // Only layer 0 starts playing; the others stay empty until a state is entered on them. Without
    // a table, layer 0 is emptied as well.
    if (play->NumSingle > 0) xAnimPlaySetState(&play->Single[0], table ? table->StateList : nullptr, 0.0f);
}

void xAnimPlaySetState(xAnimSingle* single, xAnimState* state, float time) {
    // Effects and blend are ended while the layer still holds the state they belong to.
    EffectSingleStop(single);
    EmptyBlend(single);
    xAnimState* played = state;
    if (state && (state->Flags & AnimState_CopyOnWrite)) {
        // When no temporary copy can be had, the shared state itself is played.
        if (xAnimState* copy = xAnimTempStateAlloc(state)) played = copy;
    }
    // Re-entering the very state the layer holds must not hand it back to the pool while it goes
    // on playing.
    if (played != single->State) ReturnState(single->State);
    single->State = played;
    // One transition can sit in both slots. It is then returned once, through Sync, as a second
    // return would put it into the pool twice.
    if (single->Tran != single->Sync) ReturnTran(single->Tran);
    ReturnTran(single->Sync);
    single->Sync = nullptr;
    single->Tran = nullptr;
    single->BlendFactor = 0.0f;
    // An emptied layer keeps its old time, speed and coordinates; the null State alone marks it as
    // empty.
    if (!played) return;
    // Only a time of exactly 0 is randomised, an explicit start is kept. A draw of 0.25 on a 2
    // second file starts at 0.5.
    const bool randomStart = (played->Flags & AnimState_Randomize) && time == 0.0f;
    single->Time = randomStart ? xurand() * Duration(played) : time;
    single->CurrentSpeed = played->Speed;
    single->BilinearLerp[0] = 0.0f;
    single->BilinearLerp[1] = 0.0f;
    single->SoundEffect = nullptr;
    single->LoopCount = 0;
    single->LastTime = -1.0f;
    TraceEnter(single);
    if (played->BeforeEnterCB) played->BeforeEnterCB(single->Play, played, single->Play->Object);
}

// Must run while State is still the source, whose time and duration it reads. For a source of 2
// seconds at 0.5 and a destination of 4 seconds, keep gives 0.5, scale gives 0.5 * 4 / 2 = 1, and
// invert gives (1 - 0.25) * 4 = 3.
void TransitionTimeInit(xAnimSingle* single, xAnimTransition* transition) {
    const xAnimState* source = single->State;
    const xAnimState* dest = transition->Dest;
    const float sourceDuration = Duration(source);
    const float destDuration = Duration(dest);
    const float now = source ? single->Time : 0.0f;
    // True when exactly one of the two files is reversed. Keep and scale then count from the
    // destination's end: in the example above, 3.5 and 3.
    const bool mirror = source && source->Data && dest->Data && ((source->Data->FileFlags ^ dest->Data->FileFlags) & AnimFile_Reverse);
    float time;
    switch (transition->Flags & AnimTran_TimeMask) {
    case AnimTran_TimeKeep:
        time = mirror ? destDuration - now : now;
        break;
    case AnimTran_TimeScale:
        time = sourceDuration > 0.0f ? now * destDuration / sourceDuration : 0.0f;
        if (mirror) time = destDuration - time;
        break;
    case AnimTran_TimeInvert:
        time = sourceDuration > 0.0f ? (1.0f - now / sourceDuration) * destDuration : 0.0f;
        break;
    default:
        // The random start is drawn over the source's length, which may lie past the destination's
        // end; the destination's own end handling then takes it back.
        time = (dest->Flags & AnimState_Randomize) && transition->DestTime == 0.0f ? xurand() * sourceDuration : transition->DestTime;
        break;
    }
    single->Time = time;
    single->LastTime = time;
}

// Takes over the transition: a temporary one that is refused goes back to its pool, so the caller
// must not use it afterwards.
void xAnimPlayStartTransition(xAnimPlay* play, xAnimTransition* transition) {
    if (!transition) return;
    if (!ValidDestination(play, transition)) {
        ReturnTran(transition);
        return;
    }
    xAnimSingle* single = &play->Single[transition->Dest->Flags & AnimState_IndexMask];
    // A transition waits in Sync if it names a source time, or if it asks to wait and the blend
    // layer is still occupied.
    if (transition->SrcTime != 0.0f || ((transition->Flags & AnimTran_WaitBlend) && BlendHolds(single))) {
        // Queuing the waiting transition again changes nothing; going on would return it to the
        // pool and then store it.
        if (single->Sync == transition) return;
        // A transition that is also blending remains owned by Tran and is not returned here.
        if (single->Sync != single->Tran) ReturnTran(single->Sync);
        single->Sync = transition;
        return;
    }
    SwitchLayer(single, transition, false);
}

void xAnimPlayChooseTransition(xAnimPlay* play) {
    // All layers choose before anything starts, so conditions see the player as it was on entry.
    // Slots are indexed by destination layer: if layers 0 and 2 both choose a transition into
    // layer 1, the one from layer 2 replaces the other.
    xAnimTransition* chosen[kMaxAnimLayers] = {};
    for (uint16_t layer = 0; layer < play->NumSingle; ++layer) {
        if (xAnimTransition* t = ChooseOnLayer(&play->Single[layer])) chosen[t->Dest->Flags & AnimState_IndexMask] = t;
    }
    for (int layer = 0; layer < kMaxAnimLayers && layer < play->NumSingle; ++layer)
        if (chosen[layer]) xAnimPlayStartTransition(play, chosen[layer]);
}
