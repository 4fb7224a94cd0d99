#pragma once
// What the world's volumes need of an NPC: its entity (the body and character phantom in the
// world) and, through the entity's owner NPC, its steering.

#include "Engine/Core/x/xEnt.h"

class zNPCBase;
class zNPCSteering;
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

/// An NPC.
class zNPCBase : public World::xOGEntity {
public:
    zNPCEntity* npcEntity = nullptr;     ///< may be null
    zNPCSteering* npcSteering = nullptr; ///< null when the NPC has none
};
