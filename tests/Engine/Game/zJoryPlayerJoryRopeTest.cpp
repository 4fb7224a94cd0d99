// The boy's rope for the old man: the rope pays out while he holds it, when the old man may take it,
// what the rope hears when the boy takes hold and lets go, the ways he lets go, and how the stick
// walks him with the rope without ever stepping over the edge.
#include "Engine/Game/zJoryPlayerJoryRope.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zJoryRope.h"
#include "Engine/Game/zLedge.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zOsricPlayerJoryRope.h"
#include "Engine/Schema/EntityRecords.h"
#include "Engine/Schema/TraversalPointRecords.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/System/Time.h"
#include "tests/Engine/Game/zCommonPlayerTestSupport.h"

#include <cmath>
#include <vector>

namespace {

std::vector<uint32_t> gRopeHeard;
void RopeHears(xBase*, xBase*, unsigned int event, Zozu::EventAny*) { gRopeHeard.push_back(event); }

/// A person's pad whose remote may be swung upward.
class SwingingPad : public TestHumanPad {
public:
    bool GetSwing(Zozu::ePad unit, Zozu::ePadSwing dir, float threshold) override {
        return swungUp && unit == Zozu::ePad_Primary && dir == Zozu::ePadSwing_Up && threshold == 0.55f;
    }
    bool swungUp = false;
};

class zJoryPlayerJoryRopeTest : public PlayerRigTest<zJoryPlayer> {
protected:
    void SetUp() override {
        PlayerRigTest::SetUp();
        Physics::HavokStartup();
        System::TimeModule().Startup(0);
        globals.players = {{&p_}, 1};
        gRopeHeard.clear();
        table_ = BuildActions(record_, pad_);
        action_ = static_cast<zJoryPlayerJoryRope*>(p_.actionManager.GetAction(0x33));
        rope_.baseFlags |= kBaseEnabled;
        rope_.eventFunc = RopeHears;
        rope_.ropeLengthTotal = rope_.ropeLengthCurrent = 10.0f;
        p_.joryRope = &rope_;
    }
    void TearDown() override {
        p_.Exit();
        Physics::HavokShutdown();
        PlayerRigTest::TearDown();
    }
    xAnimTransition* Into(const char* from, const char* to) { return TransitionInto(table_, from, to); }
    uint32_t Released() {
        xAnimTransition* t = Into("JoryRope_Idle01", "Idle01");
        return t ? t->ExitConditional(t, nullptr, nullptr) : 0;
    }
    /// A fresh press of the activity button.
    void PressActivity() {
        pad_.ClearButtons();
        pad_.ClearButtons();
        pad_.SetButtons(zPlayerInputNS::GAMEACTION_ACTIVITY, true);
    }
    /// The stick held at (x, y) for a frame of the rope's control, in a state of the given flags.
    void Steer(float x, float y, uint32_t stateFlags = 0x4400) {
        state_.UserFlags = stateFlags;
        pad_.SetAnalog(0, {x, y});
        p_.JoryRopeControl(x, y, 1.0f / 60.0f);
    }

    Zozu::xEntPlayerAsset record_{};
    SwingingPad pad_;
    xAnimTable* table_ = nullptr;
    zJoryPlayerJoryRope* action_ = nullptr;
    zJoryRope rope_;
};

TEST_F(zJoryPlayerJoryRopeTest, TheRopePaysOutAtTwentyUnitsASecondOnlyWhileTheBoyHoldsIt) {
    rope_.ropeLengthCurrent = 0.0f;
    rope_.Update(0.25f);
    EXPECT_EQ(rope_.ropeLengthCurrent, 0.0f);
    rope_.joryPlayer = &p_;
    rope_.Update(0.25f);
    EXPECT_FLOAT_EQ(rope_.ropeLengthCurrent, 5.0f);
    rope_.Update(1.0f);
    EXPECT_EQ(rope_.ropeLengthCurrent, 10.0f);
    // The rest after a release runs out and stops at zero.
    rope_.timerInactive = 0.5f;
    rope_.TimeStep(0.3f);
    EXPECT_NEAR(rope_.timerInactive, 0.2f, 1e-6f);
    rope_.TimeStep(0.3f);
    EXPECT_EQ(rope_.timerInactive, 0.0f);
}

TEST_F(zJoryPlayerJoryRopeTest, OnlyTheOldMansClimbPairsAndOnlyOnARopeFullyDownAndNotResting) {
    struct Case {
        uint32_t id;
        float total, current, inactive;
        bool pairs;
    };
    const Case cases[] = {
        {0x35, 10.0f, 10.0f, 0.0f, true},       {0x35, 10.0f, 10.00005f, 0.0f, true}, {0x35, 10.0f, 9.99f, 0.0f, false},
        {0x35, 10.0f, 10.0f, 0.5f, false},      {0x35, 10.0f, 10.0f, 0.000005f, true}, {0x33, 10.0f, 10.0f, 0.0f, false},
        {0x30, 10.0f, 10.0f, 0.0f, false},      {0x35, 0.0f, 0.0f, 0.0f, false},       {0x35, 0.0f, 1.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.total << " " << c.current << " " << c.inactive);
        rope_.ropeLengthTotal = c.total;
        rope_.ropeLengthCurrent = c.current;
        rope_.timerInactive = c.inactive;
        EXPECT_EQ(action_->CanStartCombo(c.id), c.pairs);
    }
    p_.joryRope = nullptr;
    EXPECT_FALSE(action_->CanStartCombo(0x35));
}

TEST_F(zJoryPlayerJoryRopeTest, HisWaysInNeedTheRopeAndLeadToTheWalkToTheLedge) {
    xAnimTransition* in = Into("Idle01", "JoryRope_WalkToLedge01");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->EntryConditional(in, nullptr, nullptr), 1u);
    p_.joryRope = nullptr;
    EXPECT_EQ(in->EntryConditional(in, nullptr, nullptr), 0u);
    p_.joryRope = &rope_;
    xAnimTransition* lower = Into("JoryRope_WalkToLedge01", "JoryRope_LowerRope01");
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(lower->ExitConditional(lower, nullptr, nullptr), 0u);
    rope_.joryReachedLedge = true;
    EXPECT_EQ(lower->ExitConditional(lower, nullptr, nullptr), 1u);
}

TEST_F(zJoryPlayerJoryRopeTest, TakingHoldTellsTheRopeAndLettingGoDropsTheOldManWhateverHeIsDoing) {
    frame_.vel = {1.0f, -2.0f, 3.0f};
    p_.speed = 2;
    rope_.joryDistToLedge = 4.0f;
    rope_.osricLedgeUp = true;
    action_->Begin();
    EXPECT_EQ(action_->theInteraction, &rope_);
    EXPECT_EQ(frame_.vel.x, 0.0f);
    EXPECT_EQ(frame_.vel.y, -2.0f);
    EXPECT_EQ(frame_.vel.z, 0.0f);
    EXPECT_EQ(p_.speed, 0);
    EXPECT_EQ(rope_.joryDistToLedge, 0.0f);
    EXPECT_EQ(rope_.osricDistToJory, -1.0f);
    EXPECT_EQ(rope_.joryPlayer, &p_);
    EXPECT_FALSE(rope_.osricLedgeUp);
    EXPECT_EQ(rope_.icon.imageNameHash, xStrHash("use_osric_reference"));

    // The old man hangs on the rope but is already in another action when the boy lets go: the news
    // goes to his climb, never to that other action.
    zOsricPlayer osric;
    osric.eName = PLAYER_OSRIC;
    osric.InitActions();
    auto* climb = static_cast<zOsricPlayerJoryRope*>(osric.actionManager.GetAction(0x35));
    osric.actionManager.currentAction = osric.actionManager.GetAction(0x06);
    rope_.osricPlayer = &osric;
    rope_.osricDistToJory = 3.0f;
    rope_.iconEnabled = false;
    action_->End();
    EXPECT_EQ(gRopeHeard, (std::vector<uint32_t>{0x040653F4, 0xBF8AD308}));
    EXPECT_TRUE(climb->detachFromRope);
    EXPECT_EQ(rope_.osricPlayer, nullptr);
    EXPECT_EQ(rope_.osricDistToJory, -1.0f);
    EXPECT_EQ(rope_.timerInactive, 0.5f);
    EXPECT_TRUE(rope_.iconEnabled);
    EXPECT_EQ(rope_.joryPlayer, nullptr);
    EXPECT_EQ(rope_.icon.imageNameHash, xStrHash("use_jory_reference"));
    EXPECT_EQ(p_.joryRope, nullptr);
    EXPECT_EQ(action_->theInteraction, nullptr);
    // Resting, the rope refuses the old man for half a second.
    p_.joryRope = &rope_;
    EXPECT_FALSE(action_->CanStartCombo(0x35));
    rope_.TimeStep(0.5f);
    EXPECT_TRUE(action_->CanStartCombo(0x35));
}

TEST_F(zJoryPlayerJoryRopeTest, HeLetsGoOnThePressTheSwingTheRopesEndTheOldMansClimbOrItsLoss) {
    EXPECT_EQ(Released(), 0u);
    rope_.alive = false;
    EXPECT_EQ(Released(), 1u);
    rope_.alive = true;
    PressActivity();
    EXPECT_EQ(Released(), 1u);
    pad_.ClearButtons();
    pad_.swungUp = true;
    EXPECT_EQ(Released(), 1u);
    pad_.swungUp = false;
    struct Case {
        float osricDist, joryDist;
        bool ledgeUp, released;
    };
    // Slack: the rope between the boy and the old man, or the whole rope without him, less the
    // boy's distance from the ledge.
    const Case cases[] = {{-1.0f, 9.9f, false, false}, {-1.0f, 10.1f, false, true}, {3.0f, 3.5f, false, true},
                          {3.0f, 2.5f, false, false}, {0.0f, 9.0f, false, false},  {-1.0f, 0.0f, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.osricDist << " " << c.joryDist);
        rope_.osricDistToJory = c.osricDist;
        rope_.joryDistToLedge = c.joryDist;
        rope_.osricLedgeUp = c.ledgeUp;
        EXPECT_EQ(Released(), c.released ? 1u : 0u);
    }
    p_.actionManager.Disable(0x33);
    EXPECT_EQ(Released(), 0u);
}

TEST_F(zJoryPlayerJoryRopeTest, NearTheEdgeHeCannotStepTowardItAndHisForwardSpeedIsCancelled) {
    p_.maxInputAcceleration = 40.0f;
    p_.normalRunSpeed = 8.0f;
    rope_.ropeLedgePivotPoint = {0.0f, 3.0f, 0.59f};
    frame_.vel = {0.0f, 0.0f, 2.0f};
    Steer(0.0f, 1.0f);
    // Pushing toward the drop leaves nothing; sideways still moves him.
    Steer(0.0f, 0.0f);
    Steer(0.6f, 0.8f);
    EXPECT_EQ(p_.inputAcceleration.z, 0.0f);
    EXPECT_NEAR(std::fabs(p_.inputAcceleration.x), 0.6f * 40.0f * 0.6f, 1e-3f);
    EXPECT_NEAR(p_.maxSpeed, 0.6f * 6.0f, 1e-4f);
    p_.accumulatedExternalVelocity = {0.0f, 0.0f, 0.0f};
    Steer(0.0f, 0.0f);
    Steer(0.0f, 1.0f);
    EXPECT_EQ(p_.inputAcceleration.length(), 0.0f);
    EXPECT_EQ(p_.maxSpeed, 0.0f);
    EXPECT_EQ(p_.speed, 0);
    EXPECT_NEAR(p_.accumulatedExternalVelocity.z, -2.0f, 1e-5f);
    // Beyond 0.6 of the pivot he walks on toward it at three quarters of his run speed.
    rope_.ropeLedgePivotPoint = {0.0f, 3.0f, 0.61f};
    Steer(0.0f, 1.0f);
    EXPECT_NEAR(p_.inputAcceleration.z, 40.0f, 1e-4f);
    EXPECT_NEAR(p_.maxSpeed, 6.0f, 1e-5f);
    EXPECT_EQ(p_.speed, 1);
}

TEST_F(zJoryPlayerJoryRopeTest, WithTheOldManOnHeAcceleratesAtHalfRateAndWalkingAwayPulls) {
    p_.maxInputAcceleration = 40.0f;
    p_.normalRunSpeed = 8.0f;
    rope_.ropeLedgePivotPoint = {0.0f, 3.0f, 10.0f};
    Steer(0.0f, -0.5f);
    EXPECT_NEAR(p_.inputAcceleration.length(), 20.0f, 1e-4f);
    EXPECT_NEAR(p_.maxSpeed, 3.0f, 1e-5f);
    EXPECT_TRUE(rope_.isPulling);
    EXPECT_FALSE(rope_.wasPulling);
    zOsricPlayer osric;
    rope_.osricPlayer = &osric;
    Steer(0.0f, -0.5f);
    EXPECT_NEAR(p_.inputAcceleration.length(), 10.0f, 1e-4f);
    EXPECT_NEAR(p_.maxSpeed, 3.0f, 1e-5f);
    EXPECT_TRUE(rope_.isPulling && rope_.wasPulling);
    rope_.osricPlayer = nullptr;
    // A stick to the side is no pull; the pull needs more than a quarter backward.
    Steer(1.0f, 0.0f);
    EXPECT_FALSE(rope_.isPulling);
    EXPECT_TRUE(rope_.wasPulling);
    // (A still stick between the two keeps the camera-relative input from holding the last one.)
    Steer(0.0f, 0.0f);
    Steer(0.96f, -0.28f);
    EXPECT_TRUE(rope_.isPulling);
    Steer(0.0f, 0.0f);
    Steer(0.97f, -0.24f);
    EXPECT_FALSE(rope_.isPulling);
}

TEST_F(zJoryPlayerJoryRopeTest, WhileHeWalksToTheLedgeOrLowersTheRopeTheStickOnlyTurnsHim) {
    p_.maxInputAcceleration = 40.0f;
    rope_.startDirection = {1.0f, 0.0f, 0.0f};
    Steer(0.0f, -1.0f, 0x400);
    EXPECT_EQ(p_.inputAcceleration.length(), 0.0f);
    EXPECT_FALSE(rope_.isPulling);
    // A quarter turn toward the ledge at 4π per second: 12.566371 / 60 of it this frame.
    EXPECT_NEAR(std::fabs(frame_.drot.angle), 12.566371f / 60.0f, 1e-5f);
}

TEST_F(zJoryPlayerJoryRopeTest, TheBoyIsOfferedTheRopeAtTheLedgeOnlyWhileItsRecordAllowsIt) {
    // Ten units along +X at his height, a unit ahead of him; its drop lies beyond it.
    Zozu::Ledge ledgeRecord{};
    zLedge ledge;
    ledge.asset = &ledgeRecord;
    ledge.lineLedge = {{-5.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, 0.0f, 10.0f};
    ledge.grabbable = true;
    Zozu::zJoryRopeAsset record{};
    rope_.asset = &record;
    rope_.ledge = &ledge;
    p_.position[0] = 2.0f;
    p_.position[1] = p_.position[2] = 0.0f;
    p_.actionManager.currentAction = p_.actionManager.GetAction(0x00);
    zVyrnContextActionManager& context = p_.actionManager.contextManager;
    context.SceneSetup();
    context.SceneReset();
    auto offered = [&] {
        p_.joryRope = nullptr;
        rope_.iconEnabled = true;
        context.CollectionBegin();
        PressActivity();
        rope_.ContextCheckForActivity(&p_);
        context.CollectionEnd(&p_);
        return context.IsActivity(31);
    };
    EXPECT_FALSE(offered()) << "bit 0 of the record's flags is clear";
    EXPECT_EQ(p_.joryRope, nullptr);
    record.base.base.baseFlags = 1;
    EXPECT_TRUE(offered());
    EXPECT_EQ(p_.joryRope, &rope_);
    EXPECT_FALSE(rope_.iconEnabled);
    p_.position[1] = 0.25f; // too high above the ledge point
    EXPECT_FALSE(offered());
    EXPECT_TRUE(rope_.iconEnabled);
    context.SceneExit();
}

} // namespace
