/*
 * Keeps the drawn side of a projectile: a model instance, the transform it is shown at and a
 * radius taken from its collision mesh. A new transform goes into `matrix` first and reaches the
 * model at the next `Render`. The methods accept a missing model, so a projectile without one can
 * still be moved and measured.
 */
#include "Engine/Game/zProjectileEntity.h"

#include "Engine/Core/x/xHavokPackedSystem.h"
#include "Engine/Core/x/xModel.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Source/Engine/World/CollisionMeshBlobEntity.h"
#include "Source/Engine/World/ModelInstanceAsset.h"
#include "Source/Engine/World/ModelPrototypeEntity.h"
#include "Source/Engine/World/xOGModel.h"

#include <algorithm>

namespace {

// The largest half extent of the model prototype's collision mesh; the default without one.
float ProjectileBoundRadius(const World::ModelInstanceAsset* asset) {
    const PhysicsKit::PhysicsShape* shape =
        asset ? xHavokPackedSystem::SingleShapeOf(World::CollisionMeshOf(World::FindModelPrototype(asset->modelPrototypeID.Get()))) : nullptr;
    if (!shape) return zProjectileEntity::kDefaultBoundRadius;
    PhysicsKit::Transform identity;
    PhysicsKit::Vec3 lo, hi;
    shape->getAabb(identity, 0.0f, lo, hi);
    // Half the longest side of the unrotated box: a mesh of 2 by 1 by 0.5 gives 1.0.
    return 0.5f * std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
}

} // namespace

void zProjectileEntity::LoadModel(const World::ModelInstanceAsset* asset, const World::EntityHandleBase* owner) {
    // Must come first, because it also clears `modelInstanceAsset`, which is set right after.
    ReleaseModel();
    modelInstanceAsset = asset;
    boundRadius = ProjectileBoundRadius(asset);
    if (!asset) return;
    modelRenderData = World::xOGModel::Create(*asset, World::ModelInstanceArticle::eCastSimpleShadow, owner);
    if (!modelRenderData) return;
    modelRenderData->Show();
    visible = true;
}

void zProjectileEntity::Hide() {
    visible = false;
    if (modelRenderData) modelRenderData->Hide();
}

void zProjectileEntity::SetMatAndSavePrev(const xMat4x3* m) {
    // Meant for one call per step; a second call would replace the last step's transform with this
    // step's.
    prevMatrix = matrix;
    matrix = *m;
}

void zProjectileEntity::Render(bool) {
    if (!modelRenderData) return;
    *xModelMat(modelRenderData) = matrix;
    modelRenderData->UpdateRender();
}

void zProjectileEntity::ReleaseModel() {
    if (modelRenderData) modelRenderData->DeferDestroy();
    // Cleared at once although the destruction is deferred, so a repeated release does nothing
    // more to the model.
    modelRenderData = nullptr;
    modelInstanceAsset = nullptr;
    visible = false;
}
