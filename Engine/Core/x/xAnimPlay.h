#pragma once
// The per-instance playback of an animation table: layers that each play one state at their own
// time and speed, with a blend layer holding the previous state while a transition cross-fades,
// queued transitions waiting for their source time, and the choice of transitions by condition.

#include "Engine/Core/x/xAnim.h"

#include <cstdint>

namespace Math {
class Matrix43;
}

/// Layer kinds (low two bits of SingleFlags) and the morph-layer bit.
constexpr uint32_t AnimSingle_Normal = 1;
constexpr uint32_t AnimSingle_Additive = 2;
constexpr uint32_t AnimSingle_Morph = 0x8000;

/// A blend or fade starts at this many seconds, so that a running one is never 0.
constexpr float kAnimBlendStart = 1e-07f;

struct xAnimSingle {
    uint32_t SingleFlags;
    xAnimState* State; ///< null for an empty layer
    float Time;
    float CurrentSpeed;
    float BilinearLerp[3];
    xAnimSoundEffect* SoundEffect;
    xAnimVFX_Effect* VFXEffect;
    float LastTime; ///< -1 right after the state was entered directly
    xAnimPlay* Play;
    xAnimTransition* Sync; ///< queued, waiting for its source time or a free blend layer
    xAnimTransition* Tran; ///< blending
    xAnimSingle* Blend;    ///< the blend layer, or null
    float BlendFactor;     ///< seconds since the blend or fade started; 0 when none runs
    xVec3 PhysDisp;
    float YawDisp;
    uint32_t LoopCount;
};

struct xAnimPlay {
    xAnimPlay* Next;
    uint16_t NumSingle;
    uint16_t BoneCount;
    uint16_t MorphCount;
    xAnimSingle* Single;
    void* Object; ///< the owner's xEffectAttachIntf, or null; handed to every callback
    xAnimTable* Table;
    xMemPool* Pool;
    World::xOGModel* ModelInst;
    xAnimBeforeMatricesCB BeforeAnimMatrices;
    void (*AfterAnimMatrices)(xAnimPlay* play, Math::Matrix43* joints, xQuat* q, xVec3* s, xVec3* t, int count);
    void (*AnimMorphWeights)(xAnimPlay* play, float* weights, int count);
};

/// A pool of players, each with `numSingle` layers and a blend layer for every layer whose bit is set
/// in the low 16 bits of `blendMask`. It grows by count / 2 whenever it is empty.
void xAnimPoolInit(xMemPool* pool, uint32_t count, uint32_t numSingle, uint32_t blendMask, uint32_t reserved);
/// A player of the pool set up for the model; null, with a report, when the pool has none to give.
xAnimPlay* xAnimPoolAlloc(xMemPool* pool, void* object, xAnimTable* table, World::xOGModel* model);
/// Gives the player and its temporary transitions back.
void xAnimPoolFree(xAnimPlay* play);
/// Binds the player to owner, table and model and enters layer 0 into the table's first state.
void xAnimPlaySetup(xAnimPlay* play, void* object, xAnimTable* table, World::xOGModel* model);
/// Points the player at the model and takes its bone and morph counts from the model's skeleton (0
/// without one, or with a report for one larger than a pose).
void xAnimPlayBindModel(xAnimPlay* play, World::xOGModel* model);
/// Enters a state directly, without transition; null empties the layer.
void xAnimPlaySetState(xAnimSingle* single, xAnimState* state, float time);
/// Starts the transition on its destination's layer, or queues it there.
void xAnimPlayStartTransition(xAnimPlay* play, xAnimTransition* transition);
/// Chooses and starts transitions of the layers' states by their conditions.
void xAnimPlayChooseTransition(xAnimPlay* play);
/// Advances one layer by dt seconds.
void SingleUpdate(xAnimSingle* single, float dt);
/// Advances every layer and calls its state's StateCallback.
void xAnimPlayUpdate(xAnimPlay* play, float dt);
/// Sets the layer's start time in the transition's destination, from the state it still plays.
void TransitionTimeInit(xAnimSingle* single, xAnimTransition* transition);
