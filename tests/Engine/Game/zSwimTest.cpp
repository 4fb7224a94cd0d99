// Water volumes, currents and whirlpools: who enters the water, who is pushed and spun, and when
// the old man takes hold of the swimming dog.
#include "Engine/Core/x/xEnt.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zPlayerTrigger.h"
#include "Engine/Game/zSwim.h"
#include "Engine/Game/zVYRNPlayerActionSwim.h"
#include "zSwimTestSupport.h"
#include "zVYRNPlayerTestSupport.h"

#include <cmath>
#include <vector>

namespace {

// The events the players heard, in order.
std::vector<unsigned int> gSwimHeard;
// Keeps the event id alone. Sender, receiver and parameters are dropped, so players sharing this
// function also share one list.
void SwimRecordEvent(xBase*, xBase*, unsigned int event, Zozu::EventAny*) { gSwimHeard.push_back(event); }

// One player and one live volume whose water is two boxes with a dry gap between them, from x = 1
// to x = 9. The derived fixtures add a current or a whirlpool to this.
class SwimDeviceTest : public VYRNPlayerTest {
protected:
    void SetUp() override {
        VYRNPlayerTest::SetUp();
        // The list is global and would otherwise still hold the events of the test before.
        gSwimHeard.clear();
        p_.eventFunc = SwimRecordEvent;
        p_.baseFlags |= kBaseEnabled;
        globals.players = {{&p_}, 1};
        waterRecord_.base.baseFlags = kBaseEnabled;
        waterRecord_.Alive = 1;
        water_.Init(&waterRecord_);
        water_.Setup();
        boxes_[0].Span({-1, -1, -1}, {1, 1, 1});
        boxes_[1].Span({9, -1, -1}, {11, 1, 1});
        // The boxes are hung in after Init and Setup, since the record names no triggers of its
        // own. The slots belong to the fixture.
        water_.triggers.slots = slots_;
        water_.triggers.count = 2;
    }
    void TearDown() override {
        VYRNPlayerTest::TearDown();
    }
    bool Heard(unsigned int event) const {
        for (unsigned int e : gSwimHeard)
            if (e == event) return true;
        return false;
    }

    Zozu::zWaterAsset waterRecord_{};
    zSwim water_;
    SwimBoxTrigger boxes_[2];
    xEnt* slots_[2] = {&boxes_[0], &boxes_[1]};
};

TEST_F(SwimDeviceTest, EnteringTheWaterSendsTheEventAndStartsTheContactTimer) {
    frame_.mat.pos = {10.0f, 0.0f, 0.0f}; // the second of two separate boxes is water too
    // The presence check itself puts the player in the water: it sets his volume, flag and timer,
    // and no start call has to follow.
    water_.ContextCheckForPresence(&p_);
    EXPECT_TRUE(Heard(kEventEnteredWater));
    EXPECT_EQ(p_.bodyOfWater, &water_);
    EXPECT_TRUE(p_.inWater);
    EXPECT_FLOAT_EQ(p_.timeInWater, 0.2f);
}

// Every row sets all the fields it depends on, so no row inherits state from the one before.
TEST_F(SwimDeviceTest, WhoMayEnter) {
    struct Case {
        const char* what;
        xVec3 at;
        float balloonTimeLeft;
        float timeInWater;
        bool alreadyIn;
        bool enters;
    };
    // A time in water of -2 forces the entry: it overrides both the trigger test and the rule that
    // a swimmer is not taken again. A balloon time of -1 keeps the player out even inside a box.
    const Case cases[] = {
        {"outside every trigger", {5, 0, 0}, 0.0f, 0.0f, false, false},
        {"in a trigger", {0, 0, 0}, 0.0f, 0.0f, false, true},
        {"carried by balloons", {0, 0, 0}, -1.0f, 0.0f, false, false},
        {"already swimming", {0, 0, 0}, 0.0f, 0.0f, true, false},
        {"forced in, outside", {5, 0, 0}, 0.0f, -2.0f, false, true},
        {"forced in while swimming", {5, 0, 0}, 0.0f, -2.0f, true, true},
    };
    zSwim other;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame_.mat.pos = c.at;
        p_.balloonTimeLeft = c.balloonTimeLeft;
        p_.timeInWater = c.timeInWater;
        // A different volume is used here, so being in any water blocks an unforced entry, not
        // just being in this one.
        p_.bodyOfWater = c.alreadyIn ? &other : nullptr;
        EXPECT_EQ(water_.CanStart(&p_), c.enters);
    }
}

TEST_F(SwimDeviceTest, ADeadOrDisabledVolumeTakesNobody) {
    frame_.mat.pos = {0, 0, 0};
    water_.Alive = false;
    EXPECT_FALSE(water_.CanStart(&p_));
    water_.Alive = true;
    // The enabled bit is cleared in the record after Init and still takes effect, so the volume
    // reads it from the record at each check. The record must therefore outlive the volume.
    waterRecord_.base.baseFlags = 0;
    EXPECT_FALSE(water_.CanStart(&p_));
}

TEST_F(SwimDeviceTest, AVolumeWhoseTriggersAreMissingTakesNobodyUnforced) {
    // The count stays 2, so the null slots have to be stepped over rather than read.
    water_.triggers.slots[0] = water_.triggers.slots[1] = nullptr;
    frame_.mat.pos = {0, 0, 0};
    EXPECT_FALSE(water_.CanStart(&p_));
}

TEST_F(SwimDeviceTest, TheVolumesOwnCurrentPushesOnlyItsSwimmersAgainstItsDirection) {
    waterRecord_.Strength = 2.0f;
    water_.Current = true;
    water_.directionVec = {1.0f, 0.0f, 0.0f};
    frame_.mat.pos = {0.5f, 0.5f, 0.0f};
    p_.bodyOfWater = &water_;
    // The push is strength times time, against the direction: 2 * 0.25 = 0.5, which takes x from
    // 0.5 to 0. The height is left alone.
    water_.TimeStep(0.25f);
    EXPECT_FLOAT_EQ(frame_.mat.pos.x, 0.0f);
    EXPECT_FLOAT_EQ(frame_.mat.pos.y, 0.5f);
    zSwim other;
    // Standing in the same place but belonging to another volume, he is not pushed.
    p_.bodyOfWater = &other;
    water_.TimeStep(0.25f);
    EXPECT_FLOAT_EQ(frame_.mat.pos.x, 0.0f);
}

// Adds a current of its own, separate from the volume, that covers the first box, and a second
// player behind the first in the player list.
class SwimCurrentTest : public SwimDeviceTest {
protected:
    void SetUp() override {
        SwimDeviceTest::SetUp();
        currentRecord_.base.baseFlags = kBaseEnabled;
        currentRecord_.Alive = 1;
        currentRecord_.Strength = 4.0f;
        current_.Init(&currentRecord_);
        current_.Setup();
        current_.triggers.slots = slots_;
        current_.triggers.count = 1;
        // Set after Setup, because Setup run without a marker leaves a current that pushes
        // nothing.
        current_.directionVec = {0.0f, 0.0f, 1.0f};
        second_.frame = &secondFrame_;
        globals.players = {{&p_, &second_}, 2};
    }
    Zozu::zCurrentAsset currentRecord_{};
    zCurrent current_;
    TestVYRNPlayer second_;
    xEntFrame secondFrame_{};
};

// Unlike a volume's own current, this one does not ask which volume he swims in. The push is 4 *
// 0.125 = 0.5 toward -z.
TEST_F(SwimCurrentTest, ACurrentPushesASwimmerOfAnyVolume) {
    zSwim other;
    p_.bodyOfWater = &other;
    current_.TimeStep(0.125f);
    EXPECT_FLOAT_EQ(frame_.mat.pos.z, -0.5f);
    EXPECT_FLOAT_EQ(frame_.mat.pos.x, 0.0f);
}

TEST_F(SwimCurrentTest, APlayerCarriedByBalloonsIsNotPushed) {
    p_.bodyOfWater = &water_;
    // The same balloon value that bars entry also shields a player who already counts as a
    // swimmer.
    p_.balloonTimeLeft = -1.0f;
    current_.TimeStep(0.125f);
    EXPECT_FLOAT_EQ(frame_.mat.pos.z, 0.0f);
}

// The hold ends the whole step instead of skipping one player, so the order of the player list
// matters: the first player's state keeps the second from being pushed as well.
TEST_F(SwimCurrentTest, AStateThatHoldsPushesOffStopsTheStepForThePlayersAfterIt) {
    p_.bodyOfWater = second_.bodyOfWater = &water_;
    state_.UserFlags = 0x4000;
    current_.TimeStep(0.125f);
    EXPECT_FLOAT_EQ(frame_.mat.pos.z, 0.0f);
    EXPECT_FLOAT_EQ(secondFrame_.mat.pos.z, 0.0f);
    state_.UserFlags = 0;
    current_.TimeStep(0.125f);
    EXPECT_FLOAT_EQ(frame_.mat.pos.z, -0.5f);
    EXPECT_FLOAT_EQ(secondFrame_.mat.pos.z, -0.5f);
}

TEST_F(SwimCurrentTest, ACurrentWithoutAMarkerPushesNothing) {
    current_.Setup(); // no marker in the scene
    p_.bodyOfWater = &water_;
    current_.TimeStep(0.125f);
    EXPECT_FLOAT_EQ(frame_.mat.pos.z, 0.0f);
}

// A whirlpool has no trigger boxes here: its reach is the radius around its position. The player
// already belongs to a volume, so the tests vary only where he is and how it turns.
class SwimWhirlpoolTest : public SwimDeviceTest {
protected:
    void SetUp() override {
        SwimDeviceTest::SetUp();
        whirlRecord_.base.baseFlags = kBaseEnabled;
        whirlRecord_.Alive = 1;
        whirlRecord_.WhirlPosition.x = 0.0f;
        whirlRecord_.WhirlPosition.y = 0.0f;
        whirlRecord_.WhirlPosition.z = 0.0f;
        whirlRecord_.Strength = 1.0f;
        whirlRecord_.Radius = 5.0f;
        whirlRecord_.SpinSpeed = 2.0f;
        whirl_.Init(&whirlRecord_);
        whirl_.Setup();
        p_.bodyOfWater = &water_;
    }
    Zozu::zWhirlpoolAsset whirlRecord_{};
    zWhirlpool whirl_;
};

TEST_F(SwimWhirlpoolTest, ASwimmerNearTheCentreStaysButStillSpins) {
    frame_.mat.pos = {0.3f, 0.0f, 0.0f}; // squared 0.09
    whirl_.TimeStep(0.5f);
    EXPECT_FLOAT_EQ(frame_.mat.pos.x, 0.3f);
    EXPECT_FLOAT_EQ(frame_.mat.pos.z, 0.0f);
    // The spin gained is time times spin speed over radius, 0.5 * 2 / 5 = 0.2. It does not depend
    // on the distance from the centre.
    EXPECT_FLOAT_EQ(p_.waterSpin, 0.5f * 2.0f / 5.0f);
}

// At the centre the offset has no length and so no direction. Dividing by that length would put
// NaN into the position.
TEST_F(SwimWhirlpoolTest, ASwimmerOnTheCentreIsNeitherMovedNorBroken) {
    frame_.mat.pos = {0.0f, 0.0f, 0.0f};
    whirl_.TimeStep(0.5f);
    EXPECT_FLOAT_EQ(frame_.mat.pos.x, 0.0f);
    EXPECT_FLOAT_EQ(frame_.mat.pos.z, 0.0f);
    EXPECT_FALSE(std::isnan(frame_.mat.pos.x));
}

// From (2, 0, 0) outward is +x, and the strength 1 over half a second gives 0.5. Around is the z
// axis, where the spin speed 2 gives 1, with its sign and that of the spin set by the turning
// sense.
TEST_F(SwimWhirlpoolTest, ASwimmerIsPushedOutAndAroundAndSpunByTheTurningSense) {
    struct Case {
        bool clockwise;
        float z;    ///< the push around the centre
        float spin; ///< the spin gained
    };
    for (const Case c : {Case{true, -1.0f, -0.2f}, Case{false, 1.0f, 0.2f}}) {
        SCOPED_TRACE(c.clockwise);
        frame_.mat.pos = {2.0f, 0.0f, 0.0f};
        // The spin adds up over steps, so it is cleared before the second case.
        p_.waterSpin = 0.0f;
        whirl_.clockwise = c.clockwise;
        whirl_.TimeStep(0.5f);
        EXPECT_FLOAT_EQ(frame_.mat.pos.x, 2.5f); // out at 1 unit a second
        EXPECT_FLOAT_EQ(frame_.mat.pos.z, c.z);  // around at 2 units a second
        EXPECT_FLOAT_EQ(p_.waterSpin, c.spin);
    }
}

TEST_F(SwimWhirlpoolTest, ASwimmerBeyondTheRadiusIsLeftAlone) {
    // Exactly on the radius already counts as outside.
    frame_.mat.pos = {5.0f, 0.0f, 0.0f};
    whirl_.TimeStep(0.5f);
    EXPECT_FLOAT_EQ(frame_.mat.pos.x, 5.0f);
    EXPECT_FLOAT_EQ(p_.waterSpin, 0.0f);
}

TEST_F(SwimWhirlpoolTest, EventsTurnItAndSwitchItOff) {
    whirl_.HandleEvent(nullptr, 0x43F0381C, nullptr);
    EXPECT_TRUE(whirl_.clockwise);
    whirl_.HandleEvent(nullptr, 0xF6015A28, nullptr);
    EXPECT_FALSE(whirl_.clockwise);
    // After this event the swimmer stays at x = 2, a place from which a running whirlpool moves
    // him to 2.5.
    whirl_.HandleEvent(nullptr, 0xBD2910AA, nullptr);
    frame_.mat.pos = {2.0f, 0.0f, 0.0f};
    whirl_.TimeStep(0.5f);
    EXPECT_FLOAT_EQ(frame_.mat.pos.x, 2.0f);
}

// The old man and the dog in the water.
struct SwimDogDoubles {
    // The player the dog is towing, or null. The code under test reads and changes it through the
    // operations installed below.
    zPlayer* towed = nullptr;
    // Counts the calls to let go, so a test can tell one release from none or several.
    int drops = 0;
};
// Global because the operations are lambdas without captures and can reach no fixture member.
SwimDogDoubles gSwimDog;

// Rigs the old man as the main player and the dog as the second. The dog's operations are replaced
// by doubles, so what is tested is when they are called and what happens to the two players around
// the call.
class SwimJoinTest : public PlayerRigTest<zOsricPlayer> {
protected:
    void SetUp() override {
        PlayerRigTest::SetUp();
        gSwimDog = {};
        gSwimHeard.clear();
        // In order: ask who is towed, let go, and take hold.
        zOsricPlayer::dogOperations = {[](zVYRNPlayer*) { return gSwimDog.towed; },
                                       [](zVYRNPlayer*, bool) {
                                           ++gSwimDog.drops;
                                           gSwimDog.towed = nullptr;
                                       },
                                       [](zVYRNPlayer*, zPlayer* towed) { gSwimDog.towed = towed; }};
        dog_.eName = PLAYER_BOSK;
        dog_.frame = &dogFrame_;
        dog_.eventFunc = SwimRecordEvent;
        dog_.baseFlags |= kBaseEnabled;
        globals.players = {{&p_, &dog_}, 2};
    }
    void TearDown() override {
        // The operations are static in the class and would otherwise stay in place for later
        // tests.
        zOsricPlayer::dogOperations = {};
        PlayerRigTest::TearDown();
    }
    TestVYRNPlayer dog_;
    xEntFrame dogFrame_{};
    zSwim water_;
};

// The reach lies between 1.8 and 1.9 horizontally. The height difference of 1.4 is allowed in both
// cases, so the horizontal distance alone decides.
TEST_F(SwimJoinTest, TheDogTakesHimWithinReach) {
    struct Case {
        float apart; ///< horizontally
        bool joins;
    };
    for (const Case c : {Case{1.8f, true}, Case{1.9f, false}}) {
        SCOPED_TRACE(c.apart);
        gSwimDog = {};
        p_.guideDog = nullptr;
        p_.bodyOfWater = &water_;
        dog_.bodyOfWater = nullptr;
        frame_.mat.pos = {c.apart, -1.4f, 0.0f};
        dogFrame_.mat.pos = {0.0f, 0.0f, 0.0f};
        zSwim::checkForJoin(&water_, &dog_, &p_);
        EXPECT_EQ(p_.guideDog == &dog_, c.joins);
        EXPECT_EQ(gSwimDog.towed == &p_, c.joins);
        if (!c.joins) continue;
        EXPECT_FLOAT_EQ(frame_.mat.pos.y, 0.0f);   // at the dog's height
        EXPECT_FLOAT_EQ(dogFrame_.mat.pos.x, 1.0f); // the dog moves a unit toward him
        // What is left between them once the dog has moved: 1.8 - 1 = 0.8.
        EXPECT_FLOAT_EQ(p_.curLength, 0.8f);
        EXPECT_NEAR(p_.dogLength, 2.1213f, 1e-4f);
        EXPECT_FLOAT_EQ(p_.freedomInWaterTime, 0.9f);
        EXPECT_TRUE(p_.uCommonPlayerFlags & kCommonNoDamage);
        EXPECT_TRUE(p_.zPlayerFlags & kPlayerFlagNoSlopeGravity);
        // The dog, out of the water, is put in it.
        EXPECT_EQ(dog_.bodyOfWater, &water_);
        EXPECT_TRUE(dog_.inWater);
        // Negative, unlike the 0.2 that an ordinary entry gives.
        EXPECT_FLOAT_EQ(dog_.timeInWater, -1.0f);
        // The one event comes from the dog, whom this fixture gives the recorder. The list is not
        // cleared between the cases, so the joining case has to stay first.
        EXPECT_EQ(gSwimHeard.size(), 1u);
    }
}

// Both refusals happen at a horizontal distance of 1, well within reach. First the height
// difference of 1.5 is too much, then the height is right but the dog already tows someone else.
TEST_F(SwimJoinTest, TooFarApartInHeightOrAlreadyTowingIsNoJoin) {
    p_.bodyOfWater = &water_;
    frame_.mat.pos = {1.0f, -1.5f, 0.0f};
    zSwim::checkForJoin(&water_, &dog_, &p_);
    EXPECT_EQ(p_.guideDog, nullptr);
    TestVYRNPlayer other;
    gSwimDog.towed = &other;
    frame_.mat.pos = {1.0f, 0.0f, 0.0f};
    zSwim::checkForJoin(&water_, &dog_, &p_);
    EXPECT_EQ(p_.guideDog, nullptr);
}

TEST_F(SwimJoinTest, TheyPartWhenNeitherIsInWater) {
    p_.guideDog = &dog_;
    gSwimDog.towed = &p_;
    p_.timeInWater = 0.5f;
    frame_.mat.pos = {10.0f, 0.0f, 0.0f};
    // No volume is passed and neither player belongs to one. The join is undone on both sides, the
    // dog's hold and his guide, and his remaining time in the water is cleared.
    zSwim::checkForJoin(nullptr, &dog_, &p_);
    EXPECT_EQ(p_.guideDog, nullptr);
    EXPECT_EQ(gSwimDog.drops, 1);
    EXPECT_FLOAT_EQ(p_.timeInWater, 0.0f);
}

TEST_F(SwimJoinTest, HeEntersTheWaterReadyForTheDogWhenHeHasNoCompanion) {
    // The action is wired up by hand, since no action manager starts it here. Begin needs both the
    // player and the manager.
    zPlayerSwim swim;
    swim.player = &p_;
    swim.manager = &p_.actionManager;
    swim.Begin();
    EXPECT_TRUE(p_.readyToAttachToBosk);
    // Shorter than the 0.9 he gets when the dog takes hold of him.
    EXPECT_FLOAT_EQ(p_.freedomInWaterTime, 0.3f);
    EXPECT_FLOAT_EQ(p_.timeInWater, 0.2f);
    EXPECT_FLOAT_EQ(p_.GetTurnRate(), 2.5132742f);
}

// Only the timer differs between the two calls. The check is more than a question: when it answers
// yes, it has also made the dog let go.
TEST_F(SwimJoinTest, TheDogLetsHimGoOnlyOnceHisTimeInWaterIsUp) {
    zPlayerSwim swim;
    swim.player = &p_;
    swim.manager = &p_.actionManager;
    p_.summon = &dog_;
    p_.guideDog = &dog_;
    gSwimDog.towed = &p_;
    p_.bodyOfWater = &water_;
    p_.timeInWater = 0.1f;
    EXPECT_FALSE(swim.ExitCheck());
    EXPECT_EQ(p_.guideDog, &dog_);
    p_.timeInWater = 0.0f;
    EXPECT_TRUE(swim.ExitCheck());
    EXPECT_EQ(p_.guideDog, nullptr);
    EXPECT_EQ(gSwimDog.drops, 1);
}

// The protection from damage goes with the dog's hold: it stays when a light hit ends the swim and
// is taken away when the dog lets go. A light hit therefore must not count as a release.
TEST_F(SwimJoinTest, ALightHitKeepsTheDogHoldingHimAndAnyOtherEndLetsGo) {
    struct Case {
        HitType hit;
        bool kept;
    };
    for (const Case c : {Case{eHitType_Light, true}, Case{eHitType_None, false}}) {
        SCOPED_TRACE(c.hit);
        gSwimDog = {};
        gSwimDog.towed = &p_;
        p_.guideDog = &dog_;
        p_.uCommonPlayerFlags = kCommonNoDamage;
        p_.currentHitType = c.hit;
        zPlayerSwim swim;
        swim.player = &p_;
        swim.manager = &p_.actionManager;
        swim.End();
        EXPECT_EQ(p_.guideDog == &dog_, c.kept);
        EXPECT_EQ(gSwimDog.drops, c.kept ? 0 : 1);
        EXPECT_EQ((p_.uCommonPlayerFlags & kCommonNoDamage) != 0, c.kept);
    }
}

} // namespace
