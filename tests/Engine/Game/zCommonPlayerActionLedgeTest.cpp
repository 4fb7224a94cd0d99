/*
 * Takes the player through the ledge states in order: a grab from idle, the hang, the climb, the
 * landing and idle again. Grab() sets the ledge state on the player by hand and runs a zero-length
 * animation step, which is enough for the waiting transition to be taken. From there the tests
 * watch the floor and gravity flags, the ledge event that the player's handler receives, and the
 * priority and blend of the transitions themselves. The ledge's transition out of "Idle01" has to
 * be added before the manager is reset and a grab is tried.
 */
#include "Engine/Game/zCommonPlayerActionLedge.h"
#include "zCommonPlayerActionTestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kLedgeFlagEventId = 0xCE238D9D;
// File-wide because the handler is a plain function with no fixture to reach; SetUp zeroes it so
// that counts do not leak from one test to the next.
int sLedgeFlagEvents = 0;

// The player's own handler, after counting the ledge-flag events it was sent.
void CountLedgeFlagEvents(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
    if (event == kLedgeFlagEventId) ++sLedgeFlagEvents;
    zPlayerEventCB(from, to, event, params);
}

class zPlayerLedgeTest : public CommonActionTest {
protected:
    void SetUp() override {
        CommonActionTest::SetUp();
        sLedgeFlagEvents = 0;
        // Set after the base SetUp, so the counting handler is the one in place when a test
        // starts.
        p_.eventFunc = CountLedgeFlagEvents;
        p_.baseFlags |= kBaseEnabled;
        // The standing player is led into the grab as a fall would be.
        ledge_.AddStandardTransitionsFrom(table_, "Idle01");
        M().Reset();
    }
    void AddActionsUnderTest() override { M().Add(&p_, &ledge_); }
    // True when floor-ready is set and no-slope-gravity is clear: masking both bits and comparing
    // with the first one tests the two at once.
    bool FloorAndGravityHold() const { return (p_.zPlayerFlags & (kPlayerFlagFloorReady | kPlayerFlagNoSlopeGravity)) == kPlayerFlagFloorReady; }
    /// The grab holds; the next frame of the animation takes the player onto the ledge.
    void Grab() {
        p_.ledge.state = LedgeState_Grab;
        Animate(0.0f);
    }

    zPlayerLedge ledge_;
};

TEST_F(zPlayerLedgeTest, TheGrabHangsClimbsAndLandsWithoutFloorOrGravityUntilLateInTheClimb) {
    // Floor-ready set, a downward velocity of 4 and an idle time of 3 are values the sequence has
    // to change, so the later checks cannot pass on defaults.
    p_.zPlayerFlags |= kPlayerFlagFloorReady;
    frame_.vel = {1.0f, -4.0f, 2.0f};
    p_.extraIdleTimer = 3.0f;
    Animate(0.0f);
    EXPECT_STREQ(Playing(), "Idle01") << "no grab, no ledge";
    Grab();
    ASSERT_STREQ(Playing(), "LedgeGrab01");
    EXPECT_EQ(M().GetCurrentActionID(), zCommonActionID::Ledge);
    // Of the two masked bits the gravity one is left, so the grab has also cleared floor-ready.
    EXPECT_EQ(p_.zPlayerFlags & (kPlayerFlagFloorReady | kPlayerFlagNoSlopeGravity), kPlayerFlagNoSlopeGravity);
    EXPECT_EQ(frame_.vel.y, 0.0f);
    p_.fallingTime = 0.7f;
    ledge_.UpdateFall(0.1f);
    EXPECT_EQ(p_.fallingTime, 0.0f) << "hanging is never falling";

    // The hang ends into the climb: the grab lets go and the next waits a second.
    Animate(1.05f);
    ASSERT_STREQ(Playing(), "LedgeUp01");
    EXPECT_EQ(p_.ledge.state, LedgeState_None);
    EXPECT_EQ(p_.ledge.delay, 1.0f);
    struct Step {
        float time;
        bool held;
    };
    for (const Step& s : {Step{0.5f, false}, Step{0.84f, false}, Step{0.85f, true}}) {
        // The climb's time is set by hand and Update gets a zero step, so the result depends on
        // the time alone: 0.84 is still too early, 0.85 gives floor and gravity back.
        anim_->Single[0].Time = s.time;
        ledge_.Update(0.0f);
        EXPECT_EQ(FloorAndGravityHold(), s.held) << s.time;
    }
    // 0.9 plus 0.2 makes 1.1, past the end of the climb, which then leads to the landing.
    anim_->Single[0].Time = 0.9f;
    Animate(0.2f);
    ASSERT_STREQ(Playing(), "LedgeLand01");
    Animate(1.0f);
    EXPECT_STREQ(Playing(), "Idle01");
    EXPECT_EQ(M().GetCurrentActionID(), zCommonActionID::Idle);
    EXPECT_TRUE(FloorAndGravityHold());
    EXPECT_EQ(p_.extraIdleTimer, 0.0f);
}

TEST_F(zPlayerLedgeTest, TheLedgeFlagEventGoesOutAtTheFirstGrabAfterEachReset) {
    Grab();
    ASSERT_STREQ(Playing(), "LedgeGrab01");
    EXPECT_EQ(sLedgeFlagEvents, 1);
    EXPECT_TRUE(p_.ledge.flags & kLedgeFlagHeld);
    // Resetting the manager puts the player back in idle but does not rearm the event.
    M().Reset();
    Grab();
    ASSERT_STREQ(Playing(), "LedgeGrab01");
    EXPECT_EQ(sLedgeFlagEvents, 1) << "a second grab before the reset sends nothing";
    // The player's own reset rearms the event. The manager still has to be reset as well, to leave
    // the hang for "Idle01".
    p_.Reset();
    M().Reset();
    Grab();
    ASSERT_STREQ(Playing(), "LedgeGrab01");
    EXPECT_EQ(sLedgeFlagEvents, 2);
}

TEST_F(zPlayerLedgeTest, TheGrabBlendsInOverATenthAndItsStepsRankAboveTheStandardWaysOut) {
    const std::vector<xAnimTransition*> into = Between("Idle01", "LedgeGrab01", false);
    ASSERT_EQ(into.size(), 1u);
    EXPECT_EQ(into[0]->Priority, 1000);
    // BlendRecip is one over the blend time, so a blend of 0.1 s is stored as 10.
    EXPECT_NEAR(into[0]->BlendRecip, 10.0f, 1e-4f);
    const std::vector<xAnimTransition*> up = Between("LedgeGrab01", "LedgeUp01", true);
    ASSERT_EQ(up.size(), 1u);
    // One above the 1000 of the way in, so the ledge's own step goes before a standard transition
    // that is open at the same moment.
    EXPECT_EQ(up[0]->Priority, 1001);
    const std::vector<xAnimTransition*> land = Between("LedgeUp01", "LedgeLand01", true);
    ASSERT_EQ(land.size(), 1u);
    EXPECT_EQ(land[0]->Priority, 1001);
    struct Case {
        const char* to;
        float blend;
    };
    // The idle takes over without blend, whatever its callers ask.
    for (const Case& c : {Case{"Idle01", 0.0f}, Case{"Walk01", 0.1f}, Case{"Run01", 0.1f}}) {
        const std::vector<xAnimTransition*> out = Between("LedgeLand01", c.to, true);
        ASSERT_EQ(out.size(), 1u) << c.to;
        // No blend is stored as 0, not as one over 0, so that case is kept out of the division.
        EXPECT_NEAR(out[0]->BlendRecip, c.blend > 0.0f ? 1.0f / c.blend : 0.0f, 1e-3f) << c.to;
    }
    EXPECT_EQ(Between("LedgeGrab01", "Idle01", true).size(), 0u) << "only the landing leads back to the ground";
}

} // namespace
