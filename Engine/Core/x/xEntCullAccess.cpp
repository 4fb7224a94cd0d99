/*
 * Gives update culling a table of plain functions through which it reads positions, distances and
 * model presence from an object. The accessors return false when the object has no answer, and the
 * ones with an output leave it untouched in that case. Registration hands over the address of a
 * constant table, which lives as long as the program.
 */
#include "Engine/Core/x/xEntCullAccess.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xUpdateCull.h"
#include "Engine/Game/zTrigger.h"
#include "Source/Engine/Graphics/Model.h"
#include "Source/Engine/World/xOGModel.h"

namespace {

// The flag has to be tested first, because the static_cast does no check at run time.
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

bool EntityPrototypeModel(const xBase* object) {
    const xEnt* ent = AsEntity(object);
    return ent && ent->ogModel && ent->ogModel->mModelArt.HasModel();
}

// A model made from its prototype: its first renderable carries the LOD distance value (the squared
// distance at which it is culled).
bool EntityModelLodDistance(const xBase* object, float* out) {
    if (!EntityPrototypeModel(object)) return false;
    Graphics::Model& model = AsEntity(object)->ogModel->mModelArt.model;
    // A model may have no renderables, and then there is no element 0 to read.
    if (model.GetRenderableCount() == 0) return false;
    *out = model.GetRenderable(0).lodData.data.w;
    return true;
}

// A trigger's own update distance; false for every other object.
bool EntityTriggerUpdateDistance(const xBase* object, float* out) {
    const zTrigger* trigger = zTriggerOf(const_cast<xBase*>(object));
    if (!trigger) return false;
    *out = trigger->GetUpdateDistance();
    return true;
}

// The entries are positional. Both position readers share one signature, as do both distance
// readers, so swapping a pair would still compile.
const xUpdateCullEntityAccess kEntityAccess{EntityModelPosition, EntityFramePosition, EntityModelLodDistance, EntityTriggerUpdateDistance,
                                            EntityPrototypeModel};

} // namespace

void xEntRegisterUpdateCullAccess() { xUpdateCull_SetEntityAccess(&kEntityAccess); }
