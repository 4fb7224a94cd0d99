/*
 * Fixes the record through its embedded model instance, 32 bytes in.
 */
#include "Engine/Schema/RenderedPhysicsModelAsset.h"

namespace Zozu {

bool RenderedPhysicsModelAsset::Fix(Fixup& fixup, uint32_t at) {
    return World::ModelInstanceAsset::Fix(fixup, at + offsetof(RenderedPhysicsModelAsset, modelInstance));
}

} // namespace Zozu
