// Poses from a player: each layer evaluated with its blend layer, the layers stacked in order, and
// the result written into the model as joint matrices and morph weights (a skinned model) or child
// transforms (a rigid hierarchy), with the first layer's texture merge.
#include "Engine/Core/x/xAnimEval.h"

#include "Engine/Core/x/xAnimBlend.h"
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Platform/Console/MTX/MTX.h"
#include "Source/Engine/Graphics/Model.h"
#include "Source/Engine/Graphics/Skeleton.h"
#include "Source/Engine/World/ModelPrototypeEntity.h"
#include "Source/Engine/World/xOGModel.h"

#include <algorithm>

namespace {

// What the layers of a player do not drive rests: no turn, no offset, unit scale, no morph.
void RestPose(xAnimWorkBlock& block, int bones, int morphs) {
    std::fill(block.q, block.q + bones, g_IQ);
    std::fill(block.t, block.t + bones, xVec3{0.0f, 0.0f, 0.0f});
    std::fill(block.s, block.s + bones, xVec3{1.0f, 1.0f, 1.0f});
    std::fill(block.mw, block.mw + morphs, 0.0f);
}

// A file whose counts exceed a pose is never evaluated by a player.
bool Evaluable(const xAnimState* state) { return state && state->Data && !(state->Data->FileFlags & AnimFile_Unfit); }

// A player with a bone count of 0 takes the file's: 0 and 40 give 40, while 30 and 40 give 30.
int LayerBones(const xAnimPlay* play, const xAnimFile* file) { return play->BoneCount ? play->BoneCount : file->BoneCount; }

void EvalLayerFile(const xAnimSingle* single, xVec3* tran, xVec3* scale, xQuat* quat, float* morph, void* visibility) {
    xAnimFileEval(single->State->Data, single->Time, single->BilinearLerp, tran, scale, quat, nullptr, morph, visibility);
}

// The chained joints of the skeleton's first skin cluster: each joint's rotation under its parent's
// matrix, its offset scaled by the parent's channel scale; then each joint of a section takes its
// own scale on its local axes.
void BuildJoints(const Graphics::Skeleton& skeleton, Math::Matrix43* joints, const xAnimWorkBlock& pose) {
    if (skeleton.skinCount == 0) return;
    const Graphics::SkinCluster& skin = skeleton.skins[0];
    const uint8_t* parents = skin.parentIndices.Get();
    int j = 0;
    for (int k = 0; k < skin.sectionCount; ++k) {
        const Graphics::EvaluatorSkinSection& section = skin.sections.Get()[k];
        const int start = section.start;
        const int first = j;
        for (int i = 0; i < section.size; ++i, ++j) {
            const int c = start + i;
            Math::Matrix43& m = joints[j];
            Graphics::MakeQuaternionMatrix(m, Math::Vector4(pose.q[c].v.x, pose.q[c].v.y, pose.q[c].v.z, pose.q[c].s));
            const uint8_t p = parents[j];
            if (p == Graphics::kRootJoint) {
                m.SetPos(pose.t[c].x, pose.t[c].y, pose.t[c].z);
                continue;
            }
            const int pc = start + p;
            // A parent channel past the skeleton's transforms has no scale to read and counts as
            // unscaled. With a parent scale of 2, an offset of 1 along x becomes 2 before the
            // parent's matrix is applied.
            const xVec3 ps = pc < skeleton.totalTransformCount ? pose.s[pc] : xVec3{1.0f, 1.0f, 1.0f};
            Vec offset{pose.t[c].x * ps.x, pose.t[c].y * ps.y, pose.t[c].z * ps.z};
            const Math::Matrix43& parent = joints[p];
            // The parent's matrix must already be built, so parents have to come before their
            // children in the joint order.
            PSMTXMultVec(Math::AsMtx(parent), &offset, &offset);
            Math::Mul(m, parent, m);
            m.SetPos(offset.x, offset.y, offset.z);
        }
        // Own scales wait until the section is fully chained; applied earlier, they would pass
        // through the product into each child's axes. Only x, y and z of a row change, so the
        // position in the fourth component stays.
        for (int i = first; i < j; ++i) {
            const xVec3& s = pose.s[start + i - first];
            for (Math::Vector4& row : joints[i].v) {
                row.data.x *= s.x;
                row.data.y *= s.y;
                row.data.z *= s.z;
            }
        }
    }
}

// The order matters: a fresh buffer is amended first and the first cluster's joints are built over
// it, then the player's hook sees matrices that still place the joints. The inverse bind comes
// last, because its result serves skinning and no longer gives joint positions.
void WriteJoints(xAnimPlay* play, World::xOGModel* model, const Graphics::Skeleton& skeleton, xAnimWorkBlock& base) {
    Graphics::Model& gm = model->mModelArt.model;
    bool fresh = false;
    Math::Matrix43* joints = gm.NextJointMatrices(fresh);
    if (fresh) skeleton.AmendSkinMatrices(joints, gm);
    BuildJoints(skeleton, joints, base);
    if (play->AfterAnimMatrices) play->AfterAnimMatrices(play, joints, base.q, base.s, base.t, play->BoneCount);
    skeleton.ApplyInverseBind(joints);
}

void WriteMorphWeights(xAnimPlay* play, World::xOGModel* model, const Graphics::Skeleton& skeleton, xAnimWorkBlock& base) {
    const int total = skeleton.morphWeightTotal;
    if (total <= 0) return;
    Graphics::Model& gm = model->mModelArt.model;
    bool fresh = false;
    float* weights = gm.NextMorphWeights(fresh);
    if (fresh) skeleton.AmendMorphWeights(weights, gm);
    // Weights past those the first layer's file drives are zeroed: 3 morphs in the file and 8 in
    // the skeleton leave 3 to 7 at zero. The min keeps the fill from starting past its end when
    // the file has more morphs than the skeleton.
    const int driven = std::min<int>(play->Single[0].State->Data->MorphCount, total);
    std::fill(base.mw + driven, base.mw + total, 0.0f);
    std::copy(base.mw, base.mw + total, weights);
    if (play->AnimMorphWeights) play->AnimMorphWeights(play, weights, total);
}

// Transforms past the posed bones keep what they hold.
void WriteChildTransforms(World::xOGModel* model, const xAnimWorkBlock& base, int posed) {
    Graphics::Model& gm = model->mModelArt.model;
    const int count = std::min(gm.GetNonRefTransformCount(), posed);
    for (int i = 0; i < count; ++i) gm.SetChildTransform(i, xAnimPoseMatrix(base.q[i], base.s[i], base.t[i]));
    gm.CommitWorldTransformAttached();
}

void TextureMerge(const xAnimSingle& layer0, World::xOGModel* model) {
    if (model->overrideAnimTexMerge) return;
    const xAnimFile* file = layer0.State->Data;
    model->SetTextureBlendFactor(xAnimFileTexMergeFactor(file, layer0.Time));
    if (file->TexMergeStartTime > 0.0f || file->TexMergeEndTime > 0.0f)
        model->SetTextureParamFromUID(file->TexMergeTexture, file->TexMergeSpecularTexture);
}

// The weight of a layer over the ones below: whole, or while it fades in or out, its blend.
struct LayerWeight {
    float f = 1.0f;
    float r = 1.0f;
    const uint16_t* pairs = nullptr;
};

// While a blend layer holds a state, SingleEval has already cross-faded the pose, so using the
// factor again here would apply it twice. A factor of 0 means that no fade is running, not a
// weight of 0.
LayerWeight WeightOf(const xAnimSingle& single) {
    LayerWeight w;
    const bool blending = single.Blend && single.Blend->State;
    if (blending || single.BlendFactor == 0.0f) return w;
    // With a transition the layer fades in: a factor of 0.1 and a BlendRecip of 5 stand for a
    // weight of 0.5. Without one it fades out on a negative factor, so the sign is flipped: -0.1
    // and a FadeRecip of 5 give 0.5 too.
    if (single.Tran) {
        w.f = single.BlendFactor;
        w.r = single.Tran->BlendRecip;
        w.pairs = single.Tran->BlendOffset;
    } else {
        w.f = -single.BlendFactor;
        w.r = single.State->FadeRecip;
        w.pairs = single.State->FadeOffset;
    }
    return w;
}

// Upper layers change bones only: the morph weights evaluated into layer.mw are scratch and never
// reach the base.
void StackLayer(xAnimPlay* play, const xAnimSingle& single, xAnimWorkBlock& base, xAnimWorkBlock& layer) {
    const int bones = play->BoneCount;
    RestPose(layer, std::max(bones, static_cast<int>(single.State->Data->BoneCount)), play->MorphCount);
    SingleEval(&single, layer.t, layer.s, layer.q, layer.mw, nullptr);
    const LayerWeight w = WeightOf(single);
    const float* boneWeights = single.State->BoneBlend;
    // The low two bits form one mode value, compared as a whole. An additive layer is weighted in
    // place, with no second pose, and then applied on top: offsets add, scales multiply and
    // rotations combine, so base scale 2 with layer scale 1.5 gives 3.
    if ((single.SingleFlags & 3) == AnimSingle_Additive) {
        xAnimBlend(w.f, w.r, w.pairs, boneWeights, bones, layer.t, layer.s, layer.q, nullptr, nullptr, nullptr, layer.t, layer.s, layer.q);
        for (int b = 0; b < bones; ++b) {
            base.t[b] = {base.t[b].x + layer.t[b].x, base.t[b].y + layer.t[b].y, base.t[b].z + layer.t[b].z};
            base.s[b] = {base.s[b].x * layer.s[b].x, base.s[b].y * layer.s[b].y, base.s[b].z * layer.s[b].z};
            xQuatMul(&base.q[b], &base.q[b], &layer.q[b]);
        }
        return;
    }
    xAnimBlend(w.f, w.r, w.pairs, boneWeights, bones, base.t, base.s, base.q, layer.t, layer.s, layer.q, base.t, base.s, base.q);
}

// The skeleton of the model's prototype, when its counts fit a pose; null otherwise.
const Graphics::Skeleton* PoseSkeleton(const World::xOGModel* model) {
    const World::ModelPrototypeEntity* proto = model->mModelArt.protoEnt;
    const Graphics::Skeleton* skeleton = proto ? proto->modelProto.desc.skeleton : nullptr;
    return skeleton && xAnimSkeletonFitsPose(*skeleton) ? skeleton : nullptr;
}

} // namespace

Math::Matrix43 xAnimPoseMatrix(const xQuat& q, const xVec3& s, const xVec3& t) {
    Math::Matrix43 m;
    Graphics::MakeQuaternionMatrix(m, Math::Vector4(q.v.x, q.v.y, q.v.z, q.s));
    // Scaling x, y and z in every row scales the matrix's columns, which puts the scale on the
    // bone's own axes.
    for (Math::Vector4& row : m.v) {
        row.data.x *= s.x;
        row.data.y *= s.y;
        row.data.z *= s.z;
    }
    m.SetPos(t.x, t.y, t.z);
    return m;
}

bool xAnimSkeletonFitsPose(const Graphics::Skeleton& skeleton) {
    return skeleton.totalTransformCount <= kAnimMaxBones && skeleton.groupCount + skeleton.skinJointTotal <= kAnimMaxBones &&
           skeleton.morphWeightTotal <= kAnimMaxMorphs;
}

// Outputs may be left partly or wholly unwritten, so callers fill them with a rest pose first. The
// blend layer is read through EvalLayerFile, not by recursion, so a blend layer of its own is not
// followed.
void SingleEval(const xAnimSingle* single, xVec3* tran, xVec3* scale, xQuat* quat, float* morph, void* visibility) {
    if (!Evaluable(single->State)) return;
    const xAnimPlay* play = single->Play;
    EvalLayerFile(single, tran, scale, quat, morph, visibility);
    const xAnimSingle* blend = single->Blend;
    if (!blend || !Evaluable(blend->State)) return;
    const xAnimTransition* tran0 = single->Tran;
    // Without a transition the reciprocal is 0, and the morph weights below then come wholly from
    // the blend layer's state.
    const float recip = tran0 ? tran0->BlendRecip : 0.0f;
    const int bones = LayerBones(play, single->State->Data);
    xAnimWorkBlock from;
    RestPose(from, std::max(bones, static_cast<int>(blend->State->Data->BoneCount)), play->MorphCount);
    // Evaluated second, so its visibility requests stand for the parts both drive.
    EvalLayerFile(blend, from.t, from.s, from.q, morph ? from.mw : nullptr, visibility);
    xAnimBlend(single->BlendFactor, recip, tran0 ? tran0->BlendOffset : nullptr, nullptr, bones, from.t, from.s, from.q, tran, scale, quat, tran, scale,
               quat);
    // A factor of 0.1 and a reciprocal of 5 give 0.5, which takes a morph weight of 0.2 in the
    // blend layer and 0.6 in this one to 0.4.
    const float w = single->BlendFactor * recip;
    for (int i = 0; morph && i < play->MorphCount; ++i) morph[i] = from.mw[i] + w * (morph[i] - from.mw[i]);
}

// Without a usable first layer nothing is posed, not even by the layers above it. Without a model
// the layers are still evaluated and the hooks called, but nothing is written.
void xAnimPlayEval(xAnimPlay* play, void* visibility) {
    if (!play || play->NumSingle == 0) return;
    const xAnimSingle& layer0 = play->Single[0];
    if (!Evaluable(layer0.State)) return;
    World::xOGModel* model = play->ModelInst;
    const Graphics::Skeleton* skeleton = model ? PoseSkeleton(model) : nullptr;
    xAnimWorkBlock base;
    const int posed = std::max<int>(play->BoneCount, layer0.State->Data->BoneCount);
    // Every channel the skeleton reads starts at rest, driven or not.
    RestPose(base, std::max(posed, skeleton ? skeleton->totalTransformCount : 0), play->MorphCount);
    SingleEval(&layer0, base.t, base.s, base.q, base.mw, visibility);
    if (play->NumSingle > 1) {
        xAnimWorkBlock layer;
        for (int i = 1; i < play->NumSingle; ++i) {
            const xAnimSingle& single = play->Single[i];
            if (Evaluable(single.State) && !(single.SingleFlags & AnimSingle_Morph)) StackLayer(play, single, base, layer);
        }
    }
    // The state's hook runs before the player's, so the player's sees the pose as the state left
    // it. Both must come before the matrices are built, or their changes to the pose would not
    // reach the model.
    if (layer0.State->BeforeAnimMatrices) layer0.State->BeforeAnimMatrices(play, base.q, base.s, base.t, play->BoneCount);
    if (play->BeforeAnimMatrices) play->BeforeAnimMatrices(play, base.q, base.s, base.t, play->BoneCount);
    if (!model) return;
    if (model->mModelArt.HasModel()) {
        // A null skeleton has two causes. Only a prototype without one takes child transforms; a
        // skeleton that does not fit a pose leaves transforms, joints and morph weights as they
        // were.
        if (skeleton) {
            WriteJoints(play, model, *skeleton, base);
            WriteMorphWeights(play, model, *skeleton, base);
        } else if (!model->mModelArt.protoEnt->modelProto.desc.skeleton) {
            WriteChildTransforms(model, base, posed);
        }
    }
    TextureMerge(layer0, model);
}
