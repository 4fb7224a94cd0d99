#pragma once
// An NPC: the game object that owns its entity, template and steering.

#include "Engine/Core/x/xEnt.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCTemplate.h"

class zCombat;
class zNPCSteering;
struct zCombatDamageInfo;

/// Base type of the NPCs.
constexpr uint32_t kNPCTypeIndex = 49;

/// An NPC.
class zNPCBase : public World::xOGEntity {
public:
    /// An NPC that goes away leaves the players' enemy registries.
    ~zNPCBase() override;
    /// Waits for AI framework: the NPC's own position; until then it stands where its entity's frame
    /// does, or at the origin without one.
    void GetPosition(xVec3* out) const {
        *out = npcEntity && npcEntity->frame ? npcEntity->frame->mat.pos : xVec3{0.0f, 0.0f, 0.0f};
    }
    // Waits for AI framework: the NPC's combat component, the damage it takes through it and the
    // notice of damage it dealt; until then an NPC has no component and takes and notes nothing.
    virtual zCombat* GetCombat() { return nullptr; }
    virtual void GiveNPCDamage(xEnt*, const zCombatDamageInfo&) {}
    virtual void NPCGivesDamage(xEnt*, xEnt*, const zCombatDamageInfo&) {}

    const zNPCTemplate* npcTemplate = nullptr; ///< null when the NPC has none
    zNPCEntity* npcEntity = nullptr;     ///< may be null
    zNPCSteering* npcSteering = nullptr; ///< null when the NPC has none
    bool alive = false;     ///< set while the NPC lives
    bool activated = false; ///< set while the NPC takes part in the scene
};
