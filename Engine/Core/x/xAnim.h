#pragma once
// The animation player as game entities drive it: tables of named states, playback layers, and
// temporary transitions that blend a layer into another state. The animation subsystem owns the
// poses: until it arrives a layer keeps its state, time, speed and running blend, and evaluating
// a player poses nothing.

#include <cstdint>

namespace World {
class xOGModel;
}
struct xAnimSingle;
struct xAnimSoundEffect;
struct xAnimFile;

/// State end modes.
constexpr uint32_t AnimState_EndLoop = 0x10;
constexpr uint32_t AnimState_EndTransition = 0x20;

struct xAnimState {
    const char* Name = "";
    uint32_t ID = 0; ///< xStrHash of the name
    uint32_t Flags = 0;
    uint32_t UserFlags = 0;
    float Speed = 1.0f;
    xAnimFile* Data = nullptr; ///< the animation file played
    xAnimSoundEffect* SoundEffects = nullptr;
    void (*StateCallback)(xAnimState* state, xAnimSingle* layer, void* object) = nullptr;
};

struct xAnimTable {
    const char* Name = "";
    xAnimState* States = nullptr;
    int StateCount = 0;
};

struct xAnimTransition {
    xAnimState* Dest = nullptr;
    uint32_t Flags = 0;
    float SrcTime = 0.0f;
    float DestTime = 0.0f;
    float BlendRecip = 0.0f; ///< 1 / blend seconds
    bool inUse = false;
};

/// One playback layer.
struct xAnimSingle {
    xAnimState* State = nullptr;
    float Time = 0.0f;
    float CurrentSpeed = 1.0f;
    xAnimTransition* Blend = nullptr; ///< the transition blending into State, while it runs
    float BlendElapsed = 0.0f;
};

struct xAnimPlay {
    static constexpr int kMaxSingle = 2;
    int NumSingle = 1;
    xAnimSingle Single[kMaxSingle];
    void* Object = nullptr;
    xAnimTable* Table = nullptr;
    int BoneCount = 0;
};

/// Temporary transitions free at once.
constexpr int kAnimTempTransitions = 16;

/// The state of that name, or null.
xAnimState* xAnimTableGetState(xAnimTable* table, const char* name);
/// The state of that id, or null.
xAnimState* xAnimTableGetStateID(xAnimTable* table, uint32_t id);
/// Switches a layer to the state at once (any running blend ends).
void xAnimPlaySetState(xAnimSingle* layer, xAnimState* state, float time);
/// A free temporary transition, or null when all are in use.
xAnimTransition* xAnimTempTransitionAlloc(void* unused);
/// Frees every temporary transition (the scene's pools start empty).
void xAnimTempTransitionInit(int count);
/// Starts the transition on the player's first layer: the layer enters the destination at DestTime
/// and blends into it over 1 / BlendRecip seconds.
void xAnimPlayStartTransition(xAnimPlay* player, xAnimTransition* transition);
/// Advances one layer; a blend that has run its length ends and frees its transition.
void SingleUpdate(xAnimSingle* layer, float dt);
/// Advances every layer.
void xAnimPlayUpdate(xAnimPlay* player, float dt);
/// Poses the model from its player.
void xAnimPlayEval(xAnimPlay* player, void* visibility);
/// Lets the player pick a transition of its table.
void xAnimPlayChooseTransition(xAnimPlay* player);
/// Gives the model a player for the table, from the scene's animation pool; null when the pool is out.
xAnimPlay* xAnimPoolAlloc(void* pool, void* object, xAnimTable* table, World::xOGModel* model);
void xModelUpdatePartsVis(World::xOGModel* model);
void xAnimPlayUpdateRefModels(World::xOGModel* model, float dt);
void xAnimPlayEvalRefModels(World::xOGModel* model);
