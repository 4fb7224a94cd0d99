// The cave worm against one player: the tongue lengths, the tongue's column (feet or head, the bird
// too), drawing in at 4.875 up and 2 sideways a second, the bite when the head reaches the worm, the
// struggle that frees without a bite and the delay before a new catch, the lick at nothing, the
// warning zone once per approach, and the reset and disable that let go without a bite.
#include "Engine/Game/zCaveWorm.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zVyrnFloatingObjectGenerator.h"
#include "Engine/Schema/HazardRecords.h"
#include "PlantWormTestSupport.h"

namespace {

constexpr uint64_t kWormUid = 0x00000002000B0001ull;
constexpr uint64_t kWormSet = 0x3071;
// One step draws a held player 0.4875 up and 0.2 sideways, which is where the positions and step
// counts below come from.
constexpr float kWormDt = 0.1f;
constexpr float kWormTop = 30.0f;

class zCaveWormTest : public PlantWormTest {
protected:
    void SetUp() override {
        PlantWormTest::SetUp();
        // The table is registered under the set id that the record names below, and TearDown
        // removes it under the same id.
        ASSERT_NE(zCaveWorm::CreateAnimTable(kWormSet), nullptr);
        record_ = {};
        record_.base.id = kWormUid;
        record_.base.baseType = 127;
        record_.base.baseFlags = 1;
        record_.Alive = 1;
        record_.wormPosition = {0.0f, kWormTop, 0.0f};
        record_.Scale = {1.0f, 1.0f, 1.0f};
        record_.AnimationSetID = kWormSet;
    }
    void TearDown() override {
        zCaveWorm::RemoveAnimTable(kWormSet);
        PlantWormTest::TearDown();
    }
    /// Made and prepared as if its model had its tongue bone, ready, its starting rest far off.
    void Prepare(zCaveWorm& worm, uint8_t tongue) {
        record_.TongueLength = tongue;
        worm.Init(&record_);
        TieSwingRecorder(worm);
        worm.Setup();
        // Cleared ahead of Reset, which then leaves the worm in CAVEWORM_Ready.
        worm.unusable = false;
        worm.Reset();
        // No test steps for anything near 100 s, so the cooldown does not run out unless a test
        // shortens it.
        worm.CooldownTimeLeft = 100.0f;
        // Throws away the events of the preparation, so a test sees those of its own steps.
        TakeEvents();
    }
    void Free() {
        // wormLink is 0 for a free player, -1 while a tongue holds him and -2 once he is bitten.
        p_.wormLink = 0;
        p_.holdingWorm = nullptr;
        // At a catch this holds the tongue's length less the player's depth; after a release it
        // serves as the delay in seconds before he can be caught again. A leftover would hold off
        // the next catch.
        p_.originalWormHeight = 0.0f;
    }
    /// Feet `below` under the worm, `side` along x.
    void Hang(float below, float side = 0.0f) { Stand({side, kWormTop - below, 0.0f}); }

    Zozu::zCaveWormAsset record_{};
    zCaveWorm worm_;
};

TEST_F(zCaveWormTest, TheTongueLengthsAreSixAndAHalfThirteenAndAHalfAndTwentyAndAHalf) {
    const struct {
        uint8_t tongue;
        float length;
    } cases[] = {{0, 6.5f}, {1, 13.5f}, {2, 20.5f}};
    // The lengths go up by 7 from 6.5 with each step of TongueLength.
    for (const auto& c : cases) {
        zCaveWorm worm;
        Prepare(worm, c.tongue);
        EXPECT_FLOAT_EQ(worm.lickLength, c.length);
        EXPECT_FLOAT_EQ(worm.lickLengthLeft, c.length);
    }
    // A length outside 0 to 2 leaves the worm with no reach and a message naming its id.
    zCaveWorm odd;
    Prepare(odd, 3);
    EXPECT_FLOAT_EQ(odd.lickLength, 0.0f);
    EXPECT_NE(Captured().find("cave worm 0x00000002000B0001: tongue length 3 is none of 0, 1 and 2"), std::string::npos) << Captured();
}

TEST_F(zCaveWormTest, ACharacterWhoseFeetOrHeadAreInTheTonguesColumnSticksToIt) {
    // The long tongue reaches 20.5 + 0.8 = 21.3 down, and a head is 1.8 above the feet. Feet at
    // 21.2 are inside; at 21.4 the head, at 19.6, still is; at 23.2 the head is at 21.4 and out.
    // Sideways the limit of 0.8 itself is already outside.
    const struct {
        const char* what;
        float below, side;
        ePlayerName name;
        bool caught;
    } cases[] = {
        {"feet 21.2 below, 0.8 past the long tongue's end", 21.2f, 0.0f, PLAYER_BOSK, true},
        {"feet below the reach, head inside", 21.4f, 0.0f, PLAYER_BOSK, true},
        {"head below the reach", 23.2f, 0.0f, PLAYER_BOSK, false},
        {"0.79 sideways", 10.0f, 0.79f, PLAYER_BOSK, true},
        {"0.8 sideways", 10.0f, 0.8f, PLAYER_BOSK, false},
        {"the bird", 10.0f, 0.0f, PLAYER_QUIB, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zCaveWorm worm;
        Prepare(worm, 2);
        // Undoes the previous case's catch; a player still linked or delayed would not be caught
        // anew.
        Free();
        p_.eName = c.name;
        Hang(c.below, c.side);
        worm.TimeStep(kWormDt);
        EXPECT_EQ(p_.wormLink == -1, c.caught);
        if (!c.caught) continue;
        EXPECT_EQ(p_.holdingWorm, &worm);
        EXPECT_EQ(worm.currentStatus, CAVEWORM_Licking);
        // Negative when the feet hang past the tongue's end: 20.5 - 21.2 = -0.7.
        EXPECT_FLOAT_EQ(p_.originalWormHeight, 20.5f - c.below);
        EXPECT_FLOAT_EQ(zVYRNPlayer::playerHP, kFullHealth) << "the catch does not hurt";
        EXPECT_TRUE(Has(TakeEvents(), "0x5985CDCA"));
        // The worm goes out of scope next, so it lets go of the player first.
        worm.Reset();
    }
    p_.eName = PLAYER_BOSK;
}

TEST_F(zCaveWormTest, TheHeldPlayerIsDrawnUpAndOntoTheLineAndBittenWhenHisHeadReachesTheWorm) {
    Prepare(worm_, 0);
    TieSwingRecorder(p_);
    Hang(5.0f, 0.5f);
    // Less than one sideways step of 0.2, so the pull has to stop at the line and not swing past
    // it to 0.1.
    frame_.mat.pos.z = -0.1f;
    worm_.TimeStep(kWormDt);
    ASSERT_EQ(p_.wormLink, -1);
    EXPECT_FLOAT_EQ(p_.originalWormHeight, 1.5f);
    // The first step after the catch pulls sideways only and the rise starts with the second. x
    // goes 0.5, 0.3, 0.1 and then stops at 0, where a full step would give -0.1.
    const struct {
        float x, y, z;
    } path[] = {{0.3f, 25.0f, 0.0f}, {0.1f, 25.4875f, 0.0f}, {0.0f, 25.975f, 0.0f}};
    for (const auto& at : path) {
        worm_.TimeStep(kWormDt);
        EXPECT_NEAR(frame_.mat.pos.x, at.x, 1e-5f);
        EXPECT_NEAR(frame_.mat.pos.y, at.y, 1e-4f);
        EXPECT_NEAR(frame_.mat.pos.z, at.z, 1e-5f);
    }
    TakeEvents();
    int steps = 0;
    // From 25.975 the feet need to reach 28.2 for the head to be at 30, which takes five steps of
    // 0.4875. The limit of 50 merely keeps a worm that never bites from hanging the test.
    while (p_.wormLink == -1 && steps < 50) {
        worm_.TimeStep(kWormDt);
        ++steps;
    }
    EXPECT_EQ(p_.wormLink, -2) << "bitten";
    EXPECT_GE(frame_.mat.pos.y + 1.8f, kWormTop) << "his head at the worm";
    EXPECT_LT(frame_.mat.pos.y + 1.8f - 0.4875f, kWormTop) << "bitten on the step his head got there";
    EXPECT_FLOAT_EQ(zVYRNPlayer::playerHP, kFullHealth - 1.0f);
    EXPECT_EQ(p_.lastDamageType, eHitSourceCAVE_WORM);
    EXPECT_EQ(worm_.currentStatus, CAVEWORM_Recovering);
    EXPECT_GE(worm_.CooldownTimeLeft, 15.0f);
    EXPECT_LE(worm_.CooldownTimeLeft, 17.0f);
    EXPECT_TRUE(Has(TakeEvents(), "0xC4B59991"));
}

TEST_F(zCaveWormTest, OneStruggleFreesWithoutABiteAndTheFreedPlayerIsNotCaughtUntilHisDelayRunsOut) {
    Prepare(worm_, 0);
    worm_.HandleEvent(&p_, zCaveWorm::kEventStruggle, nullptr);
    EXPECT_EQ(worm_.Strength, 1) << "a struggle outside a lick changes nothing";
    Hang(5.0f);
    worm_.TimeStep(kWormDt);
    ASSERT_EQ(p_.wormLink, -1);
    // The struggle takes the worm's one point of strength at once, but the player comes free on
    // the following step.
    worm_.HandleEvent(&p_, zCaveWorm::kEventStruggle, nullptr);
    EXPECT_EQ(worm_.Strength, 0);
    worm_.TimeStep(kWormDt);
    EXPECT_EQ(p_.wormLink, 0);
    EXPECT_FLOAT_EQ(zVYRNPlayer::playerHP, kFullHealth);
    EXPECT_EQ(worm_.currentStatus, CAVEWORM_Recovering);

    // The held action lets go of the worm; the worm rests and is ready again.
    p_.holdingWorm = nullptr;
    // Shorter than one step, so the next TimeStep ends the rest.
    worm_.CooldownTimeLeft = 0.05f;
    worm_.TimeStep(kWormDt);
    EXPECT_EQ(worm_.currentStatus, CAVEWORM_Ready);
    EXPECT_EQ(worm_.Strength, 1);
    Hang(5.0f);
    // Still the 6.5 - 5 of the catch: the step the worm spent recovering did not count it down.
    EXPECT_FLOAT_EQ(p_.originalWormHeight, 1.5f);
    worm_.CooldownTimeLeft = 100.0f;
    // The delay falls from 1.5 to 0.5 and runs out during the second step, so the third is the
    // first that catches.
    worm_.TimeStep(1.0f);
    worm_.TimeStep(1.0f);
    EXPECT_EQ(p_.wormLink, 0) << "1.5 s of delay";
    worm_.TimeStep(1.0f);
    EXPECT_EQ(p_.wormLink, -1);
}

TEST_F(zCaveWormTest, ALickAtNothingLastsTheTonguesLengthOverItsSpeedAndIsFollowedByTheRest) {
    Prepare(worm_, 0);
    worm_.HandleEvent(nullptr, zCaveWorm::kEventLick, nullptr);
    EXPECT_EQ(worm_.currentStatus, CAVEWORM_Licking);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"0x5985CDCA"});
    // Thirteen steps make 1.3 s, just short of the lick's 1.33 s; the fourteenth goes past it.
    for (int i = 0; i < 13; ++i) worm_.TimeStep(kWormDt);
    EXPECT_EQ(worm_.currentStatus, CAVEWORM_Licking) << "1.3 s of 6.5 / 4.875 = 1.33";
    worm_.TimeStep(kWormDt);
    EXPECT_EQ(worm_.currentStatus, CAVEWORM_Recovering);
    EXPECT_GE(worm_.CooldownTimeLeft, 15.0f);
    EXPECT_LE(worm_.CooldownTimeLeft, 17.0f);
}

TEST_F(zCaveWormTest, APlayerUnderTheWormMakesItWarnOncePerApproach) {
    Prepare(worm_, 0);
    // 1.4 sideways lies inside the warning zone but outside the tongue's column of 0.8, so the
    // worm warns without catching.
    Hang(5.0f, 1.4f);
    worm_.TimeStep(kWormDt);
    EXPECT_TRUE(worm_.warn);
    EXPECT_EQ(p_.wormLink, 0) << "outside the column";
    worm_.warn = false; // the animation takes the warning
    worm_.TimeStep(kWormDt);
    EXPECT_FALSE(worm_.warn) << "still under it";
    // Leaving the zone clears inWarnRad, which lets the next approach warn again.
    Hang(5.0f, 3.0f);
    worm_.TimeStep(kWormDt);
    EXPECT_FALSE(worm_.inWarnRad);
    Hang(7.9f, 1.4f); // 1.5 below the full tongue, less a little
    worm_.TimeStep(kWormDt);
    EXPECT_TRUE(worm_.warn);
}

TEST_F(zCaveWormTest, AResetOrADisableLetsTheHeldPlayerGoWithoutABite) {
    for (bool disable : {false, true}) {
        SCOPED_TRACE(disable ? "disable" : "reset");
        zCaveWorm worm;
        Prepare(worm, 1);
        // The loop shares one player, and what the first pass left in him could hold off the
        // second catch.
        Free();
        Hang(5.0f);
        worm.TimeStep(kWormDt);
        ASSERT_EQ(p_.wormLink, -1);
        if (disable) worm.HandleEvent(nullptr, zCaveWorm::kEventDisable, nullptr);
        else worm.Reset();
        // 0 and not -2: he is let go rather than bitten, and his health stays full.
        EXPECT_EQ(p_.wormLink, 0);
        EXPECT_FLOAT_EQ(zVYRNPlayer::playerHP, kFullHealth);
        EXPECT_EQ(worm.currentStatus, disable ? CAVEWORM_Disabled : CAVEWORM_Ready);
    }
}

TEST_F(zCaveWormTest, WithTwoWormsEachDrawsInOnlyThePlayersItHolds) {
    Prepare(worm_, 0);
    zCaveWorm other;
    // Both worms come from the same record and hang at the same spot, so the player is in the
    // column of both and holdingWorm alone tells whose he is.
    Prepare(other, 0);
    Hang(5.0f, 0.5f);
    worm_.TimeStep(kWormDt);
    ASSERT_EQ(p_.holdingWorm, &worm_);
    other.HandleEvent(nullptr, zCaveWorm::kEventLick, nullptr);
    other.TimeStep(kWormDt);
    // A pull by the second worm would have moved him to x 0.3.
    EXPECT_FLOAT_EQ(frame_.mat.pos.x, 0.5f);
    EXPECT_FLOAT_EQ(frame_.mat.pos.y, kWormTop - 5.0f);
    EXPECT_EQ(p_.wormLink, -1);
}

TEST_F(zCaveWormTest, ACheatingPlayerIsNeverCaughtAndIsSetFree) {
    Prepare(worm_, 0);
    p_.cheatMode = true;
    // Starts out bitten and with a delay of 3 s, so the zeros below show that the worm's step
    // clears both. He hangs in the middle of the column, where another player would be caught.
    p_.wormLink = -2;
    p_.originalWormHeight = 3.0f;
    Hang(5.0f);
    worm_.TimeStep(kWormDt);
    EXPECT_EQ(p_.wormLink, 0);
    EXPECT_FLOAT_EQ(p_.originalWormHeight, 0.0f);
    EXPECT_EQ(worm_.currentStatus, CAVEWORM_Ready);
    p_.cheatMode = false;
}

// The old man's hearing aid within 5 sideways makes a ready worm lick at nothing; he is not caught.
class zCaveWormHearingAidTest : public PlayerRigTest<zOsricPlayer> {
protected:
    void SetUp() override {
        PlayerRigTest::SetUp();
        p_.eName = PLAYER_OSRIC;
        // The worm looks for players in the global list, so the rig's player is entered there by
        // hand.
        globals.players.playerArray[0] = &p_;
        globals.players.numPlayers = 1;
        zCaveWorm::CreateAnimTable(kWormSet);
        record_.base.id = kWormUid;
        record_.base.baseType = 127;
        record_.base.baseFlags = 1;
        record_.Alive = 1;
        record_.wormPosition = {0.0f, kWormTop, 0.0f};
        record_.Scale = {1.0f, 1.0f, 1.0f};
        record_.AnimationSetID = kWormSet;
    }
    void TearDown() override {
        zCaveWorm::RemoveAnimTable(kWormSet);
        PlayerRigTest::TearDown();
    }
    Zozu::zCaveWormAsset record_{};
};

TEST_F(zCaveWormHearingAidTest, TheHearingAidWithinFiveSidewaysMakesTheWormLick) {
    // The limit of 5 is itself outside. The last case is well within it but has the aid switched
    // off, so nearness alone does not set off a lick.
    const struct {
        float side;
        bool on, licks;
    } cases[] = {{4.9f, true, true}, {5.0f, true, false}, {1.0f, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        zCaveWorm worm;
        worm.Init(&record_);
        worm.Setup();
        worm.unusable = false;
        worm.Reset();
        worm.CooldownTimeLeft = 100.0f;
        p_.hearingAidOn = c.on;
        // At height 0 he is 30 below the worm, far beyond the short tongue, so the depth does not
        // matter to the hearing aid and he cannot be caught.
        frame_.mat.pos = {c.side, 0.0f, 0.0f};
        worm.TimeStep(kWormDt);
        EXPECT_EQ(worm.currentStatus == CAVEWORM_Licking, c.licks);
        EXPECT_EQ(p_.wormLink, 0);
    }
    p_.hearingAidOn = false;
}

TEST_F(zCaveWormHearingAidTest, ABalloonAnimalInTheTonguesColumnMakesTheWormLickAndPops) {
    zVyrnFloatingObjectGenerator generator;
    p_.generator = &generator;
    zVyrnFloatingObject& balloon = generator.pool[0];
    balloon.isActive = true;
    balloon.balloonAnimal = true;
    balloon.popTimer = 5.0f;
    record_.wormPosition = {0.0f, 3.0f, 0.0f}; // the balloon, at the origin, 3 under it
    zCaveWorm worm;
    worm.Init(&record_);
    worm.Setup();
    worm.unusable = false;
    worm.Reset();
    worm.CooldownTimeLeft = 100.0f;
    // Ten sideways is out of the column and the hearing aid's range, which leaves the balloon as
    // the cause of the lick.
    frame_.mat.pos = {10.0f, 0.0f, 0.0f};
    worm.TimeStep(kWormDt);
    EXPECT_EQ(worm.currentStatus, CAVEWORM_Licking);
    // The worm pops the balloon by running its timer down from 5 to 0 at once.
    EXPECT_FLOAT_EQ(balloon.popTimer, 0.0f);
    balloon.isActive = false;
    // The generator is local to this test while the player belongs to the fixture, so the pointer
    // is cleared before the generator goes.
    p_.generator = nullptr;
}

} // namespace
