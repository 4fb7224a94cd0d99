#pragma once
// The physical properties of an object, with the sounds it makes.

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

    /// Fixes `SoundsPhysics`.
    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(PhysicsDataStruct) == 84 && offsetof(PhysicsDataStruct, settleTimer) == 20 &&
              offsetof(PhysicsDataStruct, magnetic_Charge) == 24 && offsetof(PhysicsDataStruct, SoundsPhysics) == 28);

} // namespace Zozu
