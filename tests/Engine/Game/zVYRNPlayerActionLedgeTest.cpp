// The old man catches a ledge from a fall through its ledge grab, frame by frame: the grab offers
// itself only in the air and within reach, the interaction manager brings him to the grab point,
// and the ledge action hangs, then climbs a climbable ledge or lets go of another one when the
// stick is pulled back, after which the ledge cannot be caught again before he lands.
#include "Engine/Game/zLedge.h"
#include "Engine/Game/zLedgeGrab.h"
#include "Engine/Game/zVYRNPlayerActionLedge.h"
#include "zVYRNPlayerActionTestSupport.h"

#include <cmath>
#include <vector>

namespace {

// A ledge grab that notes the events it hears.
class NotingLedgeGrab : public zLedgeGrab {
public:
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) override {
        heard.push_back(event);
        zLedgeGrab::HandleEvent(sender, event, parameters);
    }
    std::vector<uint32_t> heard;
};

constexpr uint32_t kLedgeGrabType = 117;
constexpr float kLedgeDt = 1.0f / 60.0f;

class LedgeActionTest : public VYRNActionTest {
protected:
    void AddActionsUnderTest() override { M().Add(&p_, &ledgeAction_); }
    void SetUp() override {
        VYRNActionTest::SetUp();
        p_.eName = PLAYER_OSRIC;
        // Ten units along +X at height 3, one unit in front of the player.
        ledge_.asset = &ledgeRecord_;
        ledge_.lineLedge = {{-5.0f, 3.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, 0.0f, 10.0f};
        ledge_.grabbable = true;
        grabRecord_.base.baseFlags = 1; // enabled: it hears events
        grab_.asset = &grabRecord_;
        grab_.baseFlags = 1;
        grab_.ledge = &ledge_;
        grab_.baseType = grab_.typeID = kLedgeGrabType;
        grab_.eventFunc = zInteractionEventCB;
        zSceneAddObject(&scene_, &grab_);
    }
    void TearDown() override {
        zSceneRemoveObject(&scene_, &grab_);
        VYRNActionTest::TearDown();
    }

    /// A frame as the player runs it, with the devices' offers and the interaction manager: the
    /// actions' checks, the devices' offers and the choice, which makes the chosen device current;
    /// the begin step, animation and movement (the manager walks the player to the device there);
    /// the update (the manager starts the device there); the devices' time step.
    void GrabFrame() {
        M().contextManager.contextActionTriggered = false;
        for (uint32_t id = 0; id < M().listSize; ++id) {
            zPlayerAction* a = M().actionList[id];
            a->Timestep(kLedgeDt);
            a->ContextCheckForNavigation();
            a->ContextCheckForActivity();
            a->ContextCheckForPresence();
        }
        p_.interactionManager.ContextCollect();
        M().contextManager.CollectionEnd(&p_);
        if (zInteractionVYRN* chosen = M().contextManager.IsInteractionPresence()) p_.interactionManager.SetCurrent(chosen);
        BeginAnimateAndMove(anim_, ground_, kLedgeDt);
        M().contextManager.CollectionBegin();
        M().Update(kLedgeDt);
        grab_.TimeStep(kLedgeDt);
    }
    /// Frames until the state plays (at most `frames`); whether it does.
    bool FramesUntil(const char* state, int frames) {
        for (int i = 0; i < frames && std::string(Playing()) != state; ++i) GrabFrame();
        return std::string(Playing()) == state;
    }
    /// Falling just above the ledge's edge.
    void FallNearTheLedge() {
        frame_.mat.pos = {0.0f, 3.3f, 1.2f};
        ground_ = 0;
    }

    zPlayerLedgeVYRN ledgeAction_;
    Zozu::Ledge ledgeRecord_{};
    Zozu::LedgeGrab grabRecord_{};
    zLedge ledge_;
    NotingLedgeGrab grab_;
};

TEST_F(LedgeActionTest, AClimbableLedgeIsCaughtInTheAirHungFromAndClimbed) {
    grabRecord_.Climbable = 1;
    FallNearTheLedge();
    ASSERT_TRUE(FramesUntil("FallIdle01", 30));
    ASSERT_TRUE(FramesUntil("LedgeIn01", 60));
    EXPECT_EQ(M().GetCurrentActionID(), 0x09u);
    EXPECT_EQ(p_.interactionManager.currentInteraction, &grab_);
    EXPECT_EQ(p_.interactionManager.state, eInteractionStateActive);
    EXPECT_EQ(grab_.grabbingPlayer, &p_);
    // Brought to the grab point, facing the ledge's side.
    EXPECT_NEAR(grab_.grabPos.x, 0.0f, 1e-5f);
    EXPECT_NEAR(frame_.mat.pos.x, 0.0f, 1e-4f);
    EXPECT_NEAR(frame_.mat.pos.y, 3.0f, 1e-4f);
    EXPECT_NEAR(frame_.mat.pos.z, 1.0f, 1e-4f);
    EXPECT_EQ(std::count(grab_.heard.begin(), grab_.heard.end(), zPlayerLedgeVYRN::kEventLedgeGrabbed), 1);
    EXPECT_TRUE(p_.zPlayerFlags & kPlayerFlagNoSlopeGravity);
    // In, hang, up, then standing.
    ASSERT_TRUE(FramesUntil("LedgeIdle01", 70));
    ASSERT_TRUE(FramesUntil("LedgeUp01", 3));
    ASSERT_TRUE(FramesUntil("Idle01", 70));
    EXPECT_EQ(M().GetCurrentActionID(), 0x00u);
    EXPECT_EQ(p_.interactionManager.currentInteraction, nullptr);
    EXPECT_EQ(grab_.grabbingPlayer, nullptr);
    EXPECT_FALSE(grab_.starting);
    EXPECT_FALSE(p_.zPlayerFlags & kPlayerFlagNoSlopeGravity);
}

TEST_F(LedgeActionTest, ALedgeThatCannotBeClimbedIsLetGoByPullingBackAndNotCaughtAgainBeforeLanding) {
    FallNearTheLedge();
    ASSERT_TRUE(FramesUntil("LedgeIdle01", 200));
    // Hanging goes on while the stick is not pulled back far enough.
    human_.analog[0] = {0.0f, -0.3f};
    for (int i = 0; i < 30; ++i) GrabFrame();
    EXPECT_STREQ(Playing(), "LedgeIdle01");
    human_.analog[0] = {0.0f, -0.5f};
    GrabFrame();
    EXPECT_STREQ(Playing(), "FallIdle01");
    EXPECT_EQ(grab_.thisPlayerSkipsMe, &p_);
    EXPECT_EQ(p_.interactionManager.currentInteraction, nullptr);
    human_.analog[0] = {0.0f, 0.0f};
    // Still within reach, falling: no second grab.
    frame_.mat.pos = {0.0f, 3.3f, 1.2f};
    for (int i = 0; i < 20; ++i) GrabFrame();
    EXPECT_STREQ(Playing(), "FallIdle01");
    // Once on the floor the ledge may be caught again.
    ground_ = kGroundBits;
    GrabFrame();
    EXPECT_EQ(grab_.thisPlayerSkipsMe, nullptr);
}

TEST_F(LedgeActionTest, SwitchingTheDeviceOffLetsTheHangingPlayerFall) {
    FallNearTheLedge();
    ASSERT_TRUE(FramesUntil("LedgeIdle01", 200));
    zEntEvent(nullptr, 0, &grab_, 0xA0B68ADA, nullptr, FE_NO); // "Interaction Disable"
    GrabFrame();
    EXPECT_STREQ(Playing(), "FallIdle01");
}

TEST_F(LedgeActionTest, OnlyThePlayerInTheAirCatchesTheLedgeAndOnlyWithinReach) {
    struct Case {
        uint32_t action;
        xVec3 at;
        bool caught;
    } cases[] = {
        {0x05, {0.0f, 3.3f, 1.2f}, true},   {0x06, {0.0f, 3.3f, 1.2f}, true},  {0x17, {0.0f, 3.3f, 1.2f}, true},
        {0x00, {0.0f, 3.3f, 1.2f}, false},  {0x02, {0.0f, 3.3f, 1.2f}, false}, {0x03, {0.0f, 3.3f, 1.2f}, false},
        // 0.52 from the edge, and just beyond.
        {0x06, {0.0f, 3.52f, 1.0f}, true},  {0x06, {0.0f, 3.53f, 1.0f}, false},
        // Beside the ledge beyond its end: the 95 % point.
        {0x06, {4.7f, 3.1f, 1.0f}, true},   {0x06, {5.2f, 3.0f, 1.0f}, false},
    };
    for (const Case& c : cases) {
        M().currentAction = M().actionList[c.action];
        frame_.mat.pos = c.at;
        EXPECT_EQ(grab_.CanStart(&p_), c.caught) << c.action << " " << c.at.x << " " << c.at.y;
        if (c.caught) {
            EXPECT_NEAR(grab_.grabPos.x, std::fmin(c.at.x, 4.5f), 1e-5f);
        } else if (c.action != 0x06) {
            EXPECT_EQ(grab_.grabbingPlayer, nullptr);
        }
    }
}

} // namespace
