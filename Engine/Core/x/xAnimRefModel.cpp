// The animations of a model's reference-model instances: each enabled instance advances its own
// time through its bound file, and its pose becomes the child transforms that instance owns.
#include "Engine/Core/x/xAnim.h"

#include "Engine/Core/x/xAnimBlend.h"
#include "Engine/Core/x/xAnimEval.h"
#include "Engine/Core/x/xAnimFile.h"
#include "Source/Engine/Graphics/Model.h"
#include "Source/Engine/Graphics/ModelPrototype.h"
#include "Source/Engine/World/xOGModel.h"

#include <algorithm>

namespace {

using RefAnim = xModelInstance::RefInstanceAnimation;

// Visits the first numAnimationsEnabled nodes of the enabled ring, each once.
template <typename Fn>
void ForEachEnabled(World::xOGModel* model, Fn fn) {
    RefAnim* node = model->enabledReferenceAnimations;
    for (uint32_t i = 0; node && i < model->numAnimationsEnabled; ++i, node = node->nextAnim) {
        if (node->animFile) fn(*node);
        if (node->nextAnim == model->enabledReferenceAnimations) break;
    }
}

// The node's pose written to the child transforms of its instance.
void PoseInstance(Graphics::Model& gm, const RefAnim& node) {
    const Graphics::ModelPrototype::ReferenceModelEntry* entry = nullptr;
    int index = 0;
    gm.modelProto->GetReferenceModelInfoFromInstanceNumber(node.refModelProtoInstanceNum, entry, index);
    if (!entry || entry->numChildTransforms == 0 || (node.animFile->FileFlags & AnimFile_Unfit)) return;
    const int count = std::min<int>(entry->numChildTransforms, kAnimMaxBones);
    const int first = entry->childTransformOffset + entry->numChildTransforms * index;
    if (first < 0 || first + count > gm.GetChildTransformCount()) return;
    xAnimWorkBlock pose;
    std::fill(pose.q, pose.q + count, g_IQ);
    std::fill(pose.t, pose.t + count, xVec3{0.0f, 0.0f, 0.0f});
    std::fill(pose.s, pose.s + count, xVec3{1.0f, 1.0f, 1.0f});
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    xAnimFileEval(node.animFile, node.time, origin, pose.t, pose.s, pose.q, nullptr, nullptr, nullptr);
    for (int k = 0; k < count; ++k) gm.SetChildTransform(first + k, xAnimPoseMatrix(pose.q[k], pose.s[k], pose.t[k]));
}

} // namespace

void xAnimPlayUpdateRefModels(World::xOGModel* model, float dt) {
    model->UpdateReferenceAnimationLOD();
    ForEachEnabled(model, [dt](RefAnim& node) {
        const float t = node.time + dt;
        const float duration = node.animFile->Duration;
        if (t < duration) node.time = t;
        else if (node.looping) node.time = t - duration;
    });
}

void xAnimPlayEvalRefModels(World::xOGModel* model) {
    if (!model->mModelArt.HasModel()) return;
    Graphics::Model& gm = model->mModelArt.model;
    ForEachEnabled(model, [&gm](RefAnim& node) { PoseInstance(gm, node); });
    gm.CommitWorldTransformAttached();
}
