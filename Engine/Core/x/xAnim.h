#pragma once
// Animation tables. A table is the shared, static description of how one kind of character or
// object animates: named states, each playing one file on one playback layer, and transitions
// between them guarded by condition callbacks and ordered by priority. Tables are built in code
// while a scene loads and live with its memory level; the per-instance playback is xAnimPlay.h.

#include "Engine/Core/x/xQuat.h"
#include "Engine/Core/x/xMemPool.h"
#include "Engine/Core/x/xVec3.h"

#include <cstdint>

namespace World {
class xOGModel;
}
struct xAnimFile;
struct xAnimPlay;
struct xAnimSingle;
struct xAnimSoundEffect;
struct xAnimVFX_Effect;
struct xAnimState;
struct xAnimTransition;
class zHintSphere;

/// exAnimStateFlags: the layer that plays a state, its end mode (a 3-bit value) and its options.
constexpr uint32_t AnimState_IndexMask = 0xF;
constexpr uint32_t AnimState_EndStop = 0x00;       ///< hold the last frame, speed becomes 0
constexpr uint32_t AnimState_EndLoop = 0x10;       ///< wrap around and count loops
constexpr uint32_t AnimState_EndTransition = 0x20; ///< take a default transition at the switch time
constexpr uint32_t AnimState_EndFadeOut = 0x30;    ///< fade the layer out and leave it empty
constexpr uint32_t AnimState_EndTranToSelf = 0x40; ///< as EndTransition, and may lead back to itself
constexpr uint32_t AnimState_EndMask = 0x70;
constexpr uint32_t AnimState_Randomize = 0x100;   ///< entered at time 0, the state starts at a random time
constexpr uint32_t AnimState_FadeAtEnd = 0x200;   ///< with EndFadeOut, the fade begins at the end
constexpr uint32_t AnimState_CopyOnWrite = 0x400; ///< every entry plays a private temporary copy
constexpr uint32_t AnimState_Temp = 0x800;        ///< marks such a copy

/// Transition flags.
constexpr uint32_t AnimTran_Temp = 0x02;      ///< from the temporary pool, returned when unreferenced
constexpr uint32_t AnimTran_WaitBlend = 0x04; ///< queued while the destination layer still blends
constexpr uint32_t AnimTran_HoldDest = 0x08;  ///< the destination holds still until the blend ends
constexpr uint32_t AnimTran_Default = 0x10;   ///< goes into the sources' Default lists
constexpr uint32_t AnimTran_TimeMask = 0xE0;   ///< a value: how the destination time follows the source's
constexpr uint32_t AnimTran_TimeKeep = 0x20;   ///< the source's time
constexpr uint32_t AnimTran_TimeScale = 0x40;  ///< the source's share of its duration
constexpr uint32_t AnimTran_TimeInvert = 0x80; ///< what the source has left of its duration

/// Per-bone pairs (offset, rate) in 1/1024 s and 1/1024 per second end at this offset value.
constexpr uint16_t kAnimBonePairsEnd = 0xFFFF;

using xAnimTransitionCB = uint32_t (*)(xAnimTransition* transition, xAnimSingle* single, void* object);
using xAnimStateCB = void (*)(xAnimPlay* play, xAnimState* state, void* object);
using xAnimStateUpdateCB = void (*)(xAnimState* state, xAnimSingle* single, void* object);
using xAnimBeforeMatricesCB = void (*)(xAnimPlay* play, xQuat* quat, xVec3* scale, xVec3* tran, int count);

struct xAnimTransitionList {
    xAnimTransitionList* Next;
    xAnimTransition* T;
};

struct xAnimMultiFileEntry {
    uint32_t ID;
    xAnimFile* File;
};

/// Alternative files of a state.
constexpr uint32_t kAnimMultiFileMax = 3;

struct xAnimMultiFile {
    uint32_t Count;
    xAnimMultiFileEntry Files[kAnimMultiFileMax];
};

struct xAnimState {
    xAnimState* Next;
    const char* Name;
    uint64_t UID;
    uint32_t ID; ///< xStrHash of the name; every lookup by name goes through it
    uint32_t Flags;
    uint32_t UserFlags;
    float Speed;
    xAnimFile* Data;
    xAnimSoundEffect* SoundEffects;
    uint32_t mNumVFXEffects;
    xAnimVFX_Effect* VFXEffects;
    zHintSphere* TriggerHintSphere;
    bool isLoopingPool;
    xAnimTransitionList* Default; ///< taken at the end or switch time
    xAnimTransitionList* List;    ///< chosen by their conditions while the state plays
    float* BoneBlend;
    float* TimeSnap;
    float FadeRecip;
    uint16_t* FadeOffset;
    void* CallbackData;
    uint32_t UserData;
    xVec3 LastFrameAnimPhysTrans;
    float LastFrameAnimPhysYaw;
    xQuat LastFrameAnimPhysQuat;
    xAnimMultiFile* MultiFile;
    xAnimStateCB BeforeEnterCB;
    xAnimStateCB BeforeEndCB;
    xAnimStateUpdateCB StateCallback;
    xAnimBeforeMatricesCB BeforeAnimMatrices;
};

struct xAnimTransition {
    xAnimTransition* Next;
    xAnimState* Dest; ///< its layer index is the layer the transition plays on
    xAnimTransitionCB EntryConditional;
    xAnimTransitionCB ExitConditional;
    xAnimTransitionCB Callback;
    uint32_t Flags;
    uint32_t UserFlags;
    float SrcTime;
    float DestTime;
    uint16_t Priority;
    uint16_t QueuePriority;
    float BlendRecip; ///< 1 / blend seconds; 0 for none
    uint16_t* BlendOffset;
};

struct xAnimTable {
    xAnimTable* Next;
    const char* Name;
    xAnimTransition* TransitionList; ///< every transition declared on the table, newest first
    xAnimState* StateList;           ///< the first state added (the initial one), then newest to second
    uint32_t AnimIndex;              ///< bit L: a state of layer L has a skeletal file
    uint32_t MorphIndex;             ///< bit L: a state of layer L has a morph file
    uint32_t UserFlags;
    void* UserContext;
};

/// The pools of temporary transitions and state copies; they hold what scene initialisation made
/// and never grow.
extern xMemPool sxAnimTempTranPool;
extern xMemPool sxAnimTempStatePool;

/// Limits of one transition declaration.
constexpr int kAnimMaxSources = 3840;
constexpr int kAnimMaxTemplateSources = 700;
constexpr int kAnimMaxTokenLength = 1019;
constexpr int kAnimMaxCaptureBytes = 128;
constexpr int kAnimMaxDestNameLength = 127;

/// A zeroed table; linked at the head of *list when list is given.
xAnimTable* xAnimTableNew(const char* name, uint32_t userFlags, void* userContext, xAnimTable** list);
/// A state on the table's layer (flags & AnimState_IndexMask). With fadeOffset pairs the fade
/// reciprocal comes from the pairs and fadeRecip is ignored. Null (reported) when memory is out.
xAnimState* xAnimTableNewState(xAnimTable* table, const char* name, uint32_t flags, uint32_t userFlags, float speed,
                               float* boneBlend, float* timeSnap, float fadeRecip, uint16_t* fadeOffset, void* callbackData,
                               xAnimStateCB beforeEnterCB, xAnimStateCB beforeEndCB, xAnimStateUpdateCB stateCallback,
                               xAnimBeforeMatricesCB beforeAnimMatrices, uint64_t uid, uint32_t userData);
/// count states named name, then name with its trailing number counted up (Idle09, Idle10; Idle99,
/// Idle00); returns the last one.
xAnimState* xAnimTableNewStateMany(xAnimTable* table, const char* name, int count, uint32_t flags, uint32_t userFlags, float speed,
                                   float* boneBlend, float* timeSnap, float fadeRecip, uint16_t* fadeOffset, void* callbackData,
                                   xAnimStateCB beforeEnterCB, xAnimStateCB beforeEndCB, xAnimStateUpdateCB stateCallback,
                                   xAnimBeforeMatricesCB beforeAnimMatrices, uint32_t userData);
/// A transition linked to every state that `source` names (names and patterns separated by
/// " ,\t\n\r"). A dest with '@' or '~' is a template filled from each source's captured text.
xAnimTransition* xAnimTableNewTransition(xAnimTable* table, const char* source, const char* dest, xAnimTransitionCB entryConditional,
                                         xAnimTransitionCB exitConditional, xAnimTransitionCB callback, uint32_t flags,
                                         uint32_t userFlags, float srcTime, float destTime, uint16_t priority,
                                         uint16_t queuePriority, float blendTime, uint16_t* blendOffset);
/// Attaches the file to every state named in the separated list.
void xAnimTableAddFile(xAnimTable* table, xAnimFile* file, const char* names);
/// Attaches the file to the state of that ID (as alternative multiFileID when not 0); null when the
/// table has no such state.
xAnimState* xAnimTableAddFileID(xAnimTable* table, xAnimFile* file, uint32_t stateID, uint32_t multiFileID, uint32_t multiCount);
/// The first state of the name's hash (or of that id) in StateList order, or null.
xAnimState* xAnimTableGetState(xAnimTable* table, const char* name);
xAnimState* xAnimTableGetStateID(xAnimTable* table, uint32_t id);
/// A BeforeEnterCB that picks one of the state's alternative files at random.
void xAnimDefaultBeforeEnter(xAnimPlay* play, xAnimState* state, void* object);
/// 1 / the time the slowest bone of the pairs takes to arrive; 0 when that time is 0.
float xAnimBonePairsRecip(const uint16_t* pairs);

/// Makes the scene's pools of count temporary transitions / states.
void xAnimTempTransitionInit(int count);
void xAnimTempStateInit(int count);
/// A temporary transition holding a copy of the template (zeroed without one), unlinked and marked
/// AnimTran_Temp; null, reported, when the pool is empty. Give it back with xMemPoolFree.
xAnimTransition* xAnimTempTransitionAlloc(const xAnimTransition* templ);
/// A temporary copy of the state, unlinked and marked AnimState_Temp; null, reported, when the pool
/// is empty.
xAnimState* xAnimTempStateAlloc(const xAnimState* state);

/// Links the transition (or copies of it, one per source, with a template) to its sources.
void _xAnimTableAddTransition(xAnimTable* table, xAnimTransition* transition, const char* sourceList, const char* destTemplate);
/// Matches the pattern against the start of name; 1 on success with *matchedLength the name
/// characters consumed and the captured texts (each ended by a zero byte) appended to captures
/// (kAnimMaxCaptureBytes in all) at *capturedBytes.
int _xCheckAnimNameInner(const char* name, const char* pattern, int patternLength, char* captures, int* matchedLength, int* capturedBytes);
/// Inserts the node by priority, conditional ones first among equals.
void _xAnimTransitionListInsert(xAnimTransitionList** listHead, xAnimTransitionList* node);

/// Poses the model from its player: layer 0 with the visibility requests (an
/// xModelInstance::ModelVisibility, or null), the further layers stacked in order, the hooks, then
/// joint matrices and morph weights, or child transforms, and the texture merge. Nothing when layer
/// 0 is empty or its file is refused.
void xAnimPlayEval(xAnimPlay* player, void* visibility);
void xModelUpdatePartsVis(World::xOGModel* model);
/// Advances the enabled reference-instance animations: past its end a looping one wraps, another holds.
void xAnimPlayUpdateRefModels(World::xOGModel* model, float dt);
/// Poses the enabled reference instances into their child transforms and commits the model.
void xAnimPlayEvalRefModels(World::xOGModel* model);
