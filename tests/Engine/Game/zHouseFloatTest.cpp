// The house float's steering rules and its states: the top speed near an edge, the votes, and the
// kill, revive and reset events with their traces.
#include "Engine/Game/zHouseFloat.h"
#include "Platform/Host/Harness.h"
#include "SceneObjectTestSupport.h"

#include <sstream>
#include <string>

namespace {

constexpr uint64_t kFloat = 0x9701, kFloatHouse = 0x9702;

// A float along x from (0, 0, 0) to (40, 0, 0), 6 wide and 4 deep, at 2 units a second.
TestRecord FloatRecord() {
    std::ostringstream d;
    d << "f32 0 0 0\n  u8 1\n  pad 3\n  f32 -10 0 0  0 0 0  40 0 0\n  pad 12\n  f32 2 0 0  0 2 0  0 0 2  0 0 0\n"
      << "  f32 8 0 0  0 8 0  0 0 8  0 0 0\n  f32 6 4 2 1\n  u64 " << kFloatHouse;
    return {kFloat, "HouseFloat", 1, d.str(), "", {}, ""};
}

class zHouseFloatTest : public SceneObjectTest {
protected:
    zHouseFloat* Load() {
        if (!LoadRecords({FloatRecord()})) return nullptr;
        auto* f = Find<zHouseFloat>(kFloat);
        f->Setup();
        return f;
    }
};

TEST_F(zHouseFloatTest, NearTheRightBoundTheTopSpeedTowardItShrinks) {
    zHouseFloat* f = Load();
    ASSERT_NE(f, nullptr);
    EXPECT_FLOAT_EQ(f->maxX, 3.0f);
    EXPECT_FLOAT_EQ(f->minZ, -2.0f);
    f->curX = 2.0f; // one unit from the right bound
    float speed = 2.0f;
    float cur = f->curX;
    f->SteerAxis(1, speed, cur, f->minX, f->maxX, 0.1f);
    EXPECT_FLOAT_EQ(speed, 1.1f) << "2.2 x 0.5";
    speed = -2.0f;
    cur = 2.0f;
    f->SteerAxis(-1, speed, cur, f->minX, f->maxX, 0.1f);
    EXPECT_FLOAT_EQ(speed, -2.2f) << "away from the bound it is not limited";
    EXPECT_FLOAT_EQ(zHouseFloat::maxminSpeed(1.0f, 0.0f, 1), 1.0f);
    EXPECT_FLOAT_EQ(zHouseFloat::maxminSpeed(1.0f, 0.25f, -1), 1.0f) << "vote and speed of opposite signs";
}

TEST_F(zHouseFloatTest, TwoVotesAccelerateTwiceAsFastAndNoVoteDecays) {
    zHouseFloat* f = Load();
    ASSERT_NE(f, nullptr);
    float one = 0.0f, two = 0.0f, x1 = 0.0f, x2 = 0.0f;
    f->SteerAxis(1, one, x1, f->minX, f->maxX, 0.1f);
    f->SteerAxis(2, two, x2, f->minX, f->maxX, 0.1f);
    EXPECT_FLOAT_EQ(one, 0.2f);
    EXPECT_FLOAT_EQ(two, 0.4f);
    float speed = 0.05f, cur = 0.0f;
    f->SteerAxis(0, speed, cur, f->minX, f->maxX, 0.1f);
    EXPECT_FLOAT_EQ(speed, 0.0f) << "decays to 0 and stops there";
}

TEST_F(zHouseFloatTest, SetUpMovesThePathAheadAndUpAndMeasuresIt) {
    zHouseFloat* f = Load();
    ASSERT_NE(f, nullptr);
    EXPECT_FLOAT_EQ(f->startPos.x, 4.0f);
    EXPECT_FLOAT_EQ(f->startPos.y, 10.0f);
    EXPECT_FLOAT_EQ(f->endPos.x, 44.0f);
    EXPECT_FLOAT_EQ(f->pointLength, 40.0f);
    EXPECT_EQ(f->theState, HOUSEFLOAT_Ready);
}

TEST_F(zHouseFloatTest, KillAndReviveChangeTheStateAndTraceIt) {
    zHouseFloat* f = Load();
    ASSERT_NE(f, nullptr);
    testing::internal::CaptureStdout();
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Device));
    f->HandleEvent(nullptr, zHouseFloat::kEventKill, nullptr);
    EXPECT_EQ(f->theState, HOUSEFLOAT_Dead);
    EXPECT_FALSE(f->Alive);
    f->HandleEvent(nullptr, zHouseFloat::kEventRevive, nullptr);
    Host::GetHarness().SetTraces(0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(f->theState, HOUSEFLOAT_Ready);
    EXPECT_TRUE(f->Alive);
    EXPECT_NE(out.find("device 0x0000000000009701 state Dead"), std::string::npos) << out;
    EXPECT_NE(out.find("device 0x0000000000009701 state Ready"), std::string::npos) << out;
}

TEST_F(zHouseFloatTest, WithoutItsHouseTheFloatDoesNothingAndSaysSoOnce) {
    zHouseFloat* f = Load();
    ASSERT_NE(f, nullptr);
    Host::GetHarness().ClearCaptured();
    f->TimeStep(0.1f);
    f->TimeStep(0.1f);
    const std::string out = Host::GetHarness().Captured();
    EXPECT_NE(out.find("house float 0x0000000000009701: its house does not resolve"), std::string::npos) << out;
    EXPECT_EQ(out.find("does not resolve"), out.rfind("does not resolve"));
    EXPECT_EQ(f->theState, HOUSEFLOAT_Ready);
}

} // namespace
