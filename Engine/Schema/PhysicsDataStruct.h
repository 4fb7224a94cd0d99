#pragma once
// The physical settings of a body: mass, friction, damping, charge and its sounds.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/SoundSourcesPhysics.h"

namespace Zozu {

struct PhysicsDataStruct {
    BE<float> mass;
    BE<float> friction;
    BE<float> elasticity;
    BE<float> linearDamping;
    BE<float> angularDamping;
    BE<float> settleTimer;
    uint8_t magnetic_Charge;
    uint8_t pad[3];
    SoundSourcesPhysics SoundsPhysics;

    /// Fixes the sounds.
    static bool Fix(Fixup& fixup, uint32_t at) { return SoundSourcesPhysics::Fix(fixup, at + offsetof(PhysicsDataStruct, SoundsPhysics)); }
};
static_assert(sizeof(PhysicsDataStruct) == 84 && offsetof(PhysicsDataStruct, magnetic_Charge) == 24 &&
              offsetof(PhysicsDataStruct, SoundsPhysics) == 28);

} // namespace Zozu
