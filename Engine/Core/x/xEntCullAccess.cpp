#include "Engine/Core/x/xEntCullAccess.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xUpdateCull.h"

namespace {

const xEnt* AsEntity(const xBase* object) { return (object->baseFlags & kBaseIsEntity) ? static_cast<const xEnt*>(object) : nullptr; }

bool EntityModelPosition(const xBase* object, xVec3* out) {
    const xEnt* ent = AsEntity(object);
    if (!ent || !ent->ogModel) return false;
    *out = xModelMat(ent->ogModel)->pos;
    return true;
}

bool EntityFramePosition(const xBase* object, xVec3* out) {
    const xEnt* ent = AsEntity(object);
    if (!ent || !ent->frame) return false;
    *out = ent->frame->mat.pos;
    return true;
}

// The model instances carry no renderable LOD distances yet, so every modelled entity keeps the
// default distance; triggers, which would give their own, are not built yet either.
const xUpdateCullEntityAccess kEntityAccess{EntityModelPosition, EntityFramePosition, nullptr, nullptr};

} // namespace

void xEntRegisterUpdateCullAccess() { xUpdateCull_SetEntityAccess(&kEntityAccess); }
