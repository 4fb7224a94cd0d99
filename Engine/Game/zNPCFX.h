#pragma once
// An NPC's named effects: composite effect scripts played once or looped at one of its bones, and
// the ring of camera-facing cards circling a stunned NPC's head. Behaviours run them by name.

#include "Engine/Core/x/xMat.h"
#include "Engine/Game/zCreator.h"
#include "Engine/Game/zNPCComponent.h"

#include <cstdint>

class zNPCEntity;
class zNPCFX;
namespace FX {
struct zFXSpawn;
}
namespace World {
class EntityHandleBase;
}
namespace Zozu {
struct NPCFXEntry;
}

/// Effect slots of an NPC.
constexpr int kNPCFXSlots = 8;

/// The stunned cards' look.
struct zNPCFXParams {
    float stunnedCardScale = 0.0f;
    float stunnedCardTurnRadius = 0.0f;
    float stunnedCardTurnRate = 0.0f;        ///< radians per second
    float stunnedCardTurnRateVarFreq = 0.0f; ///< of the cards' vertical bob
    xVec3 stunnedNPCOffset{0.0f, 0.0f, 0.0f};
    uint32_t stunnedNumberOfCards = 0;
    float stunnedFadeInTime = 0.0f;
    float stunnedDelayTime = 0.0f;
};
/// Every field zero: no cards.
extern zNPCFXParams gDefaultNPCFXParams;

/// One named effect of an NPC. The base does nothing and never keeps running.
class zNPCFXNode {
public:
    virtual ~zNPCFXNode() = default;
    virtual void Setup(const Zozu::NPCFXEntry*) {}
    virtual void Cleanup() {}
    /// Whether the node keeps running.
    virtual bool Update(zNPCEntity*, float) { return false; }
    virtual void Run(zNPCEntity*) {}
    virtual void Stop() {}
    virtual void Pause() {}
    virtual void Resume() {}

    uint32_t nameHash = 0;
    uint32_t fxType = 0;
    zNPCFX* owner = nullptr;
};

/// A script played once at a bone; it never counts as running.
class zNPCFXOneShotFXScript : public zNPCFXNode {
public:
    void Setup(const Zozu::NPCFXEntry* record) override;
    void Run(zNPCEntity* entity) override;

    int32_t attachedBone = 0;
    FX::zFXSpawn* script = nullptr; ///< the template, null when the record names none
};

/// A looped script following its bone on a borrowed spawn point.
class zNPCFXLoopFXScript : public zNPCFXNode {
public:
    void Setup(const Zozu::NPCFXEntry* record) override;
    /// Releases a held spawn point and starts again on a fresh one.
    void Run(zNPCEntity* entity) override;
    /// Follows the bone; false once the spawn point is gone or its effect has ended.
    bool Update(zNPCEntity* entity, float dt) override;
    void Stop() override { Release(); }
    void Pause() override;
    void Resume() override;

    int32_t attachedBone = 0;
    FX::zFXSpawn* script = nullptr;
    FX::zFXSpawn* spawnPoint = nullptr; ///< borrowed from the pool while playing

private:
    void Release();
};

/// Textures of a card ring.
constexpr int kNPCFXCardTextures = 4;

/// The stunned card ring.
class zNPCFXImmediateInstanceLoop : public zNPCFXNode {
public:
    void Setup(const Zozu::NPCFXEntry* record) override;
    void Run(zNPCEntity*) override { curFXTime = 0.0f; }
    /// Places the cards; keeps running while it has textures.
    bool Update(zNPCEntity* entity, float dt) override;
    /// Draws one card: the texture's immediate model as a unit quad at the matrix, scaled, for this frame.
    void RenderCard(World::EntityHandleBase* texture, float scale, const xMat4x3& mat);

    World::EntityHandleBase* textures[kNPCFXCardTextures] = {};
    uint32_t numberOfTextures = 0;
    float curFXAngle = 0.0f;
    float curFXTime = 0.0f;
    int cardsDrawn = 0; ///< cards placed by the last update
    xMat4x3 lastCard{}; ///< where the last card was placed
    float lastCardScale = 0.0f;
};

/// An NPC's effects.
class zNPCFX : public zNPCComponent {
public:
    /// A node for each of the character's first 8 effects of a known type.
    void Attached(const zNPCStatus* status) override;
    /// Stops and frees every node.
    void Detached(zNPCStatus* status) override;
    void Reset(const zNPCStatus* status) override;
    /// Advances the running nodes.
    void PostUpdate(float dt) override;
    void Paused() override;
    void Resumed() override;

    /// Runs every node of that name; false when none has it.
    bool RunFX(uint32_t nameHash);
    /// Stops every node of that name.
    void StopFX(uint32_t nameHash);
    bool IsFXRunning(uint32_t nameHash) const;
    /// The entity the effects attach to.
    zNPCEntity* EffectEntity() const;

    zNPCFXNode* FXs[kNPCFXSlots] = {};
    bool isRunning[kNPCFXSlots] = {};
    uint32_t numberOfFXs = 0;
    zNPCFXParams* params = nullptr; ///< given by the NPC kind, else the default record
    zNPCEntity* customEnt = nullptr; ///< null: the owner's entity
};

/// The NPC kinds' maker of effect components (factory memory type 4, as their nodes).
extern zCreator<zNPCFX, 4> gNPCFXCreator;
