#pragma once
// Animation tables as the players read them: named states, each playing one animation file on one
// layer, and the transitions between states with their conditions, priorities, timing and blends.
// A table is shared by every instance of its kind; the per-instance playback is xAnimPlay.h.

#include "Engine/Core/x/xMemPool.h"
#include "Engine/Core/x/xQuat.h"
#include "Engine/Core/x/xVec3.h"

#include <cstdint>

namespace World {
class xOGModel;
}
struct xAnimPlay;
struct xAnimSingle;
struct xAnimState;
struct xAnimTransition;
struct xAnimSoundEffect;
struct xAnimVFX_Effect;
struct zHintSphere;

/// State flags: the layer index, the end mode (a 3-bit value) and switches.
constexpr uint32_t AnimState_IndexMask = 0xF;
constexpr uint32_t AnimState_EndStop = 0x00;
constexpr uint32_t AnimState_EndLoop = 0x10;
constexpr uint32_t AnimState_EndTransition = 0x20;
constexpr uint32_t AnimState_EndFadeOut = 0x30;
constexpr uint32_t AnimState_EndTranToSelf = 0x40;
constexpr uint32_t AnimState_EndMask = 0x70;
constexpr uint32_t AnimState_Randomize = 0x100;
constexpr uint32_t AnimState_FadeAtEnd = 0x200;
constexpr uint32_t AnimState_CopyOnWrite = 0x400;
constexpr uint32_t AnimState_Temp = 0x800;

/// Transition flags; the time mode is a value under AnimTran_TimeMask.
constexpr uint32_t AnimTran_Temp = 0x02;
constexpr uint32_t AnimTran_WaitBlend = 0x04;
constexpr uint32_t AnimTran_HoldDest = 0x08;
constexpr uint32_t AnimTran_Default = 0x10;
constexpr uint32_t AnimTran_TimeMask = 0xE0;
constexpr uint32_t AnimTran_TimeKeep = 0x20;
constexpr uint32_t AnimTran_TimeScale = 0x40;
constexpr uint32_t AnimTran_TimeInvert = 0x80;

/// Animation file flags.
constexpr uint32_t AnimFile_Reverse = 0x1000;
constexpr uint32_t AnimFile_PingPong = 0x2000;
constexpr uint32_t AnimFile_Multi = 0x4000;
constexpr uint32_t AnimFile_Morph = 0x8000;

/// One animation file: a compressed blob, or a grid of them.
struct xAnimFile {
    xAnimFile* Next;
    const char* Name;
    uint32_t ID;
    uint32_t FileFlags;
    float Duration; ///< seconds
    float TimeOffset;
    float TexMergeStartTime, TexMergeEndTime;
    uint64_t TexMergeTexture, TexMergeSpecularTexture;
    uint16_t BoneCount;
    uint8_t MorphCount;
    uint8_t NumAnims[3];
    void** RawData;
};

using xAnimConditional = uint32_t (*)(xAnimTransition* transition, xAnimSingle* layer, void* object);
using xAnimStateCB = void (*)(xAnimPlay* play, xAnimState* state, void* object);
using xAnimStateUpdateCB = void (*)(xAnimState* state, xAnimSingle* layer, void* object);
using xAnimBeforeMatricesCB = void (*)(xAnimPlay* play, xQuat* q, xVec3* t, xVec3* s, int count);

struct xAnimTransitionList {
    xAnimTransitionList* Next;
    xAnimTransition* T;
};

struct xAnimMultiFileEntry {
    uint32_t ID;
    xAnimFile* File;
};

struct xAnimMultiFile {
    uint32_t Count;
    xAnimMultiFileEntry Files[1];
};

struct xAnimTransition {
    xAnimTransition* Next;
    xAnimState* Dest;
    xAnimConditional EntryConditional;
    xAnimConditional ExitConditional;
    xAnimConditional Callback;
    uint32_t Flags;
    uint32_t UserFlags;
    float SrcTime;
    float DestTime;
    uint16_t Priority;
    uint16_t QueuePriority;
    float BlendRecip; ///< 1 / blend seconds; 0 without blend
    uint16_t* BlendOffset;
};

struct xAnimState {
    xAnimState* Next;
    const char* Name;
    uint64_t UID;
    uint32_t ID; ///< xStrHash of the name
    uint32_t Flags;
    uint32_t UserFlags;
    float Speed;
    xAnimFile* Data;
    xAnimSoundEffect* SoundEffects;
    uint32_t mNumVFXEffects;
    xAnimVFX_Effect* VFXEffects;
    zHintSphere* TriggerHintSphere;
    bool isLoopingPool;
    xAnimTransitionList* Default;
    xAnimTransitionList* List;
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

struct xAnimTable {
    xAnimTable* Next;
    const char* Name;
    xAnimTransition* TransitionList;
    xAnimState* StateList; ///< the head is the initial state
    uint32_t AnimIndex;
    uint32_t MorphIndex;
    uint32_t UserFlags;
    void* UserContext;
};

/// The pools of temporary transitions and private state copies.
extern xMemPool sxAnimTempTranPool;
extern xMemPool sxAnimTempStatePool;

/// The state of that name (by its hash), or null.
xAnimState* xAnimTableGetState(xAnimTable* table, const char* name);
/// The state of that id, or null.
xAnimState* xAnimTableGetStateID(xAnimTable* table, uint32_t id);
/// Creates the temporary pools with `count` elements each.
void xAnimTempTransitionInit(unsigned int count);
void xAnimTempStateInit(unsigned int count);
/// A temporary transition copied from `templ` (zeroed when null), flagged AnimTran_Temp; null, with a
/// report, when the pool is exhausted.
xAnimTransition* xAnimTempTransitionAlloc(const xAnimTransition* templ);
/// A private copy of the state, flagged AnimState_Temp; null, with a report, when the pool is exhausted.
xAnimState* xAnimTempStateAlloc(const xAnimState* state);

/// Poses the model from its player.
void xAnimPlayEval(xAnimPlay* player, void* visibility);
void xModelEval(World::xOGModel* model);
void xModelUpdatePartsVis(World::xOGModel* model);
void xAnimPlayUpdateRefModels(World::xOGModel* model, float dt);
void xAnimPlayEvalRefModels(World::xOGModel* model);
