/*
 * Checks how a skeleton turns evaluated transforms into joint and group matrices, and how a model
 * takes its morph weights and child transforms from an animation. The first tests call the static
 * flattening on bare arrays. The rest fill the fixture's tables, build a skeleton from them and
 * then pose it, check the tables or evaluate a model with it. The tables have to be filled before
 * the skeleton is created. Tests that use a model also set the global update frame number, because
 * the model's ring of joint matrices moves on by it.
 */
#include "Source/Engine/Graphics/Skeleton.h"

#include "ModelTestSupport.h"
#include "Source/Engine/System/Globals.h"
#include "Source/Engine/World/ComboAnimBlobAsset.h"

#include <array>
#include <cmath>

namespace {

using Graphics::Skeleton;
using Math::Vector4;

// Sine and cosine of 45 degrees. Rotations are quaternions with w last, so (0, 0, kHalfRoot2,
// kHalfRoot2) is a quarter turn about z.
constexpr float kHalfRoot2 = 0.70710678f;
const Vector4 kNoTurn(0.0f, 0.0f, 0.0f, 1.0f);

// The translation is the w column of the three rows; the turn and scale are not looked at.
void ExpectPoint(const Math::Matrix43& m, float x, float y, float z) {
    EXPECT_NEAR(m.v[0].data.w, x, 1e-6f);
    EXPECT_NEAR(m.v[1].data.w, y, 1e-6f);
    EXPECT_NEAR(m.v[2].data.w, z, 1e-6f);
}

// Length of one column of the 3 x 3 part, which is the scale along that local axis. The row's
// components are indexed from x, so axis must stay within 0 to 2.
float AxisLength(const Math::Matrix43& m, int axis) {
    float sum = 0.0f;
    for (const auto& row : m.v) sum += (&row.data.x)[axis] * (&row.data.x)[axis];
    return std::sqrt(sum);
}

TEST(SkeletonFlattenTest, AChildTakesItsParentsTurnAndPosition) {
    // The parent turns a quarter about z and sits at (0, 0, 4): the child's offset (1, 0, 0) turns to +y.
    const std::array<uint8_t, 2> parents = {Graphics::kRootJoint, 0};
    const std::array<Vector4, 2> positions = {Vector4(0.0f, 0.0f, 4.0f, 0.0f), Vector4(1.0f, 0.0f, 0.0f, 0.0f)};
    const std::array<Vector4, 2> rotations = {Vector4(0.0f, 0.0f, kHalfRoot2, kHalfRoot2), kNoTurn};
    std::array<Math::Matrix43, 2> joints{};
    Skeleton::Flatten(joints.data(), 0, 2, parents.data(), positions.data(), rotations.data());
    ExpectPoint(joints[1], 0.0f, 1.0f, 4.0f);
    EXPECT_NEAR(joints[1].v[1].data.x, 1.0f, 1e-6f); // the child's x axis is the world's y
}

// The parent's scale reaches the child's position, 2 x 1 = 2, but not its axes, which keep length
// 1.
TEST(SkeletonFlattenTest, AChildOfAParentScaledByTwoKeepsUnitScaleAtTwiceItsOffset) {
    const std::array<uint8_t, 2> parents = {Graphics::kRootJoint, 0};
    const std::array<Vector4, 2> positions = {Vector4(0.0f, 0.0f, 0.0f, 0.0f), Vector4(1.0f, 0.0f, 0.0f, 0.0f)};
    const std::array<Vector4, 2> rotations = {kNoTurn, kNoTurn};
    const std::array<Vector4, 2> scales = {Vector4(2.0f, 2.0f, 2.0f, 0.0f), Vector4(1.0f, 1.0f, 1.0f, 0.0f)};
    std::array<Math::Matrix43, 2> joints{};
    Skeleton::Flatten(joints.data(), nullptr, 0, 2, parents.data(), positions.data(), rotations.data(), scales.data());
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(AxisLength(joints[1], axis), 1.0f, 1e-6f) << axis;
    ExpectPoint(joints[1], 2.0f, 0.0f, 0.0f);
}

// Three evaluated transforms are shared out: the groups use transform 0, the two skin joints 1 and
// 2. The default map ties child transform 0 to group 0 and leaves child 1 without a group (-1).
class SkeletonTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        evaluator.transformCount = 3;
    }
    // With no clusters the cluster pointer is null as well, so a skeleton without skin needs no
    // MakeCluster call.
    void MakeSkeleton(int groupTotal, int clusters, int joints, int morphs, int mapEntries) {
        skeleton.Create(&evaluator, 1, &callback, groupNodes.data(), groupTotal, clusters ? &cluster : nullptr, clusters, joints, map.data(), morphs,
                        mapEntries);
    }
    // One cluster of two joints from evaluated transforms 1 and 2, the second the child of the first.
    void MakeCluster() {
        sections[0].start = 1;
        sections[0].size = 2;
        cluster.parentIndices.Set(jointParents.data());
        cluster.sections.Set(sections.data());
        cluster.invBindMat.Set(invBind.data());
        cluster.sectionCount = 1;
        cluster.jointCount = 2;
        cluster.jointStart = 0;
    }

    Skeleton::EvaluatorInfo evaluator{};
    Skeleton::EvaluatorCallback callback{false};
    std::array<Skeleton::GroupNode, 2> groupNodes{};
    std::array<int8_t, 2> map = {0, -1};
    Graphics::SkinCluster cluster{};
    std::vector<Graphics::EvaluatorSkinSection> sections = std::vector<Graphics::EvaluatorSkinSection>(1);
    std::vector<uint8_t> jointParents = {Graphics::kRootJoint, 0};
    // Two matrices of 12 floats, three rows of four. They stay zero unless a test fills them, so a
    // test that applies them must write the diagonal first.
    std::vector<BE<float>> invBind = std::vector<BE<float>>(24, BE<float>(0.0f));
    Skeleton skeleton;
};

TEST_F(SkeletonTest, GroupsFollowTheirGroupOrTheSkinJointBeyondTheGroupCount) {
    groupNodes[0].evalIndex = 0;
    // A parent at or above the group count names skin joint parent - count, here 3 - 2 = 1. The
    // joints therefore have to be posed before the groups.
    groupNodes[0].parent = 2 + 1; // group count + skin joint 1
    groupNodes[1].evalIndex = 0;
    groupNodes[1].parent = 0;
    MakeCluster();
    MakeSkeleton(2, 1, 2, 0, 0);
    const std::array<Vector4, 3> positions = {Vector4(0.0f, 0.0f, 3.0f, 0.0f), Vector4(1.0f, 0.0f, 0.0f, 0.0f), Vector4(0.0f, 1.0f, 0.0f, 0.0f)};
    const std::array<Vector4, 3> rotations = {kNoTurn, kNoTurn, kNoTurn};
    std::array<Math::Matrix43, 2> groupMats{}, jointMats{};
    // Joint 1 lands at (1, 0, 0) + (0, 1, 0). Group 0 adds (0, 0, 3) to that, and group 1 adds the
    // same transform again on top of group 0, giving z = 6. The inverse bind matrices are all zero
    // here, so these results also show that posing does not apply them.
    skeleton.EvaluatePose(groupMats.data(), jointMats.data(), positions.data(), rotations.data(), nullptr);
    ExpectPoint(jointMats[1], 1.0f, 1.0f, 0.0f);
    ExpectPoint(groupMats[0], 1.0f, 1.0f, 3.0f);
    ExpectPoint(groupMats[1], 1.0f, 1.0f, 6.0f);
    // The skeleton keeps the caller's array itself, not a copy, so the pointer is good only while
    // that array lives.
    EXPECT_EQ(skeleton.hackEvalResults, jointMats.data());
    // Group 0's parent, 3, is not before it but is accepted, since it names a joint and not a
    // group.
    EXPECT_EQ(skeleton.CheckTables(), nullptr);
}

TEST_F(SkeletonTest, InverseBindMatricesApplyBeforeTheJoint) {
    MakeCluster();
    for (int j = 0; j < 2; ++j) {
        // Steps of 5 through a 3 x 4 matrix stored by rows hit the diagonal: 0, 5 and 10.
        for (int row = 0; row < 3; ++row) invBind[12 * j + 5 * row] = 1.0f;
    }
    // Element 3 is the x translation of joint 0's matrix, so the joint at 5 ends at 5 - 2 = 3.
    invBind[3] = -2.0f; // joint 0 binds at x = 2
    MakeSkeleton(0, 1, 2, 0, 0);
    std::array<Math::Matrix43, 2> joints = {Translation(5.0f, 0.0f, 0.0f), Translation(0.0f, 7.0f, 0.0f)};
    skeleton.ApplyInverseBind(joints.data());
    ExpectPoint(joints[0], 3.0f, 0.0f, 0.0f);
    ExpectPoint(joints[1], 0.0f, 7.0f, 0.0f);
}

TEST_F(SkeletonTest, TablesThatNameLaterOrMissingEntriesAreFound) {
    struct Case {
        int16_t groupParent;
        uint16_t evalIndex;
        uint8_t jointParent;
        int8_t mapped;
        const char* fault;
    };
    // Each case spoils one entry and keeps the others valid, at the first value out of range: a
    // parent equal to its own index, transform 3 of 3, group 2 of 2.
    for (const Case& c : {Case{1, 0, Graphics::kRootJoint, 0, "a group's parent is not before it"},
                          Case{-1, 3, Graphics::kRootJoint, 0, "a group follows a transform the evaluator does not have"},
                          Case{-1, 0, 1, 0, "a joint's parent is not before it"},
                          Case{-1, 0, Graphics::kRootJoint, 2, "a child transform names a group the skeleton does not have"}}) {
        // The arrays outlive a round, so all four entries are written each time; otherwise an
        // earlier fault would be reported again.
        groupNodes[1].parent = c.groupParent;
        groupNodes[1].evalIndex = c.evalIndex;
        groupNodes[0].parent = -1;
        jointParents[1] = c.jointParent;
        map[1] = c.mapped;
        MakeCluster();
        MakeSkeleton(2, 1, 2, 0, 2);
        const char* fault = skeleton.CheckTables();
        EXPECT_STREQ(fault ? fault : "", c.fault);
    }
}

// An animation of two frame steps at two frames a second whose morph channels 0 and 1 drive weights
// 1 and 0: rows (0, 255), (51, 102), (255, 0).
std::vector<unsigned char> MorphAnimation() {
    // After the header come two bytes that give the weight driven by each channel, then three rows
    // of two bytes, since two frame steps have three ends.
    std::vector<unsigned char> bytes(sizeof(World::ComboAnimBlobAssetV2) + 2 + 3 * 2, 0);
    auto* a = reinterpret_cast<World::ComboAnimBlobAssetV2*>(bytes.data());
    a->duration = 1.0f;
    a->timeToFrames = 2.0f;
    a->frameDuration = 2;
    a->morphCount = 2;
    a->numMorphs = 2;
    const unsigned char morphs[] = {1, 0, 0, 255, 51, 102, 255, 0};
    std::copy(std::begin(morphs), std::end(morphs), bytes.begin() + sizeof(World::ComboAnimBlobAssetV2));
    return bytes;
}

TEST_F(SkeletonTest, MorphWeightsInterpolateTheRowsAroundTheTimeAndHoldAtTheEnds) {
    evaluator.transformCount = 1;
    groupNodes[0].parent = -1;
    MakeSkeleton(1, 0, 0, 2, 2);
    MakePrototype({.parents = {0, 0}, .own = 2, .rendTransforms = {1}}, &skeleton);
    Graphics::Model& m = MakeModel();
    const std::vector<unsigned char> anim = MorphAnimation();
    struct Case {
        float time, weight0, weight1;
    };
    uint32_t frame = 10;
    // Time 0.25 is frame 0.5, halfway between the first two rows: channel 0 gives 25.5 / 255 = 0.1
    // to weight 1 and channel 1 gives 178.5 / 255 = 0.7 to weight 0. Times -1 and 10 take the
    // first and last row.
    for (const Case& c : {Case{-1.0f, 1.0f, 0.0f}, Case{0.0f, 1.0f, 0.0f}, Case{0.25f, 0.7f, 0.1f}, Case{1.0f, 0.0f, 1.0f}, Case{10.0f, 0.0f, 1.0f}}) {
        // A new frame number for each case makes every evaluation count as a new update.
        Globals::updateFrameNumber = ++frame;
        skeleton.Evaluate(m, *reinterpret_cast<const World::ComboAnimBlobAssetV2*>(anim.data()), c.time);
        EXPECT_NEAR(m.morphWeights->data[0], c.weight0, 1e-6f) << c.time;
        EXPECT_NEAR(m.morphWeights->data[1], c.weight1, 1e-6f) << c.time;
    }
    // Child 0 follows group 0 (at rest): set and counted once; child 1 is driven by no group.
    ExpectPoint(m.childTransforms[0], 0.0f, 0.0f, 0.0f);
    ExpectPoint(m.childTransforms[1], 0.0f, 2.0f, 0.0f);
    // Still 1 after five evaluations: a child already counted is not counted again.
    EXPECT_EQ(m.dirtyNonRefChildTransformCount, 1);
    EXPECT_TRUE(m.JointsUpdatedThisFrame());
}

TEST_F(SkeletonTest, TheJointRingMovesOnOncePerUpdateFrame) {
    MakeSkeleton(0, 0, 0, 0, 0);
    MakePrototype({.parents = {}, .own = 0, .rendTransforms = {0}}, &skeleton);
    Graphics::Model& m = MakeModel();
    // A skeleton without morphs gives the model no weight storage, so callers must expect null.
    EXPECT_EQ(m.morphWeights, nullptr);
    Globals::updateFrameNumber = 40;
    EXPECT_FALSE(m.JointsUpdatedThisFrame());
    bool advanced = false;
    // The first call in a frame moves the ring on and marks the joints as updated; a second call
    // in frame 40 reports false, and frame 41 moves it again.
    m.NextJointMatrices(advanced);
    EXPECT_TRUE(advanced);
    m.NextJointMatrices(advanced);
    EXPECT_FALSE(advanced);
    EXPECT_TRUE(m.JointsUpdatedThisFrame());
    Globals::updateFrameNumber = 41;
    m.NextJointMatrices(advanced);
    EXPECT_TRUE(advanced);
}

} // namespace
