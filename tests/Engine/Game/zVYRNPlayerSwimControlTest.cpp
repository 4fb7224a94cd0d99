// The swim control: the water contact that keeps a swim going, sinking, and the old man who cannot
// swim, drifting to the water's middle until the dog takes him in tow.
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zSwim.h"
#include "zSwimTestSupport.h"
#include "zVYRNPlayerTestSupport.h"

#include <utility>
#include <vector>

namespace {

// Runs the swim step against a water volume of one box and reads the outcome from the player's
// frame, its contact time and the events it sends. Events go through a plain function into a
// global list, which the fixture empties before each test. The old man's tests replace his dog
// operations with lambdas that share one global tow record, so taking and towing can be followed
// from either side: the dog's step moves him, and his own step decides whether he drifts, waits or
// joins the dog.
std::vector<unsigned int> gSwimControlHeard;
void SwimControlRecordEvent(xBase*, xBase*, unsigned int event, Zozu::EventAny*) { gSwimControlHeard.push_back(event); }

int SwimControlCount(unsigned int event) {
    int n = 0;
    // The comparison yields 0 or 1, so the sum is the number of matches.
    for (unsigned int e : gSwimControlHeard) n += e == event;
    return n;
}

// A water volume of one box from (-1, -1, -1) to (1, 1, 1).
struct SwimControlWater {
    SwimControlWater() {
        record.base.baseFlags = kBaseEnabled;
        record.Alive = 1;
        water.Init(&record);
        water.Setup();
        box.Span({-1, -1, -1}, {1, 1, 1});
        // The trigger table points at this struct's own array, which in turn points at its own
        // box, so the struct must not be copied or moved once built.
        water.triggers.slots = slots;
        water.triggers.count = 1;
    }
    Zozu::zWaterAsset record{};
    zSwim water;
    SwimBoxTrigger box;
    xEnt* slots[1] = {&box};
};

class SwimControlTest : public VYRNPlayerTest {
protected:
    void SetUp() override {
        VYRNPlayerTest::SetUp();
        gSwimControlHeard.clear();
        p_.eventFunc = SwimControlRecordEvent;
        p_.baseFlags |= kBaseEnabled;
        p_.bodyOfWater = &w_.water;
    }
    /// The control step of one frame with the stick still.
    void Control(float dt) {
        frame_.mode = 0;
        p_.AbsControl(0.0f, 0.0f, dt);
    }
    SwimControlWater w_;
};

TEST_F(SwimControlTest, InTheWaterTheContactHoldsAndOutOfItItRunsDown) {
    frame_.mat.pos = {0.0f, 0.5f, 0.0f};
    // Two steps of 0.1 bring the contact time to 0.2 and send the entering event once, not once
    // per step. Each step also sinks the player by 1.1 * 0.1 = 0.11, from 0.5 to 0.28.
    Control(0.1f);
    Control(0.1f);
    EXPECT_FLOAT_EQ(p_.timeInWater, 0.2f);
    EXPECT_TRUE(p_.inWater);
    EXPECT_EQ(SwimControlCount(kEventEnteredWater), 1);
    EXPECT_FLOAT_EQ(frame_.mat.pos.y, 0.5f - 2.0f * 1.1f * 0.1f) << "a swimmer sinks 1.1 a second";

    // At x = 5 the player is outside the box, which ends at 1. The in-water flag drops at once,
    // but the contact time only runs down by the step: 0.2 - 0.05 = 0.15, then 0.1.
    frame_.mat.pos = {5.0f, 0.0f, 0.0f};
    Control(0.05f);
    EXPECT_FALSE(p_.inWater);
    EXPECT_EQ(SwimControlCount(kEventLeftWater), 1);
    EXPECT_FLOAT_EQ(p_.timeInWater, 0.15f);
    Control(0.05f);
    EXPECT_FLOAT_EQ(p_.timeInWater, 0.1f);
    EXPECT_EQ(SwimControlCount(kEventLeftWater), 1);

    w_.water.Alive = false; // a dead volume holds nobody
    frame_.mat.pos = {0.0f, 0.0f, 0.0f};
    Control(0.05f);
    EXPECT_FALSE(p_.inWater);
    EXPECT_FLOAT_EQ(p_.timeInWater, 0.05f);
}

TEST_F(SwimControlTest, AFullStickSwimsAtThreeAndTheFastStateAtFourAndAHalf) {
    // The state flag 0x10000 selects the higher cap. Velocity is zeroed for each pass, so both
    // caps are reached from rest.
    for (const auto& [flags, cap] : {std::pair{0u, 3.0f}, std::pair{0x10000u, 4.5f}}) {
        SCOPED_TRACE(flags);
        state_.UserFlags = flags;
        frame_.vel = {0.0f, 0.0f, 0.0f};
        for (int i = 0; i < 30; ++i) Frame(0.0f, 1.0f);
        EXPECT_NEAR(frame_.vel.z, cap, 1e-4f);
        EXPECT_FLOAT_EQ(p_.maxSpeed, cap);
        EXPECT_EQ(p_.speed, 1);
    }
}

// The old man and his dog, in the water volume.
struct SwimControlDog {
    zPlayer* towed = nullptr;
};
// The lambdas in the fixture capture nothing, so the tow record they share is a global.
SwimControlDog gSwimControlDog;

class SwimControlOldManTest : public PlayerRigTest<zOsricPlayer> {
protected:
    void SetUp() override {
        PlayerRigTest::SetUp();
        gSwimControlDog = {};
        // In order: tell who is being towed, let him go, take him in tow.
        zOsricPlayer::dogOperations = {[](zVYRNPlayer*) { return gSwimControlDog.towed; },
                                       [](zVYRNPlayer*, bool) { gSwimControlDog.towed = nullptr; },
                                       [](zVYRNPlayer*, zPlayer* towed) { gSwimControlDog.towed = towed; }};
        p_.bodyOfWater = &w_.water;
        dog_.eName = PLAYER_BOSK;
        dog_.frame = &dogFrame_;
        dogFrame_.mat = Identity();
        dog_.baseFlags |= kBaseEnabled;
        dog_.bodyOfWater = &w_.water;
        globals.players = {{&p_, &dog_}, 2};
    }
    void TearDown() override {
        // The operations are static in the class and would outlast this test, so they are emptied
        // again.
        zOsricPlayer::dogOperations = {};
        PlayerRigTest::TearDown();
    }
    SwimControlWater w_;
    TestVYRNPlayer dog_;
    xEntFrame dogFrame_{};
};

TEST_F(SwimControlOldManTest, WithoutFreedomHeStandsStillAndWithItHeDriftsToTheMiddle) {
    struct Case {
        const char* what;
        float freedom, attachWait;
        uint32_t stateFlags;
        xVec3 velocity;
        bool sinks;
    };
    const Case cases[] = {
        {"no freedom", 0.0f, 0.0f, 0u, {0.0f, 0.0f, 0.0f}, false},
        {"no freedom, just let go", 0.0f, 1.0f, 0u, {0.0f, 0.0f, 0.0f}, true},
        {"grabbing", 0.3f, 0.0f, 0x20000u, {0.0f, 0.0f, 0.0f}, false},
        {"free", 0.3f, 0.0f, 0u, {0.9f, 0.0f, 1.2f}, true}, // toward (3, 4) at 1.5
    };
    // The target's two values are x and z. From the origin (3, 4) is 5 away, so the direction is
    // (0.6, 0.8), and at speed 1.5 the velocity is (0.9, 1.2).
    w_.water.targetForOsric = {3.0f, 4.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame_.mat.pos = {0.0f, 0.0f, 0.0f};
        // Starting with a velocity on all three axes shows that the step replaces it, including in
        // the cases that expect him to stand still.
        frame_.vel = {1.0f, 1.0f, 1.0f};
        p_.freedomInWaterTime = c.freedom;
        p_.boskAttachWait = c.attachWait;
        state_.UserFlags = c.stateFlags;
        p_.SwimControl(0.0f, 0.0f, 1.0f, 0.1f);
        EXPECT_NEAR(frame_.vel.x, c.velocity.x, 1e-6f);
        EXPECT_NEAR(frame_.vel.y, c.velocity.y, 1e-6f);
        EXPECT_NEAR(frame_.vel.z, c.velocity.z, 1e-6f);
        // Sinking moves the position directly: the vertical velocity is 0 even where he drops by
        // 1.1 * 0.1 = 0.11.
        EXPECT_FLOAT_EQ(frame_.mat.pos.y, c.sinks ? -0.11f : 0.0f);
    }
}

TEST_F(SwimControlOldManTest, TheDogMayTakeHimOnceTheAttachWaitIsOverAndHeHasACompanion) {
    struct Case {
        const char* what;
        bool companion;
        float attachWait;
        bool joins;
    };
    const Case cases[] = {
        {"waiting", true, 0.5f, false},
        {"no companion", false, 0.0f, false},
        {"wait over this frame", true, 0.05f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gSwimControlDog = {};
        p_.guideDog = nullptr;
        p_.summon = c.companion ? &dog_ : nullptr;
        p_.boskAttachWait = c.attachWait;
        frame_.mat.pos = {1.0f, 0.0f, 0.0f};
        // The wait is counted down before it is tested: 0.05 less this step's 0.1 is used up, so
        // he joins in the same step, while 0.5 still leaves 0.4.
        p_.SwimControl(0.0f, 0.0f, 0.0f, 0.1f);
        EXPECT_EQ(p_.guideDog == &dog_, c.joins);
        EXPECT_EQ(gSwimControlDog.towed == &p_, c.joins);
    }
}

TEST_F(SwimControlOldManTest, TheDogTowsHimIntoHisPlaceBehindItWhileHisFreedomLasts) {
    gSwimControlDog.towed = &p_;
    p_.guideDog = &dog_;
    p_.dogSet = {0.3f, 0.0f, 2.1f}; // behind the dog, facing +z, his place is (-0.3, 0, -2.1)
    p_.freedomInWaterTime = 0.9f;
    frame_.mat.pos = {1.0f, 0.0f, 0.0f};
    dogFrame_.vel = {1.0f, 0.0f, 0.0f};
    // He has 1.3 to go in x and 2.1 in z, both above the limit of 0.5, so he moves 0.5 on each. In
    // y the 0.11 down to the dog's new height is within the limit and is covered whole.
    dog_.SwimControl(0.0f, 0.0f, 0.0f, 0.1f);
    EXPECT_FLOAT_EQ(dogFrame_.vel.x, 0.0f) << "the dog waits while he is brought in";
    EXPECT_FLOAT_EQ(frame_.mat.pos.x, 0.5f); // at most 0.5 an axis in a tenth of a second
    EXPECT_FLOAT_EQ(frame_.mat.pos.y, -0.11f); // the dog sank first
    EXPECT_FLOAT_EQ(frame_.mat.pos.z, -0.5f);
    EXPECT_FALSE(p_.readyToAttachToBosk);

    // Once the freedom is used up, the dog's step marks him ready and also grants a new 0.5. That
    // is why the freedom is set to zero again before the last part.
    p_.freedomInWaterTime = 0.0f;
    dog_.SwimControl(0.0f, 0.0f, 0.0f, 0.1f);
    EXPECT_TRUE(p_.readyToAttachToBosk);
    EXPECT_FLOAT_EQ(p_.freedomInWaterTime, 0.5f);

    // Held with no freedom left, he is kept in his place and sinks.
    p_.freedomInWaterTime = 0.0f;
    p_.SwimControl(0.0f, 0.0f, 0.0f, 0.1f);
    EXPECT_FLOAT_EQ(frame_.mat.pos.x, -0.3f);
    EXPECT_FLOAT_EQ(frame_.mat.pos.z, -2.1f);
    EXPECT_FLOAT_EQ(frame_.mat.pos.y, -0.22f);
    // His place at z = -2.1 lies outside the box, which ends at -1, so he gains no contact time of
    // his own.
    EXPECT_FLOAT_EQ(p_.timeInWater, 0.0f) << "out of the water beside a dog in it, he stays in";
}

} // namespace
