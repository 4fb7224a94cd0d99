// Cinematics posing their models from the animations of the playing chunk.
#include "CinematicPoseSupport.h"
#include "Source/Engine/World/CinematicBlobEntity.h"

namespace {

void ExpectColumn(const Math::Matrix43& m, int column, float x, float y, float z) {
    EXPECT_NEAR((&m.v[0].data.x)[column], x, 1e-3f) << "column " << column;
    EXPECT_NEAR((&m.v[1].data.x)[column], y, 1e-3f) << "column " << column;
    EXPECT_NEAR((&m.v[2].data.x)[column], z, 1e-3f) << "column " << column;
}

// Child transform j becomes R(rotation j) x S(scale j) with translation j: channel 0 turns a
// quarter about z at twice the size and sits at (1, 2, 3); channel 1 sits at (0, 5, 0) in it. A
// visibility track of part 0 that is off leaves the model as it was, neither posed nor committed.
TEST_F(CinematicPoseTest, AModelWithoutSkeletonTakesEachChildTransformFromItsChannel) {
    struct Case {
        const char* name;
        std::vector<StillTrack> tracks;
        bool posed;
    } cases[] = {
        {"no visibility tracks", {}, true},
        {"part 0 shown", {{0, true}}, true},
        {"part 0 hidden", {{0, false}}, false},
    };
    uint64_t uid = 0x100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AnimBlobBytes clip = StillClip({{kQuarterTurnZ, {2, 2, 2}, {1, 2, 3}}, {kNoTurn, {1, 1, 1}, {0, 5, 0}}}, c.tracks);
        World::CinematicBlobEntity* cinematic = OneModelCinematic(uid + 0x10, RigidModel(uid, 2), 1.0f, clip);
        ASSERT_NE(cinematic, nullptr) << Captured();
        cinematic->Play();
        cinematic->CinematicUpdate(0.0f);
        const Graphics::Model& m = ModelOf(*cinematic);
        if (c.posed) {
            ExpectColumn(m.childTransforms[0], 0, 0, 2, 0);
            ExpectColumn(m.childTransforms[0], 1, -2, 0, 0);
            ExpectColumn(m.childTransforms[0], 2, 0, 0, 2);
            ExpectColumn(m.childTransforms[0], 3, 1, 2, 3);
            ExpectColumn(m.childTransforms[1], 0, 1, 0, 0);
            ExpectColumn(m.childTransforms[1], 3, 0, 5, 0);
            // The renderable hangs from child 1: (1, 2, 3) + the first child's turn and size of (0, 5, 0).
            ExpectColumn(m.renderables[0]->xform->worldMat, 3, -9, 2, 3);
        } else {
            ExpectColumn(m.childTransforms[0], 0, 1, 0, 0);
            ExpectColumn(m.childTransforms[0], 3, 0, 0, 0);
        }
        uid += 0x100;
    }
}

// The chain's joints: joint 0 turned a quarter about z at the origin, joint 1 at (0, 1, 0) in it,
// so at (-1, 0, 0). Each joint matrix is the joint times its inverse bind matrix: joint 1 was bound
// at (0, 1, 0), so both come out as the bare quarter turn.
TEST_F(CinematicPoseTest, ASkinnedModelTakesItsJointMatricesFromTheSkeleton) {
    const AnimBlobBytes clip = StillClip({{kQuarterTurnZ, {1, 1, 1}, {0, 0, 0}}, {kNoTurn, {1, 1, 1}, {0, 1, 0}}});
    World::CinematicBlobEntity* cinematic = OneModelCinematic(0x110, SkinnedModel(0x100), 1.0f, clip);
    ASSERT_NE(cinematic, nullptr) << Captured();
    cinematic->Play();
    cinematic->CinematicUpdate(0.0f);
    const Math::Matrix43* joints = ModelOf(*cinematic).GetJointMatrices();
    for (int j = 0; j < 2; ++j) {
        SCOPED_TRACE(j);
        ExpectColumn(joints[j], 0, 0, 1, 0);
        ExpectColumn(joints[j], 1, -1, 0, 0);
        ExpectColumn(joints[j], 3, 0, 0, 0);
    }
}

TEST_F(CinematicPoseTest, AnAnimationOfMoreJointsThanTheModelHasTransformsIsReportedAndPosesNothing) {
    const AnimBlobBytes clip = StillClip({{kNoTurn, {1, 1, 1}, {1, 0, 0}}, {kNoTurn, {1, 1, 1}, {0, 1, 0}}});
    World::CinematicBlobEntity* cinematic = OneModelCinematic(0x110, RigidModel(0x100, 1), 1.0f, clip);
    ASSERT_NE(cinematic, nullptr) << Captured();
    EXPECT_NE(Captured().find("chunk 0 animation 0 drives 2 joints of a model of 1; it is not posed"), std::string::npos) << Captured();
    cinematic->Play();
    cinematic->CinematicUpdate(0.0f);
    ExpectColumn(ModelOf(*cinematic).childTransforms[0], 3, 0, 0, 0);
}

TEST_F(CinematicPoseTest, AnAnimationWhoseChannelsPassItsJointCountIsRefused) {
    AnimBlobBytes clip = StillClip({{kNoTurn, {1, 1, 1}, {1, 0, 0}}, {kNoTurn, {1, 1, 1}, {0, 1, 0}}});
    clip.b[41] = 1; // one joint, while the segment drives channels 0 and 1
    EXPECT_EQ(OneModelCinematic(0x110, RigidModel(0x100, 2), 1.0f, clip), nullptr);
    EXPECT_NE(Captured().find("the animation 0 of its chunk 0: joint segment 0 drives channel 1"), std::string::npos) << Captured();
}

} // namespace
