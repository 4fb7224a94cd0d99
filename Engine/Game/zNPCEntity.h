#pragma once
// What the world's volumes need of an NPC: its entity (the body and character phantom in the
// world) and, through the entity's owner NPC, its steering.

#include "Engine/Core/x/xEnt.h"

class zCombat;
class zNPCBase;
class zNPCSteering;
struct zCombatDamageInfo;
namespace PhysicsKit {
class PhysicsPhantom;
}

/// The base of an NPC's components: the NPC it belongs to.
class zNPCComponent {
public:
    zNPCBase* owner = nullptr;
};

/// An NPC's entity (type index 48).
class zNPCEntity : public xEnt, public zNPCComponent {
public:
    PhysicsKit::PhysicsPhantom* pPhantomObject = nullptr; ///< the character phantom, or null
};

/// The placed record an NPC was made from: `UserData` names the NPC's kind (a name hash).
struct zNPCTemplateAsset {
    uint32_t UserData = 0;
};
/// The template an NPC was made from.
struct zNPCTemplate {
    const zNPCTemplateAsset* templateAsset = nullptr;
};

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
