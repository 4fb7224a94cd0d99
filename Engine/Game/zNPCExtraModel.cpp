/*
 * Gives an NPC a further render model with its own matrix and scale. The owner sets the asset, and
 * if it wishes a starting placement, before attaching; Attached then creates the model and
 * AllAttached fills in what was not given from the body. From then on Render draws whatever
 * curMatrix and curScale hold, and Reset puts them back to the starting values.
 */
#include "Engine/Game/zNPCExtraModel.h"

#include "Engine/Core/x/xModel.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Schema/NPCAsset.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/xOGModel.h"

#include <cmath>

namespace {

/// A root transform closer than this to the last one is not pushed again.
constexpr float kRootTolerance = 1e-5f;

// Checks all twelve numbers, the position in w included, and stops at the first row that differs.
bool DiffersFrom(const Math::Matrix43& a, const Math::Matrix43& b) {
    for (int r = 0; r < 3; ++r) {
        const Math::Vector4::Components &p = a.v[r].data, &q = b.v[r].data;
        if (std::fabs(p.x - q.x) > kRootTolerance || std::fabs(p.y - q.y) > kRootTolerance || std::fabs(p.z - q.z) > kRootTolerance ||
            std::fabs(p.w - q.w) > kRootTolerance)
            return true;
    }
    return false;
}

/// The blob the NPC's character record lies in, else the NPC's own.
World::EntityHandleBase* OwnerHandle(const zNPCBase* npc) {
    // Falls back to the NPC's own handle when there is no record, no character id, no manager or
    // no blob found for the id; null only when that handle or the NPC is missing too.
    const World::EntityManager* manager = World::GetEntityManager();
    const uint64_t character = npc && npc->npcAsset ? npc->npcAsset->ChrAssetID.Get() : 0;
    World::EntityHandleBase* handle = character && manager ? manager->FindHandle(character) : nullptr;
    return handle ? handle : npc ? npc->handle : nullptr;
}

} // namespace

zCreator<zNPCExtraModel, 10> gNPCExtraModelCreator;

void zNPCExtraModel::SetInitialMatrix(const xMat4x3& mat) {
    initialMatrix = mat;
    matSet = true;
}

void zNPCExtraModel::SetInitialScale(const xVec3& scale) {
    initialScale = scale;
    scaleSet = true;
}

void zNPCExtraModel::Attached(const zNPCStatus*) {
    if (modelInstanceAsset)
        modelRenderData = World::xOGModel::Create(*modelInstanceAsset, World::ModelInstanceArticle::eCastSimpleShadow, OwnerHandle(owner));
    if (modelRenderData) modelRenderData->Show();
    // Without an asset, or when creation fails, the component stays disabled and Render does
    // nothing.
    enabled = modelRenderData != nullptr;
    paused = false;
}

void zNPCExtraModel::AllAttached() {
    const zNPCEntity* body = owner ? owner->npcEntity : nullptr;
    // Copied once, so the model doesn't follow the body by itself: whoever wants it to move must
    // write curMatrix. Storing it as the initial matrix makes Reset return to this same placement.
    if (!matSet && body && body->frame) initialMatrix = body->frame->mat;
    if (!scaleSet && body) initialScale = body->modelScale;
    curMatrix = initialMatrix;
    curScale = initialScale;
}

void zNPCExtraModel::Reset(const zNPCStatus*) {
    curMatrix = initialMatrix;
    curScale = initialScale;
}

void zNPCExtraModel::Render() {
    if (!enabled || paused || !modelRenderData) return;
    xMat4x3& m = *xModelMat(modelRenderData);
    m.right = xVec3Scaled(curMatrix.right, curScale.x);
    m.up = xVec3Scaled(curMatrix.up, curScale.y);
    m.at = xVec3Scaled(curMatrix.at, curScale.z);
    m.pos = curMatrix.pos;
    if (!modelRenderData->mModelArt.HasModel()) return;
    // The model's own scale goes into this copy only, on top of curScale, so the model's matrix
    // keeps curScale alone. A curScale of 2 and an own scale of 1.5 draw at 3. An own x of zero or
    // less leaves the copy unscaled.
    xMat4x3 drawn = m;
    const auto& own = modelRenderData->Scale.data;
    if (own.x > 0.0f) {
        drawn.right = xVec3Scaled(drawn.right, own.x);
        drawn.up = xVec3Scaled(drawn.up, own.y);
        drawn.at = xVec3Scaled(drawn.at, own.z);
    }
    modelRenderData->mModelArt.ApplyRenderCustomizers(modelRenderData->Flags);
    // Our rows are the axes; the render model's columns are.
    Math::Matrix43 root;
    const xVec3* axes[4] = {&drawn.right, &drawn.up, &drawn.at, &drawn.pos};
    for (int r = 0; r < 3; ++r) {
        auto row = [&](const xVec3& v) { return r == 0 ? v.x : r == 1 ? v.y : v.z; };
        root.v[r] = Math::Vector4(row(*axes[0]), row(*axes[1]), row(*axes[2]), row(*axes[3]));
    }
    Graphics::Model& model = modelRenderData->mModelArt.model;
    if (DiffersFrom(root, model.rootTransform)) model.SetRootTransform(root);
}

void zNPCExtraModel::Detached(zNPCStatus*) {
    if (modelRenderData) modelRenderData->DeferDestroy();
    modelRenderData = nullptr;
    modelInstanceAsset = nullptr;
    // With the flags cleared, the next attachment takes its placement from the body again unless
    // the owner gives a new one.
    matSet = scaleSet = enabled = paused = false;
}
