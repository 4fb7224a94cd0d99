#pragma once
// A skeleton: how an animation's joint channels become matrices. Transform groups are rigid parts
// that drive a model's child transforms; skin clusters are joint chains whose matrices, times their
// inverse bind matrices, skin geometry; morph-weight slots feed morphing geometry.

#include "Source/Engine/Graphics/Node.h"
#include "Source/Engine/Math/Matrix.h"
#include "Source/Shared/ByteOrder.h"
#include "Source/Shared/Pointer32.h"

#include <cstdint>

namespace World {
struct ComboAnimBlobAssetV2;
}

namespace Graphics {

class Model;

/// A run of consecutive evaluated transforms that a skin cluster chains into joints.
struct EvaluatorSkinSection {
    BE<uint16_t> start; ///< first evaluated transform
    uint8_t size;       ///< joints in the run
    uint8_t pad;
};
static_assert(sizeof(EvaluatorSkinSection) == 4);

/// A skin cluster as the skeleton record stores it (its offsets fixed up into engine addresses).
struct SkinCluster {
    Pointer32<uint8_t> parentIndices; ///< per joint, the parent joint within the cluster; 255 for a chain's root
    Pointer32<EvaluatorSkinSection> sections;
    Pointer32<BE<float>> invBindMat;        ///< 12 floats per joint, row by row
    Pointer32<BE<float>> descaleInvBindMat; ///< 12 floats per joint
    Pointer32<uint8_t> geomIndices;         ///< per skinned geometry, the model's geometry index
    Pointer32<unsigned char> wiiVBoneList;
    BE<uint16_t> geomCount;
    uint8_t sectionCount;
    uint8_t jointCount;
    BE<uint16_t> jointStart; ///< first joint of the cluster in a model's joint buffer
    BE<uint16_t> wiiVBoneCount;
};
static_assert(sizeof(SkinCluster) == 32 && offsetof(SkinCluster, geomCount) == 24 && offsetof(SkinCluster, jointStart) == 28);

/// The parent index of a chain's root joint.
constexpr uint8_t kRootJoint = 255;

class Skeleton : public Node {
public:
    /// How many transforms an evaluator drives and which channels it reads.
    struct EvaluatorInfo {
        uint8_t transformCount;
        uint8_t tranChannel;
        uint8_t quatChannel;
        uint8_t scaleChannel;
    };
    /// A rigid part: the evaluated transform it follows and its parent: -1 none, below the group
    /// count a group, else the group count plus a skin joint.
    struct GroupNode {
        BE<uint16_t> evalIndex;
        BE<int16_t> parent;
    };
    /// Per evaluator: whether it applies the user's scale.
    struct EvaluatorCallback {
        bool userScale;
    };
    static_assert(sizeof(EvaluatorInfo) == 4 && sizeof(GroupNode) == 4 && sizeof(EvaluatorCallback) == 1);

    Skeleton() { type = T_Skeleton; }

    /// Takes the tables (they stay their owner's); the map holds `transformToGroupEntries` entries.
    /// Needs at least one evaluator.
    void Create(const EvaluatorInfo* evaluators, int evaluatorCount, const EvaluatorCallback* callbacks, const GroupNode* groupNodes, int groupTotal,
                const SkinCluster* clusters, int clusterCount, int skinJoints, const int8_t* transformToGroup, int morphWeights,
                int transformToGroupEntries);
    /// Why the tables cannot be evaluated safely (an index out of range or a parent after its
    /// child), or null when they can.
    const char* CheckTables() const;

    /// Hands each skinned geometry of the model its cluster's vertex-bone list.
    void InitWiiVBones(Model& model) const;
    /// Poses the model from the animation at `time` seconds: joint buffer, morph weights and the
    /// child transforms the groups drive. The animation drives at most `totalTransformCount` joints.
    void Evaluate(Model& model, const World::ComboAnimBlobAssetV2& anim, float time);
    /// The group and joint matrices of the animation at `time`; `descale` is not written.
    void Evaluate(Math::Matrix43* groupMats, Math::Matrix43* jointMats, Math::Matrix33* descale, const World::ComboAnimBlobAssetV2& anim, bool scale,
                  float time);
    /// The group and joint matrices of a pose already in channels (one entry per evaluated
    /// transform; `scales` null without the scale flag).
    void EvaluatePose(Math::Matrix43* groupMats, Math::Matrix43* jointMats, const Math::Vector4* positions, const Math::Vector4* rotations,
                      const Math::Vector4* scales);
    /// Chains joints first .. first + count - 1: each the parent's matrix times its own rotation
    /// and position. Every array is indexed by joint.
    static void Flatten(Math::Matrix43* joints, int first, int count, const uint8_t* parents, const Math::Vector4* positions,
                        const Math::Vector4* rotations);
    /// The same with scales: a child takes its parent's rotation and position but not its scale,
    /// while its offset is scaled by the parent. `descale` is not written.
    static void Flatten(Math::Matrix43* joints, Math::Matrix33* descale, int first, int count, const uint8_t* parents, const Math::Vector4* positions,
                        const Math::Vector4* rotations, const Math::Vector4* scales);
    /// Each cluster's joints times their inverse bind matrices.
    void ApplyInverseBind(Math::Matrix43* joints) const;
    /// The inverse bind matrix of joint `joint` of a model's joint buffer, from the cluster that
    /// holds it; false when no cluster does.
    bool InverseBindMatrix(int joint, Math::Matrix43& out) const;
    /// Points every skinned geometry of the model at its cluster's joints in `joints`.
    void AmendSkinMatrices(Math::Matrix43* joints, Model& model) const;
    /// Hands the model's geometries consecutive slices of `weights`, each its builder's morph count.
    void AmendMorphWeights(float* weights, Model& model) const;

    const EvaluatorInfo* evals = nullptr;
    int evalCount = 0;
    const EvaluatorCallback* evalCBs = nullptr;
    int totalTransformCount = 0; ///< evaluated transforms: entries of every evaluation array
    const GroupNode* groups = nullptr;
    int groupCount = 0;
    const SkinCluster* skins = nullptr;
    int skinCount = 0;
    int skinJointTotal = 0;   ///< joints of all clusters: a model's joint buffer
    int morphWeightTotal = 0; ///< morph weights of all skinned geometries
    const int8_t* transformToGroupMap = nullptr; ///< per model child transform, its group or -1
    int transformToGroupCount = 0;
    bool userScale = false;
    Math::Matrix43* hackEvalResults = nullptr; ///< the joint matrices of the last evaluation

private:
    /// The animation's morph rows at `time`, interpolated into the skeleton's weight slots.
    void EvaluateMorphWeights(float* weights, const World::ComboAnimBlobAssetV2& anim, float time) const;
};

/// The rotation matrix of a unit quaternion (x, y, z, w), with a zero position.
void MakeQuaternionMatrix(Math::Matrix43& o, const Math::Vector4& q);

} // namespace Graphics
