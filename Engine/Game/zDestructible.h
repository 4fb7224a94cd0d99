#pragma once
// The damage state a simple object or a platform can carry: a hit-point budget, filters on the kinds
// of hit that count, and an ordered list of states, each entered at a damage percentage with its own
// model, effects and sounds. At 100 percent the owner is destroyed, or stays as rubble when its
// current state is a 100 percent state. The owner creates it from its record's uid, resets it with
// itself, passes its events on and swaps its model when `swapModel` asks for it.

#include "Engine/Game/zSoundAsset.h"

#include <cstdint>

class xBase;
class xEnt;

namespace FX {
struct zFXSpawn;
}
namespace World {
struct ModelInstanceAsset;
class EntityHandleBase;
}
namespace Zozu {
struct DestructibleAsset;
struct EventAny;
struct EventActionHit;
}

/// Events a destructible handles or sends.
constexpr unsigned int kEventDestructibleSceneBegin = 0xD576CA21;
constexpr unsigned int kEventDestructibleHit = 0x00130037;
constexpr unsigned int kEventHitByProjectile = 0xA88E75A7;
constexpr unsigned int kEventDestructibleDamage = 0xB1BA1C35;
constexpr unsigned int kEventDestructibleDestroy = 0x8662F06A;
constexpr unsigned int kEventDestructibleShow = 0x27858BA2;
constexpr unsigned int kEventDestructibleFastVisible = 0x5D2208CA;
constexpr unsigned int kEventDestructibleCollisionShow = 0x34716A29;
constexpr unsigned int kEventDestructibleHide = 0xAE72E9E5;
constexpr unsigned int kEventDestructibleFastInvisible = 0x85B4C84D;
constexpr unsigned int kEventDestructibleHideNoCollision = 0xD6094F29;
constexpr unsigned int kEventDestructibleCollisionOff = 0x6EDB6DE9;

/// The hit kind that every filter admits and no exclusion rejects.
constexpr uint32_t kDestructibleAnyHit = 0x2;

/// One damage state: the percentage it begins at, its model (none keeps the owner's), effects and sounds.
struct zDestructibleState {
    uint32_t percent = 0;
    const World::ModelInstanceAsset* modelInstance = nullptr;
    const World::EntityHandleBase* modelOwner = nullptr; ///< the blob that holds `modelInstance`
    FX::zFXSpawn* idleFX = nullptr;
    FX::zFXSpawn* hitFX = nullptr;
    FX::zFXSpawn* switchFX = nullptr;
    zSoundAsset soundIdle;
    zSoundAsset soundHit;
    zSoundAsset soundSwitch;
};

/// A destructible; made by zDestructible_Init from the Main heap, living as long as the scene.
class zDestructible {
public:
    bool active = false;
    bool swapModel = false;    ///< the owner is to swap its model to `modelInstanceSwap` after this event
    bool didSwapModel = false; ///< a state switch happened since the last reset
    const Zozu::DestructibleAsset* asset = nullptr;
    zDestructibleState* states = nullptr;
    xBase* root_ent = nullptr; ///< the sender of the last hit
    const World::ModelInstanceAsset* modelInstanceSwap = nullptr;
    const World::EntityHandleBase* modelSwapOwner = nullptr;
    uint32_t totalStateNum = 0;
    uint32_t totalHitPoints = 0;
    uint32_t hitTypeFilter = 0;
    uint32_t hitTypeExcludeFilter = 0;
    uint32_t playerFilter = 0;
    int currentStateNum = -1;
    uint32_t currentDamageTotal = 0;
    zSoundAsset soundIdle;
};

/// Makes the destructible of record `assetId` for the entity and resets it. A record that does not
/// resolve to a destructible, or whose states lie outside its blob, leaves `dest` null with a message.
void zDestructible_Init(unsigned long long assetId, zDestructible*& dest, xEnt* ent, unsigned int modelId);
void zDestructible_Reset(zDestructible*& dest, xEnt* ent);
/// Unregisters every sound of the destructible.
void zDestructible_SceneExit(zDestructible*& dest, xEnt* ent);
/// Finds the states' effects by their ids (at scene begin, when every object exists).
void zDestructible_RegisterFX(zDestructible* dest);
/// Adds damage and passes through every state whose threshold is reached; destroys at 100 percent.
void zDestructible_UpdateState(xEnt* ent, zDestructible* dest, unsigned int damage, Zozu::EventActionHit* params, bool recursive);
/// The events a destructible reacts to (hits, destroy, show and hide); others are ignored.
void zDestructible_EventCB(xBase* ent, xBase* sender, zDestructible* dest, unsigned int event, Zozu::EventAny* params);
/// The filter bit of a hit source; 0x2 for sources without one of their own.
uint32_t TranslateHitSource(int hitSource);
/// Whether the owner keeps the event from its destructible: the destructible's own re-sent events.
bool zDestructible_IsOwnEvent(unsigned int event, const Zozu::EventAny* params);
/// Whether the entity's destructible is still whole (the test the physics object groups use).
bool zDestructible_IsActive(const zDestructible* dest);
