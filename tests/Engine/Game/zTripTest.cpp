// The snare's trip wire made from its record through the loading road: the trip radius springs its
// trap once until armed again, the warning band warns once per approach and rumbles each newcomer, a
// record not flagged enabled never acts, a cheat is set free, and the debug reset resets the trap.
#include "Engine/Game/zEntEvent.h"
#include "SnareTestSupport.h"

#include <string>

namespace {

using namespace snare_test;

class zTripTest : public SnareTest {
protected:
    zTrip* LoadTrip(bool alive = true, bool enabled = true) {
        if (!Load({TrapRecord(kTrap, true), TripRecord(kTrip, kTrap, alive, enabled)})) return nullptr;
        return Find<zTrip>(kTrip);
    }
    /// The event and rumble lines of one time step.
    std::string Step(zTrip* trip) {
        return TraceOf(Mask(Host::Trace::Events) | Mask(Host::Trace::Rumble), [trip] { trip->TimeStep(1.0f / 60.0f); });
    }
    static size_t Count(const std::string& trace, const char* what) {
        size_t n = 0;
        for (size_t at = trace.find(what); at != std::string::npos; at = trace.find(what, at + 1)) ++n;
        return n;
    }
    /// The boy stands far away, out of every test.
    void BoyAway() { Stand(boy_, {50.0f, 0.0f, 50.0f}); }
};

TEST_F(zTripTest, TheTripRadiusSpringsTheTrapAndItselfOnceUntilArmedAgain) {
    zTrip* trip = LoadTrip();
    ASSERT_NE(trip, nullptr);
    EXPECT_EQ(trip->trigRad, 2.0f);
    EXPECT_EQ(trip->warnRad, 4.0f);
    BoyAway();
    Stand(p_, {0.0f, 0.0f, 11.99f});
    std::string trace = Step(trip);
    EXPECT_EQ(Count(trace, "event 0x000000000000A101 0x000000000000A100 TripTrap"), 1u) << trace;
    EXPECT_EQ(Count(trace, "event 0x000000000000A101 0x000000000000A101 TripTrap"), 1u) << trace;
    EXPECT_FALSE(trip->Alive);
    EXPECT_EQ(Count(Step(trip), "TripTrap"), 0u) << "spent";
    zEntEvent(nullptr, 0, trip, zTrip::kEventArm, nullptr, FE_NO);
    EXPECT_EQ(Count(Step(trip), "TripTrap"), 2u) << "armed again";
    zEntEvent(nullptr, 0, trip, zTrip::kEventArm, nullptr, FE_NO);
    zEntEvent(nullptr, 0, trip, zTrip::kEventDisarm, nullptr, FE_NO);
    EXPECT_EQ(Count(Step(trip), "TripTrap"), 0u) << "disarmed";
    zEntEvent(nullptr, 0, trip, zTrip::kEventReset, nullptr, FE_NO);
    EXPECT_TRUE(trip->Alive) << "reset to its record";
}

TEST_F(zTripTest, TheWarningBandWarnsOncePerApproachAndRumblesEachNewcomer) {
    zTrip* trip = LoadTrip();
    ASSERT_NE(trip, nullptr);
    BoyAway();
    Stand(p_, {0.0f, 0.0f, 13.0f}); // 3 from the centre
    std::string trace = Step(trip);
    EXPECT_EQ(Count(trace, "event 0x000000000000A101 0x000000000000A100 TrapWarn"), 1u) << trace;
    EXPECT_EQ(Count(trace, "rumble 0 effect="), 1u) << trace;
    trace = Step(trip);
    EXPECT_EQ(Count(trace, "TrapWarn"), 0u) << "still inside: no second warning";
    EXPECT_EQ(Count(trace, "rumble "), 0u) << "nor a second rumble";
    // The boy's test outside counts one of the two needed; the man steps out and counts the other.
    Stand(p_, {0.0f, 0.0f, 14.5f});
    EXPECT_EQ(Count(Step(trip), "TrapWarn"), 0u);
    EXPECT_FALSE(trip->inWarnRad);
    Stand(p_, {0.0f, 0.0f, 13.0f});
    EXPECT_EQ(Count(Step(trip), "TrapWarn"), 1u) << "a new approach";
}

TEST_F(zTripTest, AWarningLastsUntilEveryPlayerHasBeenTestedOutside) {
    zTrip* trip = LoadTrip();
    ASSERT_NE(trip, nullptr);
    Stand(p_, {0.0f, 0.0f, 13.0f});
    Stand(boy_, {0.0f, 0.0f, 7.0f}); // both inside the band
    EXPECT_EQ(Count(Step(trip), "TrapWarn"), 1u);
    EXPECT_EQ(trip->playerInWarnRad, 2u) << "the number of players";
    Stand(boy_, {50.0f, 0.0f, 50.0f});
    Step(trip); // the man inside sets the count back to 2; the boy outside lowers it to 1
    EXPECT_TRUE(trip->inWarnRad);
    Stand(p_, {0.0f, 0.0f, 13.0f});
    EXPECT_EQ(Count(Step(trip), "TrapWarn"), 0u) << "not yet cleared";
}

TEST_F(zTripTest, ARecordNotFlaggedEnabledNeverActsWhateverItsAliveOrTheEnableEvent) {
    zTrip* trip = LoadTrip(true, false);
    ASSERT_NE(trip, nullptr);
    BoyAway();
    Stand(p_, {0.0f, 0.0f, 10.0f});
    zEntEvent(nullptr, 0, trip, kEventEnable, nullptr, FE_NO);
    EXPECT_TRUE(trip->Alive);
    EXPECT_EQ(Count(Step(trip), "TripTrap"), 0u);
    Stand(p_, {0.0f, 0.0f, 13.0f});
    EXPECT_EQ(Count(Step(trip), "TrapWarn"), 0u);
}

TEST_F(zTripTest, ACheatIsSetFreeOfEverySnareAndNeverTested) {
    zTrip* trip = LoadTrip();
    ASSERT_NE(trip, nullptr);
    BoyAway();
    Stand(p_, {0.0f, 0.0f, 10.0f});
    p_.cheatMode = true;
    p_.trapLink = -1;
    p_.holdingTrap = Find<zTrap>(kTrap);
    EXPECT_EQ(Count(Step(trip), "TripTrap"), 0u);
    EXPECT_EQ(p_.trapLink, 0);
    EXPECT_EQ(p_.holdingTrap, nullptr);
    EXPECT_TRUE(trip->Alive);
    p_.cheatMode = false;
}

TEST_F(zTripTest, TheDebugResetSetsTheWireUpAgainAndResetsItsTrap) {
    zTrip* trip = LoadTrip();
    ASSERT_NE(trip, nullptr);
    zTrap* trap = Find<zTrap>(kTrap);
    trap->currentStatus = TRAP_Empty;
    trip->Alive = false;
    const std::string trace = TraceOf(Mask(Host::Trace::Events), [&] { zEntEvent(nullptr, 0, trip, kEventDebugReset, nullptr, FE_NO); });
    EXPECT_TRUE(trip->Alive);
    EXPECT_EQ(Count(trace, "event 0x000000000000A101 0x000000000000A100 Reset"), 1u) << trace;
    EXPECT_EQ(trap->currentStatus, TRAP_Ready);
}

} // namespace
