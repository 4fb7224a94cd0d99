/*
 * Turns an animation at a point in time into the matrices and morph weights a model is drawn with.
 * Create stores the tables that describe the skeleton, and CheckTables tests the order and ranges
 * the later passes rely on. Evaluate samples the animation into positions, rotations and scales,
 * and EvaluatePose chains these into joints, then into groups, which may hang from joints. Group
 * matrices go to the model's child transforms, and the joint matrices get their inverse bind last.
 * When the model moves on to another buffer, the Amend methods point its geometries at it.
 */
#include "Source/Engine/Graphics/Skeleton.h"

#include "Source/Engine/Graphics/Builder.h"
#include "Source/Engine/Graphics/SkinBuilder.h"
#include "Source/Engine/Graphics/Model.h"
#include "Source/Engine/Graphics/ModelPrototype.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/World/ComboAnimBlobAsset.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace Graphics {

namespace {

using Math::Matrix43;
using Math::Vector4;

// Rotation, then translation: the local matrix of one joint or group.
void JointLocalMatrix(Matrix43& o, const Vector4& q, const Vector4& p) {
    // The rotation comes first, since MakeQuaternionMatrix also writes zeros into the position
    // column.
    MakeQuaternionMatrix(o, q);
    o.SetPos(p.data.x, p.data.y, p.data.z);
}

// The point p through m.
Vector4 TransformJointPoint(const Matrix43& m, const Vector4& p) {
    float r[3];
    for (int row = 0; row < 3; ++row) {
        const Vector4& v = m.v[row];
        r[row] = v.data.x * p.data.x + v.data.y * p.data.y + v.data.z * p.data.z + v.data.w;
    }
    return Vector4(r[0], r[1], r[2], 0.0f);
}

// The lengths of m's axis columns: the scale of a joint that took none from its parent.
Vector4 AxisColumnLengths(const Matrix43& m) {
    float l[3];
    for (int c = 0; c < 3; ++c) {
        float sum = 0.0f;
        // Takes one component of each row, which together make an axis column. Rotation alone
        // leaves its length at 1, so any other length is scale.
        for (const auto& row : m.v) sum += (&row.data.x)[c] * (&row.data.x)[c];
        l[c] = std::sqrt(sum);
    }
    return Vector4(l[0], l[1], l[2], 0.0f);
}

Matrix43 LoadBigEndianMatrix(const BE<float>* f) {
    Matrix43 m;
    for (int row = 0; row < 3; ++row) m.v[row] = Vector4(f[4 * row], f[4 * row + 1], f[4 * row + 2], f[4 * row + 3]);
    return m;
}

// Joints first .. first + count - 1 of a chain whose channels are indexed from `first`; the
// joints and parent indices are indexed by joint.
void FlattenJointRun(Matrix43* joints, int first, int count, const uint8_t* parents, const Vector4* positions, const Vector4* rotations,
                const Vector4* scales) {
    // Walks upwards so that a parent's matrix is finished before its children use it. Matrices and
    // parents are read at i, channels at k: with first = 4, joint 5 takes channel 1.
    for (int i = first; i < first + count; ++i) {
        const int k = i - first;
        Matrix43 local;
        JointLocalMatrix(local, rotations[k], positions[k]);
        if (scales) Math::Mul(local, Math::MATRIX_OP_SCALE, local, Math::Vector(scales[k]));
        const uint8_t p = parents[i];
        if (p == kRootJoint) {
            joints[i] = local;
            continue;
        }
        assert(p < i && "a joint's parent comes before it");
        if (!scales) {
            Math::Mul(joints[i], joints[p], local);
            continue;
        }
        // The parent's rotation and position without its scale; the offset through the whole parent.
        const Vector4 offset = TransformJointPoint(joints[p], Vector4(local.v[0].data.w, local.v[1].data.w, local.v[2].data.w, 0.0f));
        // A child sits where its scaled parent puts it but does not inherit the scale: under a
        // parent scaled by 2, an offset of 1 lands 2 away while the child's axes keep their own
        // length.
        Matrix43 unscaled = joints[p];
        // A parent below first belongs to an earlier run, whose scales are not in this array, so
        // its scale is measured from the finished matrix.
        const Vector4 ps = p >= first ? scales[p - first] : AxisColumnLengths(joints[p]);
        // Dividing the scale out needs a parent scale other than zero on each axis.
        Math::Mul(unscaled, Math::MATRIX_OP_SCALE, unscaled, Math::Vector(1.0f / ps.data.x, 1.0f / ps.data.y, 1.0f / ps.data.z));
        Math::Mul(joints[i], unscaled, local);
        // Replaces the position from the product, which was made with the unscaled parent and so
        // ignores the parent's scale.
        joints[i].SetPos(offset.data.x, offset.data.y, offset.data.z);
    }
}

} // namespace

// Expects a unit quaternion, as nothing here normalises it. For (0, 0, 0.7071, 0.7071) the first
// two rows come out as (0, -1, 0) and (1, 0, 0), a quarter turn that takes x to y.
void MakeQuaternionMatrix(Math::Matrix43& o, const Math::Vector4& q) {
    const float x = q.data.x, y = q.data.y, z = q.data.z, w = q.data.w;
    o.v[0] = Vector4(1.0f - 2.0f * y * y - 2.0f * z * z, 2.0f * x * y - 2.0f * z * w, 2.0f * x * z + 2.0f * y * w, 0.0f);
    o.v[1] = Vector4(2.0f * x * y + 2.0f * z * w, 1.0f - 2.0f * x * x - 2.0f * z * z, 2.0f * y * z - 2.0f * x * w, 0.0f);
    o.v[2] = Vector4(2.0f * x * z - 2.0f * y * w, 2.0f * y * z + 2.0f * x * w, 1.0f - 2.0f * x * x - 2.0f * y * y, 0.0f);
}

// Keeps the pointers and copies no table, so the tables have to outlive the skeleton's use. The
// first evaluator and the first callback are read here, so both arrays need at least one entry.
void Skeleton::Create(const EvaluatorInfo* evaluators, int evaluatorCount, const EvaluatorCallback* callbacks, const GroupNode* groupNodes,
                      int groupTotal, const SkinCluster* clusters, int clusterCount, int skinJoints, const int8_t* transformToGroup,
                      int morphWeights, int transformToGroupEntries) {
    assert(evaluatorCount > 0);
    transformToGroupCount = transformToGroupEntries;
    evals = evaluators;
    evalCount = evaluatorCount;
    evalCBs = callbacks;
    groups = groupNodes;
    groupCount = groupTotal;
    skins = clusters;
    skinCount = clusterCount;
    skinJointTotal = skinJoints;
    transformToGroupMap = transformToGroup;
    morphWeightTotal = morphWeights;
    totalTransformCount = evaluators[0].transformCount;
    userScale = callbacks[0].userScale;
}

const char* Skeleton::CheckTables() const {
    for (int g = 0; g < groupCount; ++g) {
        const int parent = groups[g].parent;
        if (groups[g].evalIndex >= totalTransformCount) return "a group follows a transform the evaluator does not have";
        // Parent numbers cover groups and joints in one range. With 3 groups and 10 joints, -1 is
        // no parent, 0 to 2 are groups and must come earlier, 3 to 12 are joints 0 to 9, and 13 is
        // refused.
        if (parent < -1 || (parent >= g && parent < groupCount) || parent >= groupCount + skinJointTotal) return "a group's parent is not before it";
    }
    for (int i = 0; i < transformToGroupCount; ++i) {
        if (transformToGroupMap[i] < -1 || transformToGroupMap[i] >= groupCount) return "a child transform names a group the skeleton does not have";
    }
    int jointStart = 0;
    for (int c = 0; c < skinCount; ++c) {
        const SkinCluster& s = skins[c];
        // EvaluatePose finds a cluster by adding up joint counts and ApplyInverseBind by
        // jointStart, so the two must name the same place.
        if (s.jointStart != jointStart || jointStart + s.jointCount > skinJointTotal) return "a skin cluster does not follow the one before it";
        jointStart += s.jointCount;
        int joints = 0;
        for (int k = 0; k < s.sectionCount; ++k) {
            const EvaluatorSkinSection& section = s.sections.Get()[k];
            if (section.start + section.size > totalTransformCount) return "a skin section runs past the evaluated transforms";
            joints += section.size;
        }
        // More joints than the cluster has would spill into the matrices of the next one.
        if (joints > s.jointCount) return "a skin cluster's sections hold more joints than the cluster";
        for (int j = 0; j < s.jointCount; ++j) {
            const uint8_t p = s.parentIndices.Get()[j];
            if (p != kRootJoint && p >= j) return "a joint's parent is not before it";
        }
    }
    return nullptr;
}

// Geometries share the cluster's list by pointer. A cluster with a count of zero leaves its
// geometries as they were, and geometry numbers the model lacks are passed over.
void Skeleton::InitWiiVBones(Model& model) const {
    for (int c = 0; c < skinCount; ++c) {
        const SkinCluster& s = skins[c];
        if (s.wiiVBoneCount == 0) continue;
        for (int j = 0; j < s.geomCount; ++j) {
            const int g = s.geomIndices.Get()[j];
            if (g >= model.GetGeometryCount()) continue;
            model.geoms[g]->wiiVBoneCount = s.wiiVBoneCount;
            model.geoms[g]->wiiVBoneList = s.wiiVBoneList.Get();
        }
    }
}

// Channels are indexed by joint here, so they are advanced by first to suit FlattenJointRun, which
// counts them from the start of the run.
void Skeleton::Flatten(Math::Matrix43* joints, int first, int count, const uint8_t* parents, const Math::Vector4* positions,
                       const Math::Vector4* rotations) {
    FlattenJointRun(joints, first, count, parents, positions + first, rotations + first, nullptr);
}

void Skeleton::Flatten(Math::Matrix43* joints, Math::Matrix33*, int first, int count, const uint8_t* parents, const Math::Vector4* positions,
                       const Math::Vector4* rotations, const Math::Vector4* scales) {
    FlattenJointRun(joints, first, count, parents, positions + first, rotations + first, scales + first);
}

void Skeleton::EvaluatePose(Math::Matrix43* groupMats, Math::Matrix43* jointMats, const Math::Vector4* positions, const Math::Vector4* rotations,
                            const Math::Vector4* scales) {
    int b = 0;
    for (int c = 0; c < skinCount; ++c) {
        const SkinCluster& s = skins[c];
        Matrix43* o = jointMats + b;
        // Sections lie one after the other in their cluster; parents are cluster joints.
        int first = 0;
        for (int k = 0; k < s.sectionCount; ++k) {
            const EvaluatorSkinSection& section = s.sections.Get()[k];
            const int start = section.start;
            // start places the section in the channels, first in the cluster: sections of 4 at 10
            // and of 2 at 30 put channels 10 to 13 in joints 0 to 3, and channels 30 and 31 in
            // joints 4 and 5.
            FlattenJointRun(o, first, section.size, s.parentIndices.Get(), positions + start, rotations + start, scales ? scales + start : nullptr);
            first += section.size;
        }
        // Steps by the cluster's own count, since its sections may hold fewer joints.
        b += s.jointCount;
    }
    for (int g = 0; g < groupCount; ++g) {
        const int e = groups[g].evalIndex;
        Matrix43 local;
        JointLocalMatrix(local, rotations[e], positions[e]);
        if (scales) Math::Mul(local, Math::MATRIX_OP_SCALE, local, Math::Vector(scales[e]));
        const int parent = groups[g].parent;
        // Unlike a joint, a group takes on its parent's scale, as the whole parent matrix is
        // multiplied in.
        if (parent < 0) groupMats[g] = local;
        else if (parent < groupCount) Math::Mul(groupMats[g], groupMats[parent], local);
        else Math::Mul(groupMats[g], jointMats[parent - groupCount], local);
    }
    // Only the pointer is kept. Once the Evaluate that takes a model returns, the same memory
    // holds matrices with the inverse bind applied.
    hackEvalResults = jointMats;
}

void Skeleton::Evaluate(Math::Matrix43* groupMats, Math::Matrix43* jointMats, Math::Matrix33*, const World::ComboAnimBlobAssetV2& anim, bool scale,
                        float time) {
    assert(anim.jointCount <= totalTransformCount && "the animation's joints fit the evaluation arrays");
    Memory::ThreadStackMarkSentry mark;
    const size_t bytes = sizeof(Vector4) * static_cast<size_t>(totalTransformCount);
    auto* positions = static_cast<Vector4*>(Memory::ThreadStackAlloc(bytes));
    auto* rotations = static_cast<Vector4*>(Memory::ThreadStackAlloc(bytes));
    auto* scales = scale ? static_cast<Vector4*>(Memory::ThreadStackAlloc(bytes)) : nullptr;
    // Channels the animation does not key stay at rest.
    std::fill(positions, positions + totalTransformCount, Vector4(0.0f, 0.0f, 0.0f, 0.0f));
    // The identity rotation; all zeros would not be a unit quaternion.
    std::fill(rotations, rotations + totalTransformCount, Vector4(0.0f, 0.0f, 0.0f, 1.0f));
    if (scales) std::fill(scales, scales + totalTransformCount, Vector4(1.0f, 1.0f, 1.0f, 0.0f));
    anim.RefEvalJoints(time, &rotations->data.x, scales ? &scales->data.x : nullptr, &positions->data.x, static_cast<int>(sizeof(Vector4)));
    EvaluatePose(groupMats, jointMats, positions, rotations, scales);
}

void Skeleton::Evaluate(Model& model, const World::ComboAnimBlobAssetV2& anim, float time) {
    Memory::ThreadStackMarkSentry mark;
    auto* groupMats = static_cast<Matrix43*>(Memory::ThreadStackAlloc(sizeof(Matrix43) * static_cast<size_t>(groupCount)));
    bool advanced = false;
    Matrix43* joints = model.NextJointMatrices(advanced);
    // Geometries hold pointers into the joint buffer, so they have to follow when it changes.
    if (advanced) AmendSkinMatrices(joints, model);
    // Scales are evaluated when the skeleton's callback asks for them or bit 0 of the animation's
    // flags is set.
    Evaluate(groupMats, joints, nullptr, anim, userScale || (anim.flags & 1), time);
    if (morphWeightTotal > 0) {
        float* weights = model.NextMorphWeights(advanced);
        if (advanced) AmendMorphWeights(weights, model);
        EvaluateMorphWeights(weights, anim, time);
    }
    for (int i = 0; i < std::min(model.GetChildTransformCount(), transformToGroupCount); ++i) {
        const int g = transformToGroupMap[i];
        if (g != -1) model.SetChildTransform(i, groupMats[g]);
    }
    // Has to follow the pose, because groups that hang from joints need the joint matrices without
    // the inverse bind.
    ApplyInverseBind(joints);
}

void Skeleton::EvaluateMorphWeights(float* weights, const World::ComboAnimBlobAssetV2& anim, float time) const {
    const uint32_t frames = anim.frameDuration;
    const int morphs = anim.numMorphs;
    // Weights beyond the skeleton's slots have nowhere to go.
    std::fill(weights, weights + std::min<int>(anim.morphCount, morphWeightTotal), 0.0f);
    // Comes after the clearing, so an animation without frames or morphs still leaves zeros and
    // not old weights.
    if (frames == 0 || morphs == 0) return;
    const World::ComboAnimBlobAssetV2::Position at = anim.TimeToPosition(time);
    const float t = at.position - static_cast<float>(at.frame);
    const unsigned char* section = anim.MorphIndices();
    // The section opens with one index byte per morph, followed by a row of weight bytes per
    // frame. With 3 morphs, frame 2 starts at byte 3 + 2 * 3 = 9 and the next row at 12.
    const unsigned char* a = section + morphs + static_cast<size_t>(at.frame) * morphs;
    // This row is read even when t is 0, so the data needs one more row after the last frame
    // TimeToPosition can return.
    const unsigned char* b = a + morphs;
    for (int i = 0; i < morphs; ++i) {
        const int index = section[i];
        // Bytes 0 to 255 map onto 0 to 1: 51 and 102 with t = 0.5 give 0.2 * 0.5 + 0.4 * 0.5 =
        // 0.3.
        if (index < morphWeightTotal) weights[index] = static_cast<float>(a[i]) / 255.0f * (1.0f - t) + static_cast<float>(b[i]) / 255.0f * t;
    }
}

void Skeleton::ApplyInverseBind(Math::Matrix43* joints) const {
    for (int c = 0; c < skinCount; ++c) {
        const SkinCluster& s = skins[c];
        const BE<float>* inv = s.invBindMat.Get();
        Matrix43* j = joints + static_cast<int>(s.jointStart);
        // With the inverse bind on the right, a vertex is first taken into the joint's rest space
        // and then posed. The product replaces the joint matrix, so a second call on the same
        // matrices would apply it twice.
        for (int k = 0; k < s.jointCount; ++k) Math::Mul(j[k], j[k], LoadBigEndianMatrix(inv + 12 * k));
    }
}

// The joint number runs across all clusters: in a cluster of 5 joints starting at 8, joint 10 is
// entry 2 and its matrix begins at float 24. A joint in no cluster returns false and leaves out
// untouched.
bool Skeleton::InverseBindMatrix(int joint, Math::Matrix43& out) const {
    for (int c = 0; c < skinCount; ++c) {
        const SkinCluster& s = skins[c];
        const int k = joint - static_cast<int>(s.jointStart);
        if (k < 0 || k >= s.jointCount) continue;
        out = LoadBigEndianMatrix(s.invBindMat.Get() + 12 * k);
        return true;
    }
    return false;
}

void Skeleton::AmendSkinMatrices(Math::Matrix43* joints, Model& model) const {
    for (int c = 0; c < skinCount; ++c) {
        const SkinCluster& s = skins[c];
        for (int j = 0; j < s.geomCount; ++j) {
            const int g = s.geomIndices.Get()[j];
            // A geometry listed by two clusters ends up with the matrices of the later one.
            if (g < model.GetGeometryCount()) model.geoms[g]->skinMat = joints + static_cast<int>(s.jointStart);
        }
    }
}

// Cuts the weights into consecutive slices in geometry order. With 4 weights and counts of 3, 0
// and 2, the first two slices start at 0 and 3 and the last geometry gets null, as 3 + 2 passes 4.
// A later geometry with a smaller count can still fit.
void Skeleton::AmendMorphWeights(float* weights, Model& model) const {
    int taken = 0;
    for (int g = 0; g < model.GetGeometryCount(); ++g) {
        const Builder& builder = *model.modelProto->desc.builders[g];
        const int count = builder.type == T_SkinBuilder ? static_cast<const SkinBuilder&>(builder).skin.morphCount : 0;
        // A geometry whose slice would run past the skeleton's weights gets none.
        const bool fits = taken + count <= morphWeightTotal;
        model.geoms[g]->morphWeights = fits ? weights + taken : nullptr;
        if (fits) taken += count;
    }
}

} // namespace Graphics
