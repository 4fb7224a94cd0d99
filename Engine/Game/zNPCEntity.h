#pragma once
// An NPC's entity: the body and character phantom in the world.

#include "Engine/Core/x/xEnt.h"
#include "Engine/Game/zNPCComponent.h"

namespace PhysicsKit {
class PhysicsPhantom;
}

/// An NPC's entity (type index 48).
class zNPCEntity : public xEnt, public zNPCComponent {
public:
    PhysicsKit::PhysicsPhantom* pPhantomObject = nullptr; ///< the character phantom, or null
};
