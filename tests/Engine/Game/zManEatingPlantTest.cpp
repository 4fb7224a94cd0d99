// The man-eating plant against one player: staying off without its table or head bone, the warning
// and the two-second bite delay, the bite spheres, the frozen timers while the controls are off, the
// struggle and the five-second hold, who is never caught, the reset that lets go, and the closed
// start. Its animation is stood in for by calling the table's conditions as the table would.
#include "Engine/Game/zCaveWorm.h"
#include "Engine/Game/zManEatingPlant.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zVyrnFloatingObjectGenerator.h"
#include "Engine/Schema/HazardRecords.h"
#include "PlantWormTestSupport.h"

namespace {

// Messages print this id with all sixteen digits, as 0x00000002000A0001, and the first test
// searches for it in that form.
constexpr uint64_t kPlantUid = 0x00000002000A0001ull;
constexpr uint64_t kPlantSet = 0x7A11;
// No table is ever made for this set, so a plant naming it finds none at Setup().
constexpr uint64_t kPlantNoSet = 0x7A12;
// A quarter is exact in binary, so eight steps add up to exactly 2.0 and the delay can be compared
// without drift.
constexpr float kPlantDt = 0.25f;
const xVec3 kPlantAt{10.0f, 2.0f, 0.0f};
const xVec3 kPlantCentre{10.0f, 1.7f, 0.0f}; // 0.3 below the plant

class zManEatingPlantTest : public PlantWormTest {
protected:
    void SetUp() override {
        PlantWormTest::SetUp();
        // The table has to be there before a plant's Setup(): a plant that finds none for its set
        // is disabled.
        ASSERT_NE(zManEatingPlant::CreateAnimTable(kPlantSet), nullptr);
        record_ = {};
        record_.base.id = kPlantUid;
        record_.base.baseType = 125;
        record_.base.baseFlags = 1;
        record_.Alive = 1;
        record_.plantPosition = {kPlantAt.x, kPlantAt.y, kPlantAt.z};
        record_.Scale = {1.0f, 1.0f, 1.0f};
        record_.AnimationSetID = kPlantSet;
    }
    void TearDown() override {
        zManEatingPlant::RemoveAnimTable(kPlantSet);
        PlantWormTest::TearDown();
    }
    /// Made and prepared as if its model had its head bone; open and rested unless `prone`.
    void Prepare(bool prone = false) {
        // The closed start is chosen in the record, so it is written before Init() is handed that
        // record.
        record_.Prone = prone ? 1 : 0;
        plant_.Init(&record_);
        TieSwingRecorder(plant_);
        plant_.Setup();
        // Setup() finds no head bone here and marks the plant unusable. Clearing the mark by hand
        // has to come before Reset(), because a reset of an unusable plant leaves it disabled.
        plant_.unusable = false;
        plant_.Reset();
        // Reset() closes the plant even when its record does not ask for it, so an open plant
        // needs its status set afterwards.
        if (!prone) plant_.SetStatus(PLANT_Ready);
        // Drops what the preparation itself sent, so that a test reads only the events of its own
        // steps.
        TakeEvents();
    }
    void Step(float dt = kPlantDt) { plant_.TimeStep(dt); }
    /// The player at the centre, bitten at once.
    void Caught() {
        // With no delay left and the warning already given, the next step bites, where a fresh
        // plant would first warn and then wait two seconds.
        plant_.waitToBite = 0.0f;
        plant_.inWarnRad = true; // warned long ago
        Stand(kPlantCentre);
        Step();
        // A plantLink of -1 is a held player and 0 a free one. A failed ASSERT here leaves only
        // this helper, not the test that called it.
        ASSERT_EQ(p_.plantLink, -1);
    }
    // A condition reaches the plant through its attach member, passed as the interface part. It
    // answers 1 when the transition may be taken, and it may change the plant's status as it does:
    // anEatCheck turns Snapping into Chewing.
    uint32_t Condition(xAnimTransitionCB check) { return check(nullptr, nullptr, static_cast<xEffectAttachIntf*>(&plant_.attach)); }

    Zozu::zManEatingPlantAsset record_{};
    zManEatingPlant plant_;
};

TEST_F(zManEatingPlantTest, APlantWithoutItsTableOrHeadBoneStaysOffWithAMessage) {
    record_.AnimationSetID = kPlantNoSet;
    plant_.Init(&record_);
    plant_.Setup();
    EXPECT_EQ(plant_.currentStatus, PLANT_Disabled);
    EXPECT_NE(Captured().find("man-eating plant 0x00000002000A0001: its animation set 0x0000000000007A12 made no table; it stays off"),
              std::string::npos)
        << Captured();
    // The delay is taken away and the player put at the centre, so a working plant would bite in
    // the steps below; only being disabled prevents it.
    plant_.waitToBite = 0.0f;
    Stand(kPlantCentre);
    for (int i = 0; i < 4; ++i) Step();
    EXPECT_EQ(p_.plantLink, 0);
    EXPECT_EQ(p_.holdingPlant, nullptr);

    // Empties the log so that the next search sees only what the second plant wrote.
    ClearCaptured();
    record_.AnimationSetID = kPlantSet;
    // This plant has its table but no model. It does not go through Prepare(), which would clear
    // the very mark under test.
    zManEatingPlant modelless;
    modelless.Init(&record_);
    modelless.Setup();
    EXPECT_EQ(modelless.currentStatus, PLANT_Disabled);
    EXPECT_NE(Captured().find("has no head bone 4; it stays off"), std::string::npos) << Captured();
    modelless.Reset();
    EXPECT_EQ(modelless.currentStatus, PLANT_Disabled) << "a reset does not bring a plant that cannot play back";
}

TEST_F(zManEatingPlantTest, APlayerWithinThreeIsWarnedAtOnceAndBittenNoEarlierThanTwoSecondsLater) {
    Prepare();
    // Level with the centre and 2.9 away: inside the warning radius of 3 and well outside the
    // spheres that bite.
    Stand({10.0f, 1.7f, 2.9f});
    Step();
    EXPECT_EQ(plant_.currentStatus, PLANT_Warning);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"0x2212365E", "0xAD319542"})) << "a warning, the first since preparation";
    EXPECT_EQ(p_.plantLink, 0) << "outside the bite zone";

    // The warning has been given and the delay of 2.0 now runs: eight steps of 0.25 bring it to
    // zero and the eighth bites. The limit of 5 seconds ends the loop if no bite comes, and the
    // comparison after it then fails.
    Stand(kPlantCentre);
    float sinceWarning = 0.0f;
    while (p_.plantLink == 0 && sinceWarning < 5.0f) {
        Step();
        sinceWarning += kPlantDt;
    }
    EXPECT_FLOAT_EQ(sinceWarning, 2.0f);
    EXPECT_EQ(p_.holdingPlant, &plant_);
    EXPECT_EQ(plant_.currentStatus, PLANT_Snapping);
    // The hold is still whole after the step that bit, so the five seconds are counted from the
    // next step on.
    EXPECT_FLOAT_EQ(plant_.CaptureTimeLeft, 5.0f);
    EXPECT_FLOAT_EQ(zVYRNPlayer::playerHP, kFullHealth - 1.0f) << "the bite hurts 1";
    EXPECT_EQ(p_.lastDamageType, eHitSourcePLANT);
    // The held player is moved to the plant's own position, at height 2.0, and not to its centre
    // at 1.7.
    EXPECT_FLOAT_EQ(frame_.mat.pos.x, kPlantAt.x);
    EXPECT_FLOAT_EQ(frame_.mat.pos.y, kPlantAt.y);
    // Bit 8 is cleared for as long as the plant holds the player and set again on release.
    EXPECT_EQ(p_.zPlayerFlags & 8u, 0u) << "off the floor";
    EXPECT_TRUE(Has(TakeEvents(), "0x943BB0F6"));
}

TEST_F(zManEatingPlantTest, ThePlayerIsBittenOnlyWithinTheCoreOrALeafSphere) {
    Prepare();
    // The centre is at height 1.7 and the core reaches 0.8, so 2.49 is inside and 2.51 outside.
    // The outer leaf is centred at z -1.5 with radius 0.7 / 1.2 = 0.583: z -2.05 is 0.55 from it
    // and inside, z -2.1 is 0.6 and outside. The inner leaf point, 0.65 from z -1, lies in the
    // outer leaf as well.
    const struct {
        const char* what;
        xVec3 at;
        bool inLeaf;
        bool bitten;
    } cases[] = {
        {"0.79 above the centre", {10.0f, 2.49f, 0.0f}, false, true},
        {"0.81 above the centre, clear of the leaves", {10.0f, 2.51f, 0.0f}, false, false},
        {"inside an inner leaf (1 along -at, radius 0.7)", {10.0f, 1.7f, -1.65f}, true, true},
        {"inside an outer leaf (1.5 along -at, radius 0.7 / 1.2)", {10.0f, 1.7f, -2.05f}, true, true},
        {"just outside that outer leaf", {10.0f, 1.7f, -2.1f}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // inSpheres() answers for the leaves alone: the first point is bitten although it gives
        // false, because the core is tested apart from them.
        EXPECT_EQ(plant_.inSpheres(c.at), c.inLeaf);
        // The case before may have left the player held, so the plant is reset first and the
        // player's two fields are cleared below. The delay and the warning mark are set after
        // Reset() and SetStatus(), so neither can put them back.
        plant_.Reset();
        plant_.SetStatus(PLANT_Ready);
        plant_.waitToBite = 0.0f;
        plant_.inWarnRad = true;
        p_.plantLink = 0;
        p_.holdingPlant = nullptr;
        Stand(c.at);
        Step();
        EXPECT_EQ(p_.plantLink == -1, c.bitten);
    }
}

TEST_F(zManEatingPlantTest, TheBiteDelayStandsStillWhileTheControlsAreOff) {
    Prepare();
    p_.controlOff = 1;
    Stand(kPlantCentre);
    // Twenty steps are five seconds, more than twice the delay, and yet the full 2.0 must still be
    // left.
    for (int i = 0; i < 20; ++i) Step();
    EXPECT_EQ(p_.plantLink, 0);
    EXPECT_FLOAT_EQ(plant_.waitToBite, 2.0f);
    p_.controlOff = 0;
    // Nine steps are 2.25 s, one step more than the eight that the delay takes.
    for (int i = 0; i < 9; ++i) Step();
    EXPECT_EQ(p_.plantLink, -1);
}

TEST_F(zManEatingPlantTest, OneStruggleFreesTheHeldPlayerAndOtherwiseThePlantLetsGoAfterFiveSeconds) {
    Prepare();
    Caught();
    // The struggle counts only while the plant chews. Sent during the snap it is dropped and
    // Strength keeps its 1.
    plant_.HandleEvent(&p_, zManEatingPlant::kEventStruggle, nullptr);
    EXPECT_EQ(plant_.currentStatus, PLANT_Snapping) << "a struggle before the chewing changes nothing";
    EXPECT_EQ(plant_.Strength, 1);
    // Stands for the end of the snap animation: the condition passes and moves the plant on to
    // Chewing, where struggles count.
    EXPECT_EQ(Condition(zManEatingPlant::anEatCheck), 1u);
    EXPECT_EQ(plant_.currentStatus, PLANT_Chewing);
    // The same event now takes the plant to Hurting and notes who struck it.
    plant_.HandleEvent(&p_, zManEatingPlant::kEventStruggle, nullptr);
    EXPECT_EQ(plant_.currentStatus, PLANT_Hurting);
    EXPECT_EQ(plant_.lastPlayerToHitUs, &p_);
    // While it is hurt the condition passes too; the player is let go in the time step that
    // follows.
    EXPECT_EQ(Condition(zManEatingPlant::anEatCheck), 1u);
    // The release below is compared with a whole list, so earlier events must be gone.
    TakeEvents();
    Step(0.1f);
    EXPECT_EQ(plant_.currentStatus, PLANT_Releasing);
    EXPECT_EQ(p_.plantLink, 0);
    EXPECT_NE(p_.zPlayerFlags & 8u, 0u);
    EXPECT_FLOAT_EQ(plant_.CooldownTimeLeft, 4.0f);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"0x3879D7C5"});
    // The rest lasts 4 s: three steps of one second leave 1, and the fourth ends it and opens the
    // plant.
    for (int i = 0; i < 3; ++i) Step(1.0f);
    EXPECT_EQ(plant_.currentStatus, PLANT_Releasing) << "resting";
    Step(1.0f);
    EXPECT_EQ(plant_.currentStatus, PLANT_Ready);
    EXPECT_EQ(plant_.Strength, 1);

    // The second catch starts from a player with no plant noted, whatever the first release left
    // there.
    p_.holdingPlant = nullptr;
    Caught();
    // Chewing again, but with no struggle this time, so only the hold's own clock can free the
    // player: 5 - 4 leaves 1 s, and the fifth step uses it up.
    EXPECT_EQ(Condition(zManEatingPlant::anEatCheck), 1u);
    for (int i = 0; i < 4; ++i) Step(1.0f);
    EXPECT_EQ(p_.plantLink, -1) << "held for 4 s";
    Step(1.0f);
    EXPECT_EQ(p_.plantLink, 0) << "let go after 5 s";
    EXPECT_EQ(plant_.currentStatus, PLANT_Releasing);
}

TEST_F(zManEatingPlantTest, TheBirdAndAPlayerHeldElsewhereAreNeverCaughtACheatIsSetFree) {
    Prepare();
    // The delay is taken away so that it cannot be what spares the bird; the kind of player, read
    // from eName, has to do that.
    plant_.waitToBite = 0.0f;
    Stand(kPlantCentre);
    p_.eName = PLAYER_QUIB;
    Step();
    EXPECT_EQ(p_.plantLink, 0) << "the bird";
    p_.eName = PLAYER_BOSK;
    zCaveWorm otherHazard;
    // Being held by another hazard is told from this pointer, so a bare worm is enough.
    p_.holdingWorm = &otherHazard;
    Step();
    EXPECT_EQ(p_.plantLink, 0) << "held by a worm";
    p_.holdingWorm = nullptr;
    p_.cheatMode = true;
    // Marks the player as held without a bite. With cheat mode on, the next step must undo the
    // hold and forget the plant.
    p_.plantLink = -1;
    Step();
    EXPECT_EQ(p_.plantLink, 0) << "cheat mode frees";
    EXPECT_EQ(p_.holdingPlant, nullptr);
    p_.cheatMode = false;
}

TEST_F(zManEatingPlantTest, AResetLetsTheHeldPlayerGoAndClosesThePlant) {
    Prepare();
    Caught();
    // The reset itself lets go: no time step runs between it and the checks, and the floor bit
    // must already be back.
    plant_.Reset();
    EXPECT_EQ(p_.plantLink, 0);
    EXPECT_NE(p_.zPlayerFlags & 8u, 0u);
    EXPECT_EQ(plant_.currentStatus, PLANT_Prone);
    EXPECT_EQ(plant_.Strength, 1);
}

TEST_F(zManEatingPlantTest, ASwallowedNPCIsKeptThroughReleaseAndDeactivationUntilAReset) {
    Prepare();
    zCaveWorm stand; // any object will do: the plant never looks into what it keeps
    plant_.npcBeingEaten = reinterpret_cast<zNPCBase*>(&stand);
    plant_.SetStatus(PLANT_Chewing);
    // A release asked for from outside is refused while there is something in the mouth, and the
    // animation's own release condition refuses it too.
    plant_.HandleEvent(nullptr, zManEatingPlant::kEventRelease, nullptr);
    EXPECT_EQ(plant_.currentStatus, PLANT_Chewing);
    EXPECT_EQ(Condition(zManEatingPlant::anReleaseCheck), 0u);
    // Switching the plant off changes its status but not what it keeps; only the reset below
    // empties it.
    plant_.HandleEvent(nullptr, zManEatingPlant::kEventDeactivate, nullptr);
    EXPECT_EQ(plant_.currentStatus, PLANT_Disabled);
    EXPECT_NE(plant_.npcBeingEaten, nullptr);
    plant_.Reset();
    EXPECT_EQ(plant_.npcBeingEaten, nullptr);
    EXPECT_EQ(plant_.currentStatus, PLANT_Prone);
}

TEST_F(zManEatingPlantTest, AClosedPlantOpensOnAWarningOrByItselfOnceItsRestIsOver) {
    Prepare(true);
    EXPECT_EQ(plant_.currentStatus, PLANT_Prone);
    // With the rest over, only the record's wish to stay closed can hold the plant back.
    plant_.CooldownTimeLeft = 0.0f;
    EXPECT_EQ(Condition(zManEatingPlant::anProneOutCheck), 0u) << "kept closed by its record";
    // 2.5 from the centre, so inside the warning radius. A closed plant cannot warn yet: the step
    // only sets waitForProne, and the opening condition then moves it to Warning and drops
    // keepProne.
    Stand({10.0f, 1.7f, 2.5f});
    Step();
    EXPECT_EQ(plant_.currentStatus, PLANT_Prone) << "warned, it opens first";
    EXPECT_TRUE(plant_.waitForProne);
    EXPECT_EQ(Condition(zManEatingPlant::anProneOutCheck), 1u);
    EXPECT_EQ(plant_.currentStatus, PLANT_Warning);
    EXPECT_FALSE(plant_.keepProne);
    // The end of the warning clears waitForProne, so the request to open is used up once.
    EXPECT_EQ(Condition(zManEatingPlant::anWarnEndCheck), 1u);
    EXPECT_FALSE(plant_.waitForProne);

    // A plant whose record does not keep it closed still starts closed after Reset(), and opens
    // without anyone near once its rest is over. The rest is set by hand, 0.5 and then 0, because
    // no time step runs here.
    zManEatingPlant open;
    record_.Prone = 0;
    open.Init(&record_);
    open.Setup();
    open.unusable = false;
    open.Reset();
    open.CooldownTimeLeft = 0.5f;
    EXPECT_EQ(zManEatingPlant::anProneOutCheck(nullptr, nullptr, static_cast<xEffectAttachIntf*>(&open.attach)), 0u) << "still resting";
    open.CooldownTimeLeft = 0.0f;
    EXPECT_EQ(zManEatingPlant::anProneOutCheck(nullptr, nullptr, static_cast<xEffectAttachIntf*>(&open.attach)), 1u);
    EXPECT_EQ(open.currentStatus, PLANT_Warning);
}

// The old man's balloon animal near a plant: an open plant snaps at it, a closed one only opens; the
// balloon pops at its next update either way, and the old man, who threw it, is not caught.
class zManEatingPlantBalloonTest : public PlayerRigTest<zOsricPlayer> {
protected:
    void SetUp() override {
        PlayerRigTest::SetUp();
        p_.eName = PLAYER_OSRIC;
        // TimeStep() is given no player, so the one under test has to be listed in the globals.
        globals.players.playerArray[0] = &p_;
        globals.players.numPlayers = 1;
        p_.generator = &generator_;
        zManEatingPlant::CreateAnimTable(kPlantSet);
        record_.base.id = kPlantUid;
        record_.base.baseType = 125;
        record_.base.baseFlags = 1;
        record_.Alive = 1;
        record_.plantPosition = {0.0f, 2.0f, 0.0f}; // its centre 1.7 above the balloon at the origin
        record_.Scale = {1.0f, 1.0f, 1.0f};
        record_.AnimationSetID = kPlantSet;
    }
    void TearDown() override {
        // The pool belongs to this fixture and the player outlives it, so the balloons are put out
        // and the player's pointer cleared before the base class tears down.
        for (zVyrnFloatingObject& o : generator_.pool) o.isActive = false;
        p_.generator = nullptr;
        zManEatingPlant::RemoveAnimTable(kPlantSet);
        PlayerRigTest::TearDown();
    }
    zVyrnFloatingObjectGenerator generator_;
    Zozu::zManEatingPlantAsset record_{};
};

TEST_F(zManEatingPlantBalloonTest, AnOpenPlantSnapsAtABalloonAnimalAClosedOneOnlyOpens) {
    for (bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed" : "open");
        // Any slot but the first will do: it shows that the plant looks through the pool.
        zVyrnFloatingObject& balloon = generator_.pool[3];
        balloon.isActive = true;
        balloon.balloonAnimal = true;
        // A step of 0.1 alone would leave 4.9, so a timer at zero is the plant's doing.
        balloon.popTimer = 5.0f;
        zManEatingPlant plant;
        plant.Init(&record_);
        plant.Setup();
        plant.unusable = false;
        plant.Reset();
        plant.CooldownTimeLeft = 0.0f;
        if (!closed) plant.SetStatus(PLANT_Ready);
        plant.TimeStep(0.1f);
        EXPECT_FLOAT_EQ(balloon.popTimer, 0.0f);
        // The plant rests at -1 in both cases. Only the open one starts a five-second hold; the
        // closed one asks to be opened and leaves the hold at zero.
        EXPECT_FLOAT_EQ(plant.CooldownTimeLeft, -1.0f);
        EXPECT_EQ(plant.currentStatus, closed ? PLANT_Prone : PLANT_Snapping);
        EXPECT_EQ(plant.waitForProne, closed);
        EXPECT_FLOAT_EQ(plant.CaptureTimeLeft, closed ? 0.0f : 5.0f);
        EXPECT_EQ(p_.plantLink, 0);
    }
}

} // namespace
