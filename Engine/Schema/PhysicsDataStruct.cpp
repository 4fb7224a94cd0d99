/*
 * Fixes a physics record by fixing the sounds embedded at byte 28.
 */
#include "Engine/Schema/PhysicsDataStruct.h"

namespace Zozu {

bool PhysicsDataStruct::Fix(Fixup& fixup, uint32_t at) {
    return SoundSourcesPhysics::Fix(fixup, at + offsetof(PhysicsDataStruct, SoundsPhysics));
}

} // namespace Zozu
