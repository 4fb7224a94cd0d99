#include "Engine/Core/x/xModelBone.h"

#include "Engine/Core/x/xModel.h"
#include "Source/Engine/Graphics/ModelPrototype.h"
#include "Source/Engine/Graphics/Skeleton.h"

namespace {

// A graphics matrix (its columns are the axes) in the game's row layout.
xMat4x3 RowsOfColumns(const Math::Matrix43& t) {
    xMat4x3 m{};
    m.right = {t.v[0].data.x, t.v[1].data.x, t.v[2].data.x};
    m.up = {t.v[0].data.y, t.v[1].data.y, t.v[2].data.y};
    m.at = {t.v[0].data.z, t.v[1].data.z, t.v[2].data.z};
    m.pos = {t.v[0].data.w, t.v[1].data.w, t.v[2].data.w};
    return m;
}

// The bone in the model's frame, when the model has evaluated joints and the bone is one of them.
bool BoneInModel(const World::xOGModel* model, int bone, xMat4x3& out) {
    const Graphics::Model& m = model->mModelArt.model;
    const Graphics::Skeleton* skeleton = m.modelProto ? m.modelProto->desc.skeleton : nullptr;
    Math::Matrix43 inverseBind;
    if (!skeleton || !m.joints || bone < 0 || bone >= skeleton->skinJointTotal || !skeleton->InverseBindMatrix(bone, inverseBind)) return false;
    Math::Matrix43 bind, boneMatrix;
    Math::Invert(bind, inverseBind, Math::HINT_INVERTIBLE);
    Math::Mul(boneMatrix, m.GetJointMatrices()[bone], bind);
    out = RowsOfColumns(boneMatrix);
    return true;
}

} // namespace

bool xModelGetBoneMatNoScale(xMat4x3* out, const World::xOGModel* model, int bone) {
    const xMat4x3& placement = *xModelMat(model);
    xMat4x3 local;
    if (!BoneInModel(model, bone, local)) {
        *out = placement;
        return false;
    }
    xMat4x3Mul(out, &local, &placement);
    xMat3x3Normalize(out, out);
    return true;
}

xVec3 xModelGetBoneLocationNoScale(const World::xOGModel* model, int bone) {
    xMat4x3 m;
    xModelGetBoneMatNoScale(&m, model, bone);
    return m.pos;
}
