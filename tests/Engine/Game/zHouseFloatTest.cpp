// The house float's steering rules and its states: the top speed near an edge, the votes, and the
// kill, revive and reset events with their traces.
#include "Engine/Game/zDragRope.h"
#include "Engine/Game/zHouse.h"
#include "Engine/Game/zHouseFloat.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zSceneServices.h"
#include "Platform/Host/Harness.h"
#include "SceneObjectTestSupport.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "zCommonPlayerTestSupport.h"

#include <sstream>
#include <string>

namespace {

// The first fixture loads the float alone, so its house id finds no object; that is enough for the
// steering sums, the path and the state events. The second starts Havok and adds the house, the
// rope and two players holding it. Its tests move the players with Stand and then call TimeStep,
// which reads their positions and takes the float from Ready to Rising. Load has to succeed first
// in either fixture, and time advances in steps of 0.1 s.
constexpr uint64_t kFloat = 0x9701, kFloatHouse = 0x9702;

// A float along x from (0, 0, 0) to (40, 0, 0), 6 wide and 4 deep, at 2 units a second.
TestRecord FloatRecord() {
    // The three points are the staging point at x -10, the start and the end. The last f32 row
    // opens with the width 6, the depth 4 and the speed 2, and the closing u64 names the house by
    // id.
    std::ostringstream d;
    d << "f32 0 0 0\n  u8 1\n  pad 3\n  f32 -10 0 0  0 0 0  40 0 0\n  pad 12\n  f32 2 0 0  0 2 0  0 0 2  0 0 0\n"
      << "  f32 8 0 0  0 8 0  0 0 8  0 0 0\n  f32 6 4 2 1\n  u64 " << kFloatHouse;
    return {kFloat, "HouseFloat", 1, d.str(), "", {}, ""};
}

class zHouseFloatTest : public SceneObjectTest {
protected:
    // Loading does not set the float up, so Setup is called here; the bounds and the moved path
    // that the tests read come from it.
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
    // The bounds lie half the size to either side of the middle: width 6 gives 3, and depth 4
    // gives -2.
    EXPECT_FLOAT_EQ(f->maxX, 3.0f);
    EXPECT_FLOAT_EQ(f->minZ, -2.0f);
    f->curX = 2.0f; // one unit from the right bound
    float speed = 2.0f;
    float cur = f->curX;
    // One vote adds 2 x 0.1 = 0.2 to the speed, making 2.2. With one unit left before the bound at
    // 3, that is halved to 1.1. The new speed comes back through the argument.
    f->SteerAxis(1, speed, cur, f->minX, f->maxX, 0.1f);
    EXPECT_FLOAT_EQ(speed, 1.1f) << "2.2 x 0.5";
    speed = -2.0f;
    // The position is set again so that the second case starts from the same place. The vote now
    // leads away from the right bound, so -2 - 0.2 = -2.2 stands.
    cur = 2.0f;
    f->SteerAxis(-1, speed, cur, f->minX, f->maxX, 0.1f);
    EXPECT_FLOAT_EQ(speed, -2.2f) << "away from the bound it is not limited";
    // A second argument of 0 leaves the speed at 1 although vote and speed agree in sign.
    EXPECT_FLOAT_EQ(zHouseFloat::maxminSpeed(1.0f, 0.0f, 1), 1.0f);
    EXPECT_FLOAT_EQ(zHouseFloat::maxminSpeed(1.0f, 0.25f, -1), 1.0f) << "vote and speed of opposite signs";
}

TEST_F(zHouseFloatTest, TwoVotesAccelerateTwiceAsFastAndNoVoteDecays) {
    zHouseFloat* f = Load();
    ASSERT_NE(f, nullptr);
    float one = 0.0f, two = 0.0f, x1 = 0.0f, x2 = 0.0f;
    // Starting from rest in the middle, far from a bound, the gain is votes x 2 x 0.1: 0.2 for one
    // vote and 0.4 for two. Separate speeds and positions keep the two runs apart.
    f->SteerAxis(1, one, x1, f->minX, f->maxX, 0.1f);
    f->SteerAxis(2, two, x2, f->minX, f->maxX, 0.1f);
    EXPECT_FLOAT_EQ(one, 0.2f);
    EXPECT_FLOAT_EQ(two, 0.4f);
    // 0.05 is less than one step of decay, so this shows that the speed stops at 0 and does not
    // turn negative.
    float speed = 0.05f, cur = 0.0f;
    f->SteerAxis(0, speed, cur, f->minX, f->maxX, 0.1f);
    EXPECT_FLOAT_EQ(speed, 0.0f) << "decays to 0 and stops there";
}

TEST_F(zHouseFloatTest, SetUpMovesThePathAheadAndUpAndMeasuresIt) {
    zHouseFloat* f = Load();
    ASSERT_NE(f, nullptr);
    // Setup adds 4 along the path and 10 in height: x 0 becomes 4, y 0 becomes 10, and the end's x
    // 40 becomes 44. Both ends move alike, so the length stays 44 - 4 = 40.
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
    // The dead state is checked between the two events, because the revive overwrites both the
    // state and Alive.
    EXPECT_EQ(f->theState, HOUSEFLOAT_Dead);
    EXPECT_FALSE(f->Alive);
    f->HandleEvent(nullptr, zHouseFloat::kEventRevive, nullptr);
    Host::GetHarness().SetTraces(0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(f->theState, HOUSEFLOAT_Ready);
    EXPECT_TRUE(f->Alive);
    EXPECT_NE(out.find("device 0x0000000000009701 state HOUSEFLOAT_Dead"), std::string::npos) << out;
    EXPECT_NE(out.find("device 0x0000000000009701 state HOUSEFLOAT_Ready"), std::string::npos) << out;
}

TEST_F(zHouseFloatTest, WithoutItsHouseTheFloatDoesNothingAndSaysSoOnce) {
    zHouseFloat* f = Load();
    ASSERT_NE(f, nullptr);
    // Messages from loading are dropped here, so the text read below comes from the two steps.
    Host::GetHarness().ClearCaptured();
    f->TimeStep(0.1f);
    f->TimeStep(0.1f);
    const std::string out = Host::GetHarness().Captured();
    EXPECT_NE(out.find("house float 0x0000000000009701: its house does not resolve"), std::string::npos) << out;
    // The first and last match being at the same position means that the message occurs once; the
    // check before it has shown that it occurs at all.
    EXPECT_EQ(out.find("does not resolve"), out.rfind("does not resolve"));
    EXPECT_EQ(f->theState, HOUSEFLOAT_Ready);
}

// The float with its house and rope, and the old man and the boy holding the rope.
class zHouseFloatFlightTest : public PlayerRigTest<zOsricPlayer, SceneObjectTest> {
protected:
    using Rig = PlayerRigTest<zOsricPlayer, SceneObjectTest>;
    static constexpr uint64_t kFlightRope = 0x9703;
    // Havok has to run before Load, because the house gets a physics body. The rig supplies a
    // frame for p_ alone, so the boy is given his own, starting from the identity matrix.
    void SetUp() override {
        Rig::SetUp();
        Physics::HavokStartup();
        p_.eName = PLAYER_OSRIC;
        boy_.eName = PLAYER_JORY;
        boyFrame_.mat = Identity();
        boy_.frame = &boyFrame_;
        globals.players.playerArray[0] = &p_;
        globals.players.playerArray[1] = &boy_;
        globals.players.numPlayers = 2;
    }
    // The players point at the rope and the float of the scene, so those pointers are cleared
    // before the scene goes. Havok is shut down last, after the house's body is released.
    void TearDown() override {
        p_.rope = boy_.rope = nullptr;
        p_.houseFloat = boy_.houseFloat = nullptr;
        // boyFrame_ is declared after boy_ and is therefore destroyed before it, so the player
        // must not keep the pointer.
        boy_.frame = nullptr;
        // The test's objects outlive the scene: the house gives its body back before the kit stops.
        if (globals.sceneCur)
            if (auto* house = Find<zHouse>(kFloatHouse)) house->houseModel.Destroy();
        Rig::TearDown();
        Physics::HavokShutdown();
    }
    // The rope and the float name the house by id, and the house's record comes first. The rope is
    // set up before the house, which measures its height from the rope's held end, and the float
    // follows both.
    zHouseFloat* Load() {
        const std::vector<TestRecord> records = {
            {kFloatHouse, "House", 1, "f32 0 0 0  -10 20 0\n  pad 8\n  pad 64\n  u64 0\n  f32 1\n  pad 4\n  f32 1 100 0 1 0", "pad 4", {}, ""},
            {kFlightRope, "DragRope", 1,
             "u8 4\n  pad 3\n  f32 10 0 0 0 0\n  u64 " + std::to_string(kFloatHouse) + "\n  f32 0 0 0  0 0 0\n  u8 1\n  pad 3\n  f32 0 0 5\n  u64 0 0", "", {}, ""},
            FloatRecord()};
        if (!LoadRecords(records)) return nullptr;
        zInteractionDevice_Setup(Find(kFlightRope));
        zInteractionDevice_Setup(Find(kFloatHouse));
        auto* f = Find<zHouseFloat>(kFloat);
        f->Setup();
        // The players receive the rope directly, without a grab, because the float accepts only
        // players that hold one.
        p_.rope = boy_.rope = Find<zDragRope>(kFlightRope);
        return f;
    }
    // Writes the positions straight into the frames. No player update runs in these tests, so the
    // players stay there until the next call or until the float moves them.
    void Stand(const xVec3& man, const xVec3& boy) {
        frame_.mat.pos = man;
        boyFrame_.mat.pos = boy;
    }

    zOsricPlayer boy_;
    xEntFrame boyFrame_{};
};

TEST_F(zHouseFloatFlightTest, OnePlayerNearingSendsTheHouseToTheStagingPointAndLeavingStopsIt) {
    zHouseFloat* f = Load();
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->theHouse, nullptr);
    zHouse* house = f->theHouse;
    // At x 3 the man is near enough to call the house but still outside the start box, and the boy
    // is far from both.
    Stand({3.0f, 0.0f, 0.0f}, {30.0f, 0.0f, 0.0f});
    f->TimeStep(0.1f);
    EXPECT_TRUE(f->toldToPrep);
    EXPECT_TRUE(house->moveToLocationFlag);
    EXPECT_TRUE(house->protectedMode);
    EXPECT_FLOAT_EQ(house->targetLocation.x, -10.0f);
    EXPECT_FLOAT_EQ(house->targetSpeed, 4.0f) << "twice the float's speed";
    Stand({30.0f, 0.0f, 0.0f}, {30.0f, 0.0f, 0.0f});
    f->TimeStep(0.1f);
    EXPECT_FALSE(f->toldToPrep);
    EXPECT_FALSE(house->moveToLocationFlag);
    EXPECT_FALSE(house->protectedMode);
}

TEST_F(zHouseFloatFlightTest, BothInTheStartBoxAreTakenAndTheHouseRisesToTheStart) {
    zHouseFloat* f = Load();
    ASSERT_NE(f, nullptr);
    Stand({0.5f, 0.0f, 0.0f}, {30.0f, 0.0f, 0.0f});
    f->TimeStep(0.1f);
    EXPECT_EQ(f->theState, HOUSEFLOAT_Ready) << "one player alone does not start it";
    // Both players are now within half a unit of the start on each axis, which is what starts the
    // flight.
    Stand({0.5f, 0.0f, 0.0f}, {-0.5f, 0.0f, 0.5f});
    f->TimeStep(0.1f);
    EXPECT_EQ(f->theState, HOUSEFLOAT_Rising);
    EXPECT_EQ(p_.houseFloat, f);
    EXPECT_EQ(boy_.houseFloat, f);
    EXPECT_TRUE(p_.zPlayerFlags & 0x10u) << "gravity off";
    // The lift time counts up from -1.5 to 0. It still has its first value here, so the step that
    // starts the lift does not advance it.
    EXPECT_FLOAT_EQ(f->liftTime, -1.5f);
    EXPECT_TRUE(f->theHouse->noAccel);
    EXPECT_FLOAT_EQ(f->theHouse->targetLocation.y, 10.0f);
    EXPECT_FLOAT_EQ(f->playerAvector.x, 4.0f);
    EXPECT_FLOAT_EQ(f->playerAvector.z, 1.0f) << "4 ahead and one to the side";
}

TEST_F(zHouseFloatFlightTest, BothPlayersLookEightAboveTheFirstUnderTheHouseWhileItComesAndRisesUntilTheLiftEnds) {
    zHouseFloat* f = Load();
    ASSERT_NE(f, nullptr);
    // The lift's end reaches the players as an event.
    p_.eventFunc = boy_.eventFunc = zPlayerEventCB;
    p_.baseFlags |= kBaseEnabled;
    boy_.baseFlags |= kBaseEnabled;
    // The house's position is taken before the step, so the look point is compared with where the
    // house stood when the step began.
    const xVec3 h = f->theHouse->BodyPosition();
    Stand({3.0f, 1.0f, 0.0f}, {30.0f, 0.0f, 0.0f});
    f->TimeStep(0.1f);
    for (zOsricPlayer* p : {&p_, &boy_}) {
        EXPECT_TRUE(p->headTrackValidPoi);
        EXPECT_FLOAT_EQ(p->headTrackPoi.x, h.x);
        // The height comes from the first player under the house, the man at y 1, and so is 9
        // rather than the house's own height. The boy, 30 units off, is given the same point.
        EXPECT_FLOAT_EQ(p->headTrackPoi.y, 1.0f + 8.0f);
        EXPECT_FLOAT_EQ(p->headTrackPoi.z, h.z);
        EXPECT_TRUE(p->headTrackBlendToLookAt) << "the look eases in";
    }
    f->TimeStep(0.1f);
    EXPECT_TRUE(p_.headTrackValidPoi);
    EXPECT_FALSE(p_.headTrackBlendToLookAt) << "then follows";
    // Walking off lets the heads go.
    Stand({30.0f, 0.0f, 0.0f}, {30.0f, 0.0f, 0.0f});
    f->TimeStep(0.1f);
    EXPECT_FALSE(p_.headTrackValidPoi);
    EXPECT_FALSE(boy_.headTrackValidPoi);
    // Both in the start box: they look while the lift's 1.5 s run, and no longer once it is over.
    Stand({0.5f, 0.0f, 0.0f}, {-0.5f, 0.0f, 0.5f});
    f->TimeStep(0.1f);
    ASSERT_EQ(f->theState, HOUSEFLOAT_Rising);
    f->TimeStep(0.1f);
    EXPECT_TRUE(p_.headTrackValidPoi);
    EXPECT_TRUE(boy_.headTrackValidPoi);
    // The step that entered Rising left the lift time at -1.5 and the next one made it -1.4.
    // Thirteen more bring it to about -0.1, so the lift is still running.
    for (int i = 0; i < 13; ++i) f->TimeStep(0.1f);
    EXPECT_LT(f->liftTime, 0.0f);
    EXPECT_TRUE(p_.headTrackValidPoi);
    // Two steps follow where one would do on paper, because adding 0.1 in floats may end just
    // short of 0.
    f->TimeStep(0.1f);
    f->TimeStep(0.1f);
    EXPECT_GE(f->liftTime, 0.0f);
    EXPECT_FALSE(p_.headTrackValidPoi);
    EXPECT_FALSE(boy_.headTrackValidPoi);
    p_.eventFunc = boy_.eventFunc = nullptr;
    p_.baseFlags &= static_cast<uint16_t>(~kBaseEnabled);
    boy_.baseFlags &= static_cast<uint16_t>(~kBaseEnabled);
}

TEST_F(zHouseFloatFlightTest, APlayerInCheatModeOrWithANegativeBalloonTimerNeverStartsIt) {
    zHouseFloat* f = Load();
    ASSERT_NE(f, nullptr);
    Stand({0.5f, 0.0f, 0.0f}, {-0.5f, 0.0f, 0.5f});
    p_.cheatMode = true;
    // checkPlayer is called directly with the man inside the start box. Each case changes one
    // field and puts it right before the next, so a refusal has a single cause. A balloon timer of
    // exactly 0 is accepted.
    EXPECT_FALSE(f->checkPlayer(&p_, false));
    p_.cheatMode = false;
    p_.balloonTimeLeft = -1.0f;
    EXPECT_FALSE(f->checkPlayer(&p_, false));
    p_.balloonTimeLeft = 0.0f;
    EXPECT_TRUE(f->checkPlayer(&p_, false));
    p_.rope = nullptr;
    EXPECT_FALSE(f->checkPlayer(&p_, false)) << "only a player holding a drag rope";
}

TEST_F(zHouseFloatFlightTest, APlayerFollowsItsHangingPointAtFourAndAHalfUnitsASecond) {
    zHouseFloat* f = Load();
    ASSERT_NE(f, nullptr);
    Stand({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    // Both points have height -1, so the heights cancel and the player moves along x alone: 4.5 x
    // 0.1 = 0.45 out of the 10 to go.
    f->updateHFPlayerToHouse(&p_, {0.0f, -1.0f, 0.0f}, {10.0f, -1.0f, 0.0f}, 0.1f);
    EXPECT_FLOAT_EQ(frame_.mat.pos.x, 0.45f);
    EXPECT_FLOAT_EQ(frame_.mat.pos.y, 0.0f);
    // From 0.45 there is 0.05 left, less than the 0.45 a step allows, so the player lands on 0.5
    // and does not overshoot.
    f->updateHFPlayerToHouse(&p_, {0.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f}, 0.1f);
    EXPECT_FLOAT_EQ(frame_.mat.pos.x, 0.5f) << "a point in reach is reached exactly";
}

} // namespace
