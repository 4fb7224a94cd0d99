// An NPC body's model transform: the model's matrix, scaled, turned by the model-only rotation,
// given to the render model as its root.
#include "Engine/Core/x/xModel.h"
#include "Engine/Game/zNPCEntity.h"
#include "Source/Engine/World/xOGModel.h"

#include <cstring>

void zNPCEntity::PushRootTransform(bool customize) {
    if (!ogModel) return;
    xMat4x3 m = *xModelMat(ogModel);
    const float sx = ogModel->Scale.data.x;
    if (sx > 0.0f) {
        m.right = xVec3Scaled(m.right, sx);
        m.up = xVec3Scaled(m.up, ogModel->Scale.data.y);
        m.at = xVec3Scaled(m.at, ogModel->Scale.data.z);
    }
    if (modelOnlyMatSet) {
        xMat3x3 turned;
        xMat3x3Mul(&turned, &modelOnlyMat, &m);
        static_cast<xMat3x3&>(m) = turned;
    }
    if (customize) ogModel->mModelArt.ApplyRenderCustomizers(ogModel->Flags);
    if (!ogModel->mModelArt.HasModel()) return;
    // Our rows are the axes; the render model's columns are.
    Math::Matrix43 root;
    const xVec3* axes[4] = {&m.right, &m.up, &m.at, &m.pos};
    root.v[0] = Math::Vector4(axes[0]->x, axes[1]->x, axes[2]->x, axes[3]->x);
    root.v[1] = Math::Vector4(axes[0]->y, axes[1]->y, axes[2]->y, axes[3]->y);
    root.v[2] = Math::Vector4(axes[0]->z, axes[1]->z, axes[2]->z, axes[3]->z);
    Graphics::Model& model = ogModel->mModelArt.model;
    const Math::Matrix43 before = model.rootTransform;
    model.SetRootTransform(root);
    // The joints and cells are refreshed only when the root really moved.
    if (std::memcmp(&before, &model.rootTransform, sizeof before) != 0) model.CommitWorldTransformAttached();
}

void zNPCEntity::UpdateRender() { PushRootTransform(true); }

void zNPCEntity::RenderModelInstance() {
    if (modelInstanceAsset) PushRootTransform(false);
}
