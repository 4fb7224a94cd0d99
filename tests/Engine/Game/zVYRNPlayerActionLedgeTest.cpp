// The old man catches a ledge from a fall through its ledge grab, frame by frame: the grab offers
// itself only in the air and within reach, the interaction manager brings him to the grab point,
// and the ledge action hangs, then climbs a climbable ledge or lets go of another one when the
// stick is pulled back, after which the ledge cannot be caught again before he lands.
#include "Engine/Game/zLedge.h"
#include "Engine/Game/zLedgeGrab.h"
#include "Engine/Game/zVYRNPlayerActionLedge.h"
#include "Engine/Game/zSceneServices.h"
#include "SceneObjectTestSupport.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "zVYRNPlayerActionTestSupport.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr uint64_t kActionLedge = 0x1ED72, kActionGrab = 0x6AC;
constexpr uint32_t kLedgeGrabType = Util::RTTID_IndexOfName("LedgeGrab");
constexpr float kLedgeDt = 1.0f / 60.0f;

/// The events the ledge grab hears, noted before its own handler takes them.
std::vector<uint32_t>& GrabHeard() {
    static std::vector<uint32_t> heard;
    return heard;
}
void NoteGrabEvent(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
    GrabHeard().push_back(event);
    zInteractionEventCB(from, to, event, params);
}

class LedgeActionTest : public VYRNActionTestOn<SceneObjectTest> {
protected:
    void AddActionsUnderTest() override { M().Add(&p_, &ledgeAction_); }
    virtual bool Climbable() const { return false; }
    void SetUp() override {
        VYRNActionTestOn::SetUp();
        p_.eName = PLAYER_OSRIC;
        // Ten units along +X at height 3, one unit in front of the player, and its grab, enabled (it
        // hears events), climbable as the fixture says.
        const TestRecord ledge{kActionLedge, "Ledge", 1, "u8 0\n  pad 7\n  u32 2\n  ptr pts\n  u8 0\n  pad 7\n  u64 0\n  u8 0\n  pad 7", "", {},
                               "label pts\n  f32 -5 3 1 5 3 1"};
        const TestRecord grab{kActionGrab, "LedgeGrab", 1, "u64 " + std::to_string(kActionLedge) + "\n  u8 " + (Climbable() ? "1" : "0") + "\n  pad 3",
                              "pad 4", {}, ""};
        ASSERT_TRUE(LoadRecords({ledge, grab}));
        zLedge* made = zLedgeOf(Find(kActionLedge));
        grab_ = Find<zLedgeGrab>(kActionGrab);
        ASSERT_TRUE(made && xBaseIsA(grab_, kLedgeGrabType));
        zLedge_Setup(made);
        zInteractionDevice_Setup(grab_);
        ASSERT_EQ(grab_->ledge, made);
        ASSERT_EQ(grab_->eventFunc, &zInteractionEventCB);
        GrabHeard().clear();
        grab_->eventFunc = NoteGrabEvent;
    }
    void TearDown() override {
        LeaveScene();
        VYRNActionTestOn::TearDown();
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
        grab_->TimeStep(kLedgeDt);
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
    zLedgeGrab* grab_ = nullptr;
};

class ClimbableLedgeActionTest : public LedgeActionTest {
protected:
    bool Climbable() const override { return true; }
};

TEST_F(ClimbableLedgeActionTest, AClimbableLedgeIsCaughtInTheAirHungFromAndClimbed) {
    FallNearTheLedge();
    ASSERT_TRUE(FramesUntil("FallIdle01", 30));
    ASSERT_TRUE(FramesUntil("LedgeIn01", 60));
    EXPECT_EQ(M().GetCurrentActionID(), 0x09u);
    EXPECT_EQ(p_.interactionManager.currentInteraction, grab_);
    EXPECT_EQ(p_.interactionManager.state, eInteractionStateActive);
    EXPECT_EQ(grab_->grabbingPlayer, &p_);
    // Brought to the grab point, facing the ledge's side.
    EXPECT_NEAR(grab_->grabPos.x, 0.0f, 1e-5f);
    EXPECT_NEAR(frame_.mat.pos.x, 0.0f, 1e-4f);
    EXPECT_NEAR(frame_.mat.pos.y, 3.0f, 1e-4f);
    EXPECT_NEAR(frame_.mat.pos.z, 1.0f, 1e-4f);
    EXPECT_EQ(std::count(GrabHeard().begin(), GrabHeard().end(), zPlayerLedgeVYRN::kEventLedgeGrabbed), 1);
    EXPECT_TRUE(p_.zPlayerFlags & kPlayerFlagNoSlopeGravity);
    // In, hang, up, then standing.
    ASSERT_TRUE(FramesUntil("LedgeIdle01", 70));
    ASSERT_TRUE(FramesUntil("LedgeUp01", 3));
    ASSERT_TRUE(FramesUntil("Idle01", 70));
    EXPECT_EQ(M().GetCurrentActionID(), 0x00u);
    EXPECT_EQ(p_.interactionManager.currentInteraction, nullptr);
    EXPECT_EQ(grab_->grabbingPlayer, nullptr);
    EXPECT_FALSE(grab_->starting);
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
    EXPECT_EQ(grab_->thisPlayerSkipsMe, &p_);
    EXPECT_EQ(p_.interactionManager.currentInteraction, nullptr);
    human_.analog[0] = {0.0f, 0.0f};
    // Still within reach, falling: no second grab.
    frame_.mat.pos = {0.0f, 3.3f, 1.2f};
    for (int i = 0; i < 20; ++i) GrabFrame();
    EXPECT_STREQ(Playing(), "FallIdle01");
    // Once on the floor the ledge may be caught again.
    ground_ = kGroundBits;
    GrabFrame();
    EXPECT_EQ(grab_->thisPlayerSkipsMe, nullptr);
}

TEST_F(LedgeActionTest, SwitchingTheDeviceOffLetsTheHangingPlayerFall) {
    FallNearTheLedge();
    ASSERT_TRUE(FramesUntil("LedgeIdle01", 200));
    zEntEvent(nullptr, 0, grab_, 0xA0B68ADA, nullptr, FE_NO); // "Interaction Disable"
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
        EXPECT_EQ(grab_->CanStart(&p_), c.caught) << c.action << " " << c.at.x << " " << c.at.y;
        if (c.caught) {
            EXPECT_NEAR(grab_->grabPos.x, std::fmin(c.at.x, 4.5f), 1e-5f);
        } else if (c.action != 0x06) {
            EXPECT_EQ(grab_->grabbingPlayer, nullptr);
        }
    }
}

} // namespace
