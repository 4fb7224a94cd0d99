/*
 * Checks the ribbon's joints from insertion through ageing, fading and drawing to the release of
 * their storage. Inserts on even frames add joints to an activity record, which the ribbon takes
 * from a shared pool with its first accepted joint; update ages and expires them, and build_strip
 * turns them into vertices and indices. Records and joint blocks are shared between ribbons, so
 * several tests count what is free or used before and after. Tests that call insert themselves set
 * the frame number by hand, as an odd frame would ignore the joint.
 */
#include "Engine/Core/x/xFXRibbon.h"

#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "Platform/Host/Harness.h"
#include "tests/Engine/Core/x/RibbonTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using RibbonNode = xFXRibbon::curve_node;

class xFXRibbonTest : public RibbonSceneTest {
protected:
    xFXRibbon ribbon_;
    // The ribbon reads this through a pointer: flags and curve changed after Fresh take effect
    // without another set_config. It must therefore outlive its use by the ribbon.
    xFXRibbon::config_type cfg_{};
};

TEST_F(xFXRibbonTest, SixtyFramesOfInsertsGiveThirtyJoints) {
    Fresh(ribbon_, cfg_);
    for (int i = 0; i < 60; ++i) Frame(ribbon_);
    EXPECT_EQ(ribbon_.joint_count(), 30u);
}

TEST_F(xFXRibbonTest, WithALifeOfOneSecondTheOldestJointIsPinnedAtOneThousandMilliseconds) {
    Fresh(ribbon_, cfg_);
    for (int i = 0; i < 200; ++i) Frame(ribbon_);
    const uint32_t n = ribbon_.joint_count();
    ASSERT_GE(n, 2u);
    const uint32_t now = ribbon_.act->mtime;
    // Joint n - 1 is the oldest. Its birth is moved along so that its age stays at exactly 1000 ms
    // while a younger joint still follows it.
    EXPECT_EQ(now - ribbon_.joint(n - 1).birth, 1000u) << "the tail keeps one joint at the end of its life";
    EXPECT_LT(now - ribbon_.joint(n - 2).birth, 1000u) << "while its neighbour still lives";
}

TEST_F(xFXRibbonTest, StripsOfTwoAndThreeJointsHaveFiveAndNineSamples) {
    // A span between two joints has four steps, so n joints give 4(n - 1) + 1 samples. Each sample
    // has two vertices and each step a quad of six indices: for 3 joints 9 samples, 18 vertices
    // and 8 * 6 = 48 indices.
    EXPECT_EQ(xFXRibbon::StripVertices(2), 10u);
    EXPECT_EQ(xFXRibbon::StripIndices(2), 24u);
    EXPECT_EQ(xFXRibbon::StripVertices(3), 18u);
    EXPECT_EQ(xFXRibbon::StripIndices(3), 48u);
}

TEST_F(xFXRibbonTest, ATwoJointStripRunsCatmullRomBetweenTheDoubledEndsWithEdgesAcrossTheWidth) {
    Fresh(ribbon_, cfg_);
    ribbon_.insert({0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    Globals::updateFrameNumber = 2;
    ribbon_.insert({4.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    ribbon_.act->curve_index = 0;
    std::vector<Zozu::ImmediateVertex> v(10);
    std::vector<uint16_t> idx(24);
    ribbon_.build_strip(v.data(), idx.data());
    // P0 = P1 at x 0 and P2 = P3 at x 4: x = 4 (w2 + w3) at u = 0, 1/4, 1/2, 3/4, 1.
    const float xs[5] = {0.0f, 0.8125f, 2.0f, 3.1875f, 4.0f};
    // At u = 1/4 the weights are w2 = 0.2265625 and w3 = -0.0234375; their sum 0.203125 times 4
    // gives 0.8125. The value at 3/4 mirrors it, 4 - 0.8125 = 3.1875.
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(v[2 * k].x.Get(), xs[k], 1e-5f) << k;
        EXPECT_FLOAT_EQ(v[2 * k].y.Get(), 0.5f) << "pivot 0.5 of width 1 along the width direction";
        EXPECT_FLOAT_EQ(v[2 * k + 1].y.Get(), -0.5f);
        EXPECT_FLOAT_EQ(v[2 * k].tv.Get(), 0.0f);
        EXPECT_FLOAT_EQ(v[2 * k + 1].tv.Get(), 1.0f);
        EXPECT_EQ(v[2 * k].color.Get(), 0xFFFFFFFFu);
    }
    const uint16_t firstQuad[6] = {0, 1, 2, 1, 3, 2};
    const uint16_t lastQuad[6] = {6, 7, 8, 7, 9, 8};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(idx[i], firstQuad[i]);
        // The fourth quad starts at index 3 * 6 = 18 and at vertex 3 * 2 = 6.
        EXPECT_EQ(idx[18 + i], lastQuad[i]);
    }
    // U alternates from sample 0 by the parity of the queue index just past the oldest joint.
    const float u0 = v[0].tu.Get();
    EXPECT_TRUE(u0 == 0.0f || u0 == 1.0f);
    EXPECT_FLOAT_EQ(v[2].tu.Get(), 1.0f - u0);
}

TEST_F(xFXRibbonTest, ContinuousTextureUStepsDownByTheIncrementOverTheSamplesAndScrollsWithTime) {
    Fresh(ribbon_, cfg_);
    cfg_.flags = xFXRibbon::kFlagContinuousU | xFXRibbon::kFlagScrollUV;
    cfg_.mUVanim = {2.0f, 1.0f};
    ribbon_.insert({0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    Globals::updateFrameNumber = 2;
    ribbon_.insert({1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    ribbon_.act->mtime = 500;
    ribbon_.act->curve_index = 0;
    std::vector<Zozu::ImmediateVertex> v(10);
    std::vector<uint16_t> idx(24);
    ribbon_.build_strip(v.data(), idx.data());
    for (int k = 0; k < 5; ++k) {
        // The scroll is 0.5 s times (2, 1), which adds 1 to U and 0.5 to V. U drops by 1/5 per
        // sample, from 2.0 at the first to 1.2 at the fifth, since the divisor is the number of
        // samples and not of steps.
        EXPECT_NEAR(v[2 * k].tu.Get(), 1.0f - k / 5.0f + 1.0f, 1e-5f) << k;
        EXPECT_NEAR(v[2 * k + 1].tv.Get(), 1.5f, 1e-6f);
    }
}

TEST_F(xFXRibbonTest, AFadeEmptiesTheRibbonJustOverOneSecondLater) {
    Fresh(ribbon_, cfg_);
    // Long enough that no joint expires by age, so the fade alone must empty the ribbon.
    cfg_.life_time = 10.0f;
    ribbon_.set_config(&cfg_);
    for (int i = 0; i < 4; ++i) Frame(ribbon_);
    ribbon_.StartFade();
    int frames = 0;
    while (ribbon_.act && frames < 200) {
        ribbon_.update(1.0f / 60.0f);
        ++frames;
    }
    EXPECT_GE(frames, 60);
    EXPECT_LE(frames, 62);
    EXPECT_EQ(ribbon_.joint_count(), 0u);
    EXPECT_EQ(xFXRibbon::activities_used(), 0u) << "the record went back";
}

TEST_F(xFXRibbonTest, AResetDuringAFadeGivesFullAlphaAndAnEmptyRibbonThatKeepsItsRecord) {
    Fresh(ribbon_, cfg_);
    for (int i = 0; i < 4; ++i) Frame(ribbon_);
    ribbon_.StartFade();
    ribbon_.update(0.25f);
    ribbon_.Reset();
    EXPECT_EQ(ribbon_.alphaModifier, 1.0f);
    EXPECT_EQ(ribbon_.joint_count(), 0u);
    // Unlike clear, which gives the record back and leaves act null, Reset empties the ribbon but
    // holds on to its record.
    ASSERT_NE(ribbon_.act, nullptr);
    EXPECT_FALSE(ribbon_.act->mFadeOut);
}

TEST_F(xFXRibbonTest, APastSixtyFourJointsTakesASecondBlockAndClearingGivesBothBack) {
    Fresh(ribbon_, cfg_);
    cfg_.life_time = 100.0f;
    ribbon_.set_config(&cfg_);
    const uint32_t freeBefore = xFXRibbon::joint_alloc().free_count();
    EXPECT_EQ(freeBefore, 128u);
    for (int i = 0; i < 130; ++i) Frame(ribbon_);
    // 130 frames give 65 joints, one more than a block of 64 holds, so two of the 128 blocks are
    // in use. The long life keeps the first joints from expiring meanwhile.
    EXPECT_EQ(ribbon_.joint_count(), 65u);
    EXPECT_EQ(xFXRibbon::joint_alloc().free_count(), 126u);
    ribbon_.clear();
    EXPECT_EQ(xFXRibbon::joint_alloc().free_count(), 128u);
    EXPECT_EQ(ribbon_.act, nullptr);
}

TEST_F(xFXRibbonTest, ThirtyTwoRibbonsHoldRecordsAndTheThirtyThirdIgnoresItsJoints) {
    std::vector<xFXRibbon> ribbons(33);
    // Sized up front, so that the configurations keep their addresses while the ribbons point to
    // them.
    std::vector<xFXRibbon::config_type> cfgs(33);
    for (int i = 0; i < 33; ++i) {
        Fresh(ribbons[i], cfgs[i], i);
        ribbons[i].insert({0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    }
    EXPECT_EQ(xFXRibbon::activities_used(), 32u);
    EXPECT_EQ(ribbons[32].act, nullptr);
    ribbons[5].clear();
    ribbons[32].insert({0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    EXPECT_EQ(ribbons[32].joint_count(), 1u) << "a released record is taken again";
    for (auto& r : ribbons) r.clear();
}

TEST_F(xFXRibbonTest, CurvesOfNoneOrOneNodeAndNodesAtOneTimeGiveSoundColoursAndWidths) {
    const RibbonNode one[1] = {{0.0f, {10, 20, 30, 40}, 2.0f}};
    // The last two nodes share the time 0.5, a span of no length that must not lead to a division
    // by zero. At 500 ms its later node counts, past the end at 800 ms its earlier one, and 250 ms
    // lies halfway through the first span: 50 and width 2.
    const RibbonNode equal[3] = {{0.0f, {0, 0, 0, 0}, 1.0f}, {0.5f, {100, 100, 100, 100}, 3.0f}, {0.5f, {200, 200, 200, 200}, 5.0f}};
    struct Case {
        const RibbonNode* curve;
        int32_t size;
        uint32_t ageMs;
        xColor color;
        float width;
    } cases[] = {
        {nullptr, 0, 300, {255, 255, 255, 255}, 1.0f},
        {one, 1, 300, {10, 20, 30, 40}, 2.0f},
        {equal, 3, 500, {200, 200, 200, 200}, 5.0f},
        {equal, 3, 800, {100, 100, 100, 100}, 3.0f},
        {equal, 3, 250, {50, 50, 50, 50}, 2.0f},
    };
    Fresh(ribbon_, cfg_);
    ribbon_.insert({0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    for (const Case& c : cases) {
        cfg_.curve = c.curve;
        cfg_.curve_size = c.size;
        // Starts at the last span, so the 250 ms case has to find its way back to the first. With
        // no node or one node this is -2 or -1, which eval_joint must not use as an index.
        ribbon_.act->curve_index = c.size - 2;
        ribbon_.act->mtime = c.ageMs;
        xColor color{};
        float width = 0.0f;
        ribbon_.eval_joint(ribbon_.joint(0), color, width);
        EXPECT_EQ(color.r, c.color.r) << c.size << " nodes, " << c.ageMs << " ms";
        EXPECT_EQ(color.a, c.color.a);
        EXPECT_FLOAT_EQ(width, c.width) << c.size << " nodes, " << c.ageMs << " ms";
    }
}

TEST_F(xFXRibbonTest, AJointWithoutWidthDirectionGetsOnePerpendicularToItsNeighboursWhenDrawn) {
    Fresh(ribbon_, cfg_);
    ribbon_.insert({0.0f, 0.0f, 0.0f});
    Globals::updateFrameNumber = 2;
    ribbon_.insert({0.0f, 0.0f, 2.0f});
    EXPECT_EQ(ribbon_.joint(0).birth, xFXRibbon::kUnstamped);
    // A time other than 0, so that the stamp checked below is seen to come from the drawing.
    ribbon_.act->mtime = 40;
    std::vector<Zozu::ImmediateVertex> v(10);
    std::vector<uint16_t> idx(24);
    ribbon_.build_strip(v.data(), idx.data());
    EXPECT_EQ(ribbon_.joint(0).birth, 40u) << "stamped when drawn";
    // Along z the smallest component is x's (ties go on to y, then z): e = y, p = y x z = x, out = -x.
    EXPECT_FLOAT_EQ(ribbon_.joint(0).dir.x, -1.0f);
    EXPECT_FLOAT_EQ(ribbon_.joint(0).dir.y, 0.0f);
    EXPECT_FLOAT_EQ(ribbon_.joint(0).dir.z, 0.0f);
    const xVec3 turned = xFXRibbon::get_normal({0.0f, 0.0f, 1.0f}, 1.5707964f);
    EXPECT_NEAR(turned.y, -1.0f, 1e-6f) << "a quarter turn about d: q = d x p = y";
}

TEST_F(xFXRibbonTest, TwoJointsAtOnePlaceTakeTheXAxisAsWidthDirection) {
    Fresh(ribbon_, cfg_);
    ribbon_.insert({1.0f, 1.0f, 1.0f});
    Globals::updateFrameNumber = 2;
    // Only 0.001 from the first joint: too close to yield a direction, so the fallback (1, 0, 0)
    // is used.
    ribbon_.insert({1.0f, 1.0f, 1.001f});
    std::vector<Zozu::ImmediateVertex> v(10);
    std::vector<uint16_t> idx(24);
    ribbon_.build_strip(v.data(), idx.data());
    EXPECT_FLOAT_EQ(ribbon_.joint(1).dir.x, 1.0f);
}

TEST_F(xFXRibbonTest, InABossLevelJointsStillAgeAndExpire) {
    zScene boss{};
    boss.sceneID = zSceneIdOf("JUA3");
    zScene* saved = globals.sceneCur;
    globals.sceneCur = &boss;
    ASSERT_TRUE(zSceneIsBossLevel());
    Fresh(ribbon_, cfg_);
    for (int i = 0; i < 4; ++i) Frame(ribbon_);
    // 70 updates without an insert are about 1.17 s, past the life of 1 s. The oldest joint goes
    // too, as no younger one is left to hold it.
    for (int i = 0; i < 70; ++i) ribbon_.update(1.0f / 60.0f);
    EXPECT_EQ(ribbon_.joint_count(), 0u) << "over a second later every joint has expired";
    globals.sceneCur = saved;
}

TEST_F(xFXRibbonTest, JointsAreTakenOnEvenFramesOnly) {
    Fresh(ribbon_, cfg_);
    Globals::updateFrameNumber = 3;
    ribbon_.insert({0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    EXPECT_EQ(ribbon_.act, nullptr) << "no record taken on an odd frame";
}

TEST_F(xFXRibbonTest, TheTraceTellsEachChangeOfTheJointCount) {
    Fresh(ribbon_, cfg_, 7);
    Host::GetHarness().SetTraces(static_cast<uint64_t>(Host::Trace::Fx));
    testing::internal::CaptureStdout();
    for (int i = 0; i < 4; ++i) Frame(ribbon_);
    ribbon_.clear();
    Host::GetHarness().SetTraces(0);
    // Four frames add two joints, so two lines appear rather than four. The clear adds the last
    // line, which is why tracing is switched off after it.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "fx ribbon 7 joints=1\nfx ribbon 7 joints=2\nfx ribbon 7 joints=0\n");
}

TEST_F(xFXRibbonTest, AtSceneExitARibbonLetsGoOfTheScenesRecord) {
    Fresh(ribbon_, cfg_);
    Frame(ribbon_);
    ASSERT_NE(ribbon_.act, nullptr);
    xFXRibbon::scene_exit();
    EXPECT_EQ(ribbon_.act, nullptr);
    ribbon_.insert({0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    EXPECT_EQ(ribbon_.act, nullptr) << "no records until the next scene";
    // Brings the record pool back, so that what runs after this test finds a scene entered.
    ASSERT_TRUE(xFXRibbon::scene_enter());
}

} // namespace
