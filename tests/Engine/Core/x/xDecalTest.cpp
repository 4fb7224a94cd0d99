// The decal store over a scene with a flat floor: marks on the level and on a model, the store's
// limits, owner groups, ageing, the atlas and curves, removal with a model, and its trace lines.
#include "Engine/Core/x/xDecal.h"

#include "Engine/Core/x/xResponseCurve.h"
#include "Engine/Game/zScene.h"
#include "Source/Engine/Graphics/Builder.h"
#include "Source/Engine/World/ModelPrototypeEntity.h"
#include "Source/Engine/World/xOGModel.h"
#include "Source/Shared/ByteOrder.h"
#include "tests/Engine/Core/x/DecalTestModel.h"
#include "tests/Engine/Game/DecalTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

using namespace xDecal;

// Starts each test with a freshly loaded scene. In the calls below, Context takes the life and
// then an owner id, which is left off for an ungrouped mark, and Above takes the x and z of the
// floor point to project down on.
class xDecalTest : public DecalSceneTest {
protected:
    void SetUp() override {
        DecalSceneTest::SetUp();
        ASSERT_TRUE(LoadDecalScene({}));
    }
};

TEST_F(xDecalTest, AMarkOnTheLevelIsTheBoxsPieceOfFloorLiftedAHundredthAlongItsNormal) {
    testing::internal::CaptureStdout();
    Host::GetHarness().SetTraces(static_cast<uint64_t>(Host::Trace::Fx));
    emit(Context(10.0f), Above(3.0f, 3.0f), kTargetEnvironment);
    // Tracing is switched off before the output is read, so the captured text holds the one line
    // of this mark: its slot, then the number of live decals after the add.
    Host::GetHarness().SetTraces(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "fx decal add 0 live=1\n");
    ASSERT_EQ(decals_used(), 1);
    const decal_instance& d = *decal_at(0);
    ASSERT_NE(d.data, nullptr);
    EXPECT_EQ(d.type, DECAL_TYPE_IMMEDIATE);
    EXPECT_EQ(d.driver, nullptr);
    EXPECT_EQ(d.color, 0xFFFFFFFFu);
    // The box's square of floor: two fan triangles of a four-cornered piece, listed vertex by vertex.
    ASSERT_EQ(d.data->vert_size, 6);
    EXPECT_EQ(d.data->index_size, 6);
    for (int i = 0; i < d.data->vert_size; ++i) {
        EXPECT_EQ(d.data->index[i], i);
        EXPECT_NEAR(d.data->vert[i].y, 0.01f, 1e-5f);
        // The mark is 1 wide, so each vertex must sit half a unit from the centre on both axes: x
        // is 2.5 or 3.5, never between.
        EXPECT_NEAR(std::fabs(d.data->vert[i].x - 3.0f), 0.5f, 1e-4f);
        EXPECT_NEAR(std::fabs(d.data->vert[i].z - 3.0f), 0.5f, 1e-4f);
        EXPECT_NEAR(d.data->norm[i].y, 1.0f, 1e-5f);
    }
    // Nothing to mark beyond the floor.
    emit_env(Context(10.0f), Above(30.0f, 0.0f));
    EXPECT_EQ(decals_used(), 1);
}

// The limit kMaxDecals is 192, as the trace after one expiry shows with live=191. The first mark
// gets a life of 0.5 so that it alone expires in the update of 0.6.
TEST_F(xDecalTest, The193rdIsNotMadeAndTheFirstExpiryFreesASlotForTheLastDecal) {
    emit_env(Context(0.5f), Above(0.5f, 0.5f));
    for (int i = 1; i < kMaxDecals; ++i) emit_env(Context(10.0f), Above(0.5f, 0.5f));
    ASSERT_EQ(decals_used(), kMaxDecals);
    EXPECT_EQ(meshes_used(), kMaxDecals);
    testing::internal::CaptureStdout();
    Host::GetHarness().SetTraces(static_cast<uint64_t>(Host::Trace::Fx));
    // Refused silently: the store is full, the count stays put and the captured output below has
    // no add line.
    emit_env(Context(10.0f), Above(0.5f, 0.5f));
    EXPECT_EQ(decals_used(), kMaxDecals);
    // Slots change hands when a decal goes, so the order number is what identifies a decal across
    // the update.
    const int lastOrder = decal_at(kMaxDecals - 1)->order;
    update(0.6f);
    Host::GetHarness().SetTraces(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "fx decal expire 0 live=191\n");
    ASSERT_EQ(decals_used(), kMaxDecals - 1);
    EXPECT_EQ(decal_at(0)->order, lastOrder) << "the last decal took the freed slot";
    // Holds only if the pass looks at slot 0 again after refilling it. Stepping straight on to
    // slot 1 would leave the moved decal at age 0.
    EXPECT_NEAR(decal_at(0)->age, 0.6f, 1e-6f) << "and was aged in the same pass";
    emit_env(Context(10.0f), Above(0.5f, 0.5f));
    EXPECT_EQ(decals_used(), kMaxDecals);
}

TEST_F(xDecalTest, AFullOwnerGroupPushesItsOldestOutToAgeFasterAndAHardLimitRefuses) {
    xDecal::emit_context soft = Context(10.0f, 7);
    soft.max_owned = 3;
    soft.accel_aging = 2.5f;
    // Either flag would let a mark outlive its life. Both are set here to show that being pushed
    // out of the group clears them, since the mark could otherwise stay for good.
    soft.flags = DECAL_FLAG_NO_AGE | DECAL_FLAG_HOLD;
    soft.pause_time = 1.0f;
    for (int i = 0; i < 4; ++i) emit_env(soft, Above(0.5f, 0.5f));
    // The soft limit of 3 does not refuse or delete: the fourth mark is made and the first lives
    // on outside the group, ageing 2.5 times as fast.
    ASSERT_EQ(decals_used(), 4);
    const decal_instance& oldest = *decal_at(0);
    EXPECT_EQ(oldest.owner_group, nullptr);
    EXPECT_EQ(oldest.ec.flags & (DECAL_FLAG_NO_AGE | DECAL_FLAG_HOLD), 0);
    EXPECT_FLOAT_EQ(oldest.age_rate, 2.5f);
    ASSERT_NE(decal_at(1)->owner_group, nullptr);
    EXPECT_EQ(decal_at(1)->owner_group->size, 3);
    // The head is the oldest member still in the group, so it moved from slot 0 to slot 1 when the
    // first mark was pushed out.
    EXPECT_EQ(decal_at(1)->owner_group->head, decal_at(1));
    EXPECT_EQ(groups_used(), 1);

    reset();
    EXPECT_EQ(decals_used(), 0);
    EXPECT_EQ(meshes_used(), 0);
    EXPECT_EQ(groups_used(), 0);
    xDecal::emit_context hard = Context(10.0f, 8);
    hard.hard_max_owned = 3;
    for (int i = 0; i < 4; ++i) emit_env(hard, Above(0.5f, 0.5f));
    // With the hard limit the fourth mark is never made, and the three earlier ones keep their
    // places.
    EXPECT_EQ(decals_used(), 3);
    // Other owners and ungrouped marks are not held back.
    emit_env(Context(10.0f, 9), Above(0.5f, 0.5f));
    emit_env(Context(10.0f), Above(0.5f, 0.5f));
    EXPECT_EQ(decals_used(), 5);
}

TEST_F(xDecalTest, NoAgeLoopAndHoldDecideHowADecalAges) {
    struct Case {
        int32_t flags;
        float life, pause, dt;
        bool alive;
        float age;
    };
    // In the looping row, 1.5 past a life of 1 wraps round to 0.5. In the holding row the age
    // stops at the pause time of 0.5 although 3 seconds pass. The age in the first row is not
    // read, as that decal is gone.
    const Case cases[] = {
        {0, 1.0f, 0.0f, 1.5f, false, 0.0f},
        {DECAL_FLAG_NO_AGE, 1.0f, 0.0f, 100.0f, true, 0.0f},
        {DECAL_FLAG_LOOP, 1.0f, 0.0f, 1.5f, true, 0.5f},
        {DECAL_FLAG_HOLD, 1.0f, 0.5f, 3.0f, true, 0.5f},
    };
    for (const Case& c : cases) {
        reset();
        xDecal::emit_context ec = Context(c.life);
        ec.flags = c.flags;
        ec.pause_time = c.pause;
        emit_env(ec, Above(0.5f, 0.5f));
        update(c.dt);
        ASSERT_EQ(decals_used(), c.alive ? 1 : 0) << c.flags;
        if (c.alive) {
            EXPECT_NEAR(decal_at(0)->age, c.age, 1e-5f) << c.flags;
        }
    }
}

TEST_F(xDecalTest, TheAtlasFramePicksColumnsMirroredAndCountsAMissingSideAsOne) {
    xDecal::emit_context still = Context(10.0f);
    still.animRows = still.animCols = 1;
    emit_env(still, Above(0.5f, 0.5f));
    const decal_instance& plain = *decal_at(0);
    EXPECT_EQ(plain.ec.flags & DECAL_FLAG_ANIMATED, 0);
    EXPECT_FLOAT_EQ(plain.uvmat.right.x, -1.0f);
    EXPECT_FLOAT_EQ(plain.uvmat.up.y, 1.0f);

    reset();
    xDecal::emit_context strip = Context(10.0f);
    // A side of 0 counts as 1, so this is one row of four frames rather than none, and the v scale
    // below stays 1.
    strip.animRows = 0;
    strip.animCols = 4;
    strip.fps = 10.0f;
    emit_env(strip, Above(0.5f, 0.5f));
    const decal_instance& d = *decal_at(0);
    EXPECT_NE(d.ec.flags & DECAL_FLAG_ANIMATED, 0);
    EXPECT_FLOAT_EQ(d.uvmat.right.x, -0.25f);
    EXPECT_FLOAT_EQ(d.uvmat.up.y, 1.0f);
    update(0.25f); // frame 2 of 4: column 2, row 0
    EXPECT_EQ(d.lastFrame, 2);
    // 0.25 s at 10 frames a second is 2.5, so frame 2. Since u runs backwards, the offset is the
    // column's far edge, (2 + 1) / 4 = 0.75: u = 0 reads 0.75 and u = 1 reads 0.5.
    EXPECT_FLOAT_EQ(d.uvmat.pos.x, 0.75f);
    EXPECT_FLOAT_EQ(d.uvmat.pos.y, 0.0f);
}

TEST_F(xDecalTest, TheCurveColoursScalesAndHidesAndALifeOfZeroNeverDivides) {
    // time, red, green, blue, alpha, scale x, scale y
    float nodes[] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 2, 2};
    xResponseCurve curve;
    // Each node is a time followed by six values, so the two nodes take fourteen floats.
    curve.reset(6, nodes, 2);
    xDecal::emit_context ec = Context(2.0f);
    ec.curve = &curve;
    ec.flags = DECAL_FLAG_CURVE_COLOR | DECAL_FLAG_CURVE_SCALE;
    emit_env(ec, Above(0.5f, 0.5f));
    const decal_instance& d = *decal_at(0);
    EXPECT_FLOAT_EQ(d.time_scale, 0.5f);
    update(1.0f); // curve time 0.5
    // Halfway between the nodes alpha is 0.5, which becomes 0x80. Alpha is the lowest byte of the
    // colour.
    EXPECT_EQ(d.color, 0xFFFFFF80u);
    EXPECT_NEAR(d.uvmat.right.x, 1.0f / 1.5f, 1e-6f);
    // The scale is 1.5 here, and dividing the texture step by it enlarges the picture. The offset
    // keeps the middle in place: 0.5 / 1.5 + 0.1667 = 0.5.
    EXPECT_NEAR(d.uvmat.pos.x, 0.5f * (1.0f - 1.0f / 1.5f), 1e-6f);
    EXPECT_EQ(d.ec.flags & DECAL_FLAG_HIDDEN, 0);
    update(1.0f); // curve time 1: alpha 0, hidden but still alive
    // The age now equals the life of 2. A decal goes only once its age is past its life.
    ASSERT_EQ(decals_used(), 1);
    EXPECT_NE(d.ec.flags & DECAL_FLAG_HIDDEN, 0);
    EXPECT_EQ(d.color, 0xFFFFFF00u);

    // Additive blending hides only when every colour byte is 0.
    reset();
    ec.blend_mode = 2;
    emit_env(ec, Above(0.5f, 0.5f));
    update(2.0f);
    EXPECT_EQ(decal_at(0)->ec.flags & DECAL_FLAG_HIDDEN, 0);
    EXPECT_EQ(decal_at(0)->color, 0xFFFFFF00u);

    reset();
    ec.life = 0.0f;
    // With a life of 0 the update would otherwise remove the mark before its colour could be
    // checked.
    ec.flags |= DECAL_FLAG_NO_AGE;
    emit_env(ec, Above(0.5f, 0.5f));
    // The scale is set to 0 instead of 1 / 0, so the curve time stays 0 whatever the age.
    EXPECT_EQ(decal_at(0)->time_scale, 0.0f);
    update(1.0f);
    EXPECT_EQ(decal_at(0)->color, 0xFFFFFFFFu) << "held at the first node";
}


TEST_F(xDecalTest, AMarkOnAModelIsKeptInModelSpaceAHundredthTowardsTheProjectorAndGoesWithTheModel) {
    DecalTestModel m;
    ASSERT_TRUE(m.Make());
    const auto* driver = reinterpret_cast<const xMat4x3*>(m.model.Mat);
    emit(Context(10.0f), Above(6.0f, 1.0f), &m.model, driver, false, nullptr);
    ASSERT_EQ(decals_used(), 1);
    const decal_instance& d = *decal_at(0);
    EXPECT_EQ(d.driver, driver);
    ASSERT_NE(d.data, nullptr);
    // The box lies inside the second triangle: its square, four points on the triangle's face.
    EXPECT_EQ(d.data->vert_size, 4);
    EXPECT_EQ(d.data->index_size, 6);
    for (int i = 0; i < d.data->vert_size; ++i) {
        EXPECT_NEAR(d.data->vert[i].y, 0.01f, 1e-5f);
        EXPECT_NEAR(std::fabs(d.data->vert[i].x - 1.0f), 0.5f, 1e-4f) << "model space: the model stands at x = 5";
        EXPECT_NEAR(std::fabs(d.data->vert[i].z - 1.0f), 0.5f, 1e-4f);
        // Stored normals of a model mark have y = 0, unlike the 1 of a level mark, so the lift
        // above does not follow them.
        EXPECT_EQ(d.data->norm[i].y, 0.0f);
    }
    // A model of more than 5,120 vertices is not marked.
    m.builder.vertexCount = kMaxModelVerts + 1;
    emit(Context(10.0f), Above(6.0f, 1.0f), &m.model, driver, false, nullptr);
    EXPECT_EQ(decals_used(), 1);
    // Only the count was changed for the refusal; the mesh still has its four vertices.
    m.builder.vertexCount = 4;
    // A mark on the level joins the model's, so that the release can be seen to take one and leave
    // the other.
    emit_env(Context(10.0f), Above(0.5f, 0.5f));
    release_model(&m.model);
    ASSERT_EQ(decals_used(), 1) << "the model's mark went with it";
    // No driver means the survivor is the level's mark, now in slot 0.
    EXPECT_EQ(decal_at(0)->driver, nullptr);
}

TEST_F(xDecalTest, ASceneChangeWithMarksOnAMovingModelLeavesEveryPoolFullForTheNextScene) {
    DecalTestModel m;
    ASSERT_TRUE(m.Make());
    const auto* driver = reinterpret_cast<const xMat4x3*>(m.model.Mat);
    xDecal::emit_context grouped = Context(10.0f, 5);
    for (int i = 0; i < 3; ++i) {
        // Shifts the model a tenth further each round while the projector stays put, so the three
        // marks fall on different places of the model.
        m.model.Mat[3] = Math::Vector4(5.0f + 0.1f * static_cast<float>(i), 0, 0, 0);
        emit(grouped, Above(6.0f, 1.0f), &m.model, driver, false, nullptr);
        emit_env(grouped, Above(0.5f, 0.5f));
        update(1.0f / 60.0f);
    }
    ASSERT_EQ(decals_used(), 6);
    scene_exit();
    EXPECT_EQ(decals_used(), 0);
    // The model going after its scene touches nothing of the store.
    release_model(&m.model);
    // Drawing and updating between scene_exit and scene_enter must cope with a store that has no
    // scene.
    render_all();
    update(1.0f / 60.0f);
    scene_enter();
    EXPECT_EQ(decals_used(), 0);
    EXPECT_EQ(meshes_used(), 0);
    EXPECT_EQ(groups_used(), 0);
    // A different owner for each mark takes a group as well as a decal and a mesh. One entry lost
    // from any pool in the scene change would leave its count short of kMaxDecals.
    for (int i = 0; i < kMaxDecals; ++i) emit_env(Context(10.0f, static_cast<uint32_t>(i + 1)), Above(0.5f, 0.5f));
    EXPECT_EQ(decals_used(), kMaxDecals);
    EXPECT_EQ(meshes_used(), kMaxDecals);
    EXPECT_EQ(groups_used(), kMaxDecals);
}
