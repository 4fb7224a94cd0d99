// Cranks made from their records through the loading road: who grabs them and where, the events of
// grabbing, letting go, the full height and unwinding, the frame's raising, tilting and falling back
// with its thud and rumble, the icons, the events the crank answers and its queries.
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xRumbleManager.h"
#include "tests/Engine/Game/PlayerRumbleCount.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zCrank.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zNeoDrivenLink.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zPlayerAIActionDevices.h"
#include "Engine/Game/zPlayerAIActionWriteInteractionData.h"
#include "Engine/Schema/PlayerAILeafRecords.h"
#include "Engine/Game/zVYRNContextAction.h"
#include "Engine/Game/zVYRNPlayerAction.h"
#include "Platform/Host/Harness.h"
#include "SceneObjectTestSupport.h"
#include "zCommonPlayerTestSupport.h"

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Further cranks of a test take the ids after kCrank, so nothing else may be placed behind it. The
// counter serves as an object that is in the scene but is no entity.
constexpr uint64_t kMarkerA = 0x9301, kMarkerB = 0x9302, kCounter = 0x9305, kCrank = 0x9310;
constexpr float kHeight = 2.0f;
constexpr float kCrankSpeed = 4.0f;
// A released platform sinks at five times this speed, 0.5 units a second or 0.05 in a frame of
// kDt. Before the first grab it is seven times faster still.
constexpr float kUncrankSpeed = 0.1f;
constexpr float kDt = 0.1f;

/// What the record says beyond its boxes, markers and handles.
struct CrankShape {
    // On a dual crank two players can hold, one at each handle, and the platform tilts when they
    // turn at different speeds.
    bool dual = false;
    bool osric = true, jory = false, bosk = false;
    bool noTilt = false;
    // True makes the first travel go up, with `direction` 1; false makes it go down, with -1 and
    // negative heights.
    bool direction = true;
    // Handle A's box: 2 on each side around (0, 1, 10), or of no height.
    const char* boxA = "f32 2 0 0 0  0 2 0 1  0 0 2 10";
    // Kept as text, like the box, so that a test can write "inf" into the record.
    const char* height = "2";
};

// The record after its 16-byte head, up to its links.
std::string CrankFields(const CrankShape& s) {
    std::ostringstream d;
    auto b = [](bool v) { return v ? "1" : "0"; };
    // The order of this text is the record's layout, so a value cannot move without its padding.
    // Box B is fixed at the same size as box A around (4, 1, 10); it spans x from 3 to 5 and
    // cannot overlap A, which ends at 1.
    d << "f32 0 0 0\n  pad 4\n  " << s.boxA << "\n  f32 2 0 0 4  0 2 0 1  0 0 2 10\n  u8 0\n  pad 3\n  u32 0 0\n  u8 0 0 " << b(s.noTilt)
      << " 0 0 " << b(s.dual) << " " << b(s.osric) << " " << b(s.jory) << " " << b(s.bosk) << " 1 " << b(s.direction) << " 0\n  f32 "
      << kCrankSpeed << " " << kUncrankSpeed << " 0 " << s.height << "\n  u64 " << kMarkerA << " " << kMarkerB
      << "\n  u8 0 0 0\n  pad 5\n  u64 0 0 0\n  f32 0 1 10 0 0 0\n  pad 64\n  f32 4 1 10 0 0 0\n  pad 8\n  pad 64\n  f32 2 0 10 0 0 0\n  pad 8\n  pad 64\n  f32 1 1 1";
    return d.str();
}

TestRecord CrankRecord(uint64_t id, const CrankShape& shape) { return {id, "Crank", 1, CrankFields(shape), "pad 12", {}, ""}; }

// Joins the player rig, with its player, frame, buttons and animation state, to a scene loaded
// from records, so that a crank and a player can act on each other without a whole game running.
class zCrankTest : public PlayerRigTest<zOsricPlayer, SceneObjectTest> {
protected:
    using Rig = PlayerRigTest<zOsricPlayer, SceneObjectTest>;
    void SetUp() override {
        Rig::SetUp();
        zPlayerActionManager& m = p_.actionManager;
        m.Init(0x45);
        FillWithIdOnlyActions(m, &p_, 0x45, placeholders_);
        m.contextManager.SceneSetup();
        p_.eName = PLAYER_OSRIC;
        p_.SetupRumbles();
        // The rumble manager is one shared object; resetting it keeps rumbles of an earlier test
        // out of this one.
        xRumble::Manager::Get()->Reset();
    }
    void TearDown() override {
        // The hold is dropped before the scene goes, as the pointer may name a crank of that
        // scene.
        p_.crankHold = nullptr;
        p_.actionManager.contextManager.SceneExit();
        Rig::TearDown();
    }
    /// The scene with the crank of `shape`, set up, and more cranks from `id` + 1 on.
    zCrank* Load(const CrankShape& shape = {}, const std::vector<CrankShape>& more = {}) {
        // Marker A stands at (0, 0, 9) and marker B at (4, 0, 9), one unit in front of the centre
        // of their boxes. With no rotation they face along +z.
        std::vector<TestRecord> records = {{kMarkerA, "Direction", 1, "f32 0 0 9 0 0 0", "", {}, ""},
                                           {kMarkerB, "Direction", 1, "f32 4 0 9 0 0 0", "", {}, ""},
                                           {kCounter, "Counter", 1, "s16 0\n  pad 2", "pad 4", {}, ""},
                                           CrankRecord(kCrank, shape)};
        for (size_t i = 0; i < more.size(); ++i) records.push_back(CrankRecord(kCrank + 1 + i, more[i]));
        // A failed load returns null, which is why the tests assert on the result before they use
        // it.
        if (!LoadRecords(records)) return nullptr;
        Find<zDirection>(kMarkerA)->Setup();
        Find<zDirection>(kMarkerB)->Setup();
        // The markers are set up before the cranks that name them. The loop covers the first crank
        // and `more`, and skips an id for which the loader made no crank.
        for (size_t i = 0; i <= more.size(); ++i)
            if (auto* crank = Find<zCrank>(kCrank + i)) crank->Setup();
        return Find<zCrank>(kCrank);
    }
    /// The player stands at `at`, in action `action`, pressing the activity button or not, while
    /// the crank checks for its activity.
    void Collect(zCrank* crank, const xVec3& at, bool pressed = true, uint32_t action = 0) {
        // Plays one round of the context system for this crank alone. Its check has to fall
        // between CollectionBegin and CollectionEnd; after the end a successful grab has already
        // taken place, so callers can look at `playerA` straight away.
        zPlayerActionManager& m = p_.actionManager;
        m.currentAction = m.actionList[action];
        frame_.mat.pos = at;
        human_.ClearButtons();
        human_.ClearButtons();
        if (pressed) human_.SetButtons(zPlayerInputNS::GAMEACTION_ACTIVITY, true);
        m.contextManager.CollectionBegin();
        crank->ContextCheckForActivity(&p_);
        m.contextManager.CollectionEnd(&p_);
    }
    /// The events the crank takes while `call` runs, as ids.
    template <typename F>
    std::vector<std::string> EventsOf(F&& call) {
        testing::internal::CaptureStdout();
        std::fputs("events\n", stdout); // never an empty capture
        // The event trace is on just while `call` runs and is switched off before the capture is
        // read, so other output cannot mix in.
        Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Events));
        call();
        Host::GetHarness().SetTraces(0);
        std::istringstream out(testing::internal::GetCapturedStdout());
        std::vector<std::string> events;
        char to[32];
        // The trace prints ids as 16 hexadecimal digits, so the receiver is compared in that form.
        // Events to players, markers or other cranks are dropped: the helper sees kCrank and
        // nothing else.
        std::snprintf(to, sizeof to, "0x%016llX", static_cast<unsigned long long>(kCrank));
        for (std::string line; std::getline(out, line);) {
            std::istringstream words(line);
            std::string word, from, receiver, event;
            words >> word >> from >> receiver >> event;
            if (word == "event" && receiver == to) events.push_back(event);
        }
        return events;
    }
    /// The player holds handle A turning at `speed`.
    void Hold(zCrank* crank, float speed) {
        // Sets both sides of the hold by hand, without the grab: no events, no count in `megaDrop`
        // and no ride on the platform. Tests that use it therefore need no DriveDetach, unlike
        // those that grab through Collect.
        crank->playerA = &p_;
        p_.crankHold = crank;
        p_.crankSpeed = speed;
    }

    // Owns the actions the manager's list points at, so it has to live as long as the list is
    // used.
    std::vector<std::unique_ptr<IdOnlyAction>> placeholders_;
};

using Events = std::vector<std::string>;

TEST_F(zCrankTest, ATiltOfExactlyTheGreatestBlocksTheGrabAndTheGrabTakesThePlayerAtOnce) {
    zCrank* crank = Load();
    ASSERT_NE(crank, nullptr);
    EXPECT_FLOAT_EQ(crank->GetMaxTilt(), 0.6108652f);
    // The limit is 35 degrees in radians. At the limit itself the grab is refused; the slightly
    // smaller value below allows it.
    crank->radsPlatformRotated = 0.6108652f;
    Collect(crank, {0.0f, 1.0f, 10.0f});
    EXPECT_EQ(crank->playerA, nullptr) << "tilted as far as a grab allows";
    crank->radsPlatformRotated = 0.6108651f;
    // Without the button the crank still notes that the player is in box A and offers its prompt,
    // but nobody is taken.
    Collect(crank, {0.0f, 1.0f, 10.0f}, false);
    EXPECT_EQ(crank->playerA, nullptr) << "without the button";
    EXPECT_TRUE(crank->playerInA);
    EXPECT_EQ(p_.actionManager.contextManager.lastHudAction, 29);
    // The point (1, 0, 11) is 1 away from the centre on each axis, a corner of the box, and the
    // border counts as inside. The first event belongs to the handle, the second is the one that a
    // grab of handle B sends too.
    Events said = EventsOf([&] { Collect(crank, {1.0f, 0.0f, 11.0f}); });
    EXPECT_EQ(said, (Events{"0x3B9EFBD3", "0xD09195D4"})) << "on the box's corner";
    EXPECT_EQ(crank->playerA, &p_);
    EXPECT_EQ(p_.crankHold, crank);
    EXPECT_EQ(crank->megaDrop, 1u);
    EXPECT_TRUE(crank->forceMove);
    EXPECT_EQ(p_.actionManager.contextManager.IsInteractionActivity(), crank);
    EXPECT_TRUE(p_.MountCheck(crank)) << "the crank carries the player";
    // A real grab makes the crank carry the player; the ride is ended here, before the crank goes
    // with the scene.
    p_.DriveDetach();
}

TEST_F(zCrankTest, OnlyAllowedCharactersOutsideTheBoxOrHoldingACrankAlreadyAreRefused) {
    zCrank* crank = Load();
    ASSERT_NE(crank, nullptr);
    struct Case {
        const char* what;
        ePlayerName name;
        xVec3 at;
        bool holdsOther;
        bool grabs;
    };
    zCrank other;
    // The refused cases come first, since the grab of the last one leaves the player on the
    // handle. That state is what the check after the loop needs.
    const Case cases[] = {{"the boy, not allowed", PLAYER_JORY, {0, 1, 10}, false, false},
                          {"just outside the box", PLAYER_OSRIC, {1.001f, 1, 10}, false, false},
                          {"holding another crank", PLAYER_OSRIC, {0, 1, 10}, true, false},
                          {"the old man inside", PLAYER_OSRIC, {0, 1, 10}, false, true}};
    for (const Case& c : cases) {
        p_.eName = c.name;
        p_.crankHold = c.holdsOther ? &other : nullptr;
        Collect(crank, c.at);
        EXPECT_EQ(crank->playerA == &p_, c.grabs) << c.what;
    }
    // Turning already: the prompt to shake, and no second grab.
    Collect(crank, {0, 1, 10}, true, zVYRNActionID::Crank);
    EXPECT_EQ(p_.actionManager.contextManager.lastHudAction, 38);
    p_.DriveDetach();
}

TEST_F(zCrankTest, LettingGoFiresTheHandlesEventThenTheCommonOneAndPutsTheStoredRotationBack) {
    zCrank* crank = Load();
    ASSERT_NE(crank, nullptr);
    Hold(crank, 0.0f);
    // A quarter turn about the vertical axis. It is stored and then overwritten with the identity,
    // so an `at.x` of 1 after the release can come from the stored rotation alone, while the
    // position stays at 0.
    frame_.mat.right = {0.0f, 0.0f, -1.0f};
    frame_.mat.at = {1.0f, 0.0f, 0.0f};
    frame_.mat.pos = {3.0f, 4.0f, 5.0f};
    crank->PlayerStore(&p_);
    frame_.mat = Identity();
    // Set by hand to show that letting go clears the flag.
    p_.zPlayerFlags |= kPlayerFlagNoSlopeGravity;
    bool released = false;
    EXPECT_EQ(EventsOf([&] { released = crank->ReleasePlayer(&p_); }), (Events{"0xEAC58BC2", "0x1E1E94F9"}));
    EXPECT_TRUE(released);
    EXPECT_EQ(p_.crankHold, nullptr);
    EXPECT_EQ(crank->playerA, nullptr);
    EXPECT_FALSE(p_.zPlayerFlags & kPlayerFlagNoSlopeGravity);
    EXPECT_EQ(frame_.mat.at.x, 1.0f) << "the rotation stored";
    EXPECT_EQ(frame_.mat.pos.x, 0.0f) << "not the position";
    EXPECT_FALSE(crank->ReleasePlayer(&p_)) << "no longer a holder";
}

TEST_F(zCrankTest, OnADualCrankAPlayerOutsideAsBoxGrabsBAndLetGoBeforeBeingStoredKeepsHisRotation) {
    CrankShape dual;
    dual.dual = true;
    dual.jory = true;
    zCrank* crank = Load(dual);
    ASSERT_NE(crank, nullptr);
    // The player stands at the centre of box B, well outside A, so the crank gives him the second
    // handle although the first is free.
    const Events said = EventsOf([&] { Collect(crank, {4.0f, 1.0f, 10.0f}); });
    EXPECT_EQ(said, (Events{"0xF05197AC", "0xD09195D4"}));
    EXPECT_EQ(crank->playerB, &p_);
    EXPECT_EQ(crank->playerA, nullptr);
    // This turn is made after the grab and never passed to PlayerStore. The release has no
    // rotation to restore and must leave the frame alone.
    frame_.mat.at = {1.0f, 0.0f, 0.0f};
    EXPECT_EQ(EventsOf([&] { crank->ReleasePlayer(&p_); }), (Events{"0x9F78279B", "0x1E1E94F9"}));
    EXPECT_EQ(frame_.mat.at.x, 1.0f) << "never stored: nothing to put back";
    p_.DriveDetach();
}

TEST_F(zCrankTest, TheFirstFallIsSevenTimesAsFastAndLandingThudsAndRumblesOnlyAfterTheFirstSecond) {
    zCrank* crank = Load();
    ASSERT_NE(crank, nullptr);
    // The player has to be in the party for the landing's rumble to reach him and be counted.
    globals.players.playerArray[0] = &p_;
    globals.players.numPlayers = 1;
    struct Case {
        uint32_t grabs;
        float rate; // units per second, at UncrankSpeed 0.1
    };
    // With UncrankSpeed 0.1 a crank grabbed before sinks at 0.1 × 5 = 0.5 a second, one never
    // grabbed at 0.5 × 7 = 3.5. From height 1 one frame leads to 0.95 or 0.65.
    for (const Case& c : {Case{0, 3.5f}, Case{1, 0.5f}}) {
        crank->megaDrop = c.grabs;
        crank->heightRaised = 1.0f;
        crank->TimeStep(kDt);
        EXPECT_NEAR(crank->heightRaised, 1.0f - c.rate * kDt, 1e-5f) << c.grabs << " grabs";
    }
    // Landing within a second of the set-up: silent.
    crank->Reset();
    crank->megaDrop = 1;
    // One frame sinks 0.05, more than is left, so the height stops at 0 and does not go below it.
    crank->heightRaised = 0.01f;
    EXPECT_EQ(vyrn_test::PlayerRumbles([&] { crank->TimeStep(kDt); }), 0) << "within the first second";
    EXPECT_EQ(crank->heightRaised, 0.0f);
    // With the landing frame these ten make 1.1 seconds since the reset. The platform is then
    // lifted again, because the landing is the step from above 0 to 0.
    for (int i = 0; i < 10; ++i) crank->TimeStep(kDt);
    crank->heightRaised = 0.01f;
    EXPECT_EQ(vyrn_test::PlayerRumbles([&] { crank->TimeStep(kDt); }), 1) << "pattern 3 for the player";
    EXPECT_EQ(crank->heightRaised, 0.0f);
}

TEST_F(zCrankTest, ACrankWhoseFirstTravelRunsDownSinksBackUpToItsOrigin) {
    CrankShape down;
    down.direction = false;
    zCrank* crank = Load(down);
    ASSERT_NE(crank, nullptr);
    EXPECT_EQ(crank->direction, -1);
    crank->megaDrop = 1;
    // Below its origin the platform moves up: -1 becomes -0.95. From -0.01 the same step would
    // reach 0.04, and the height stops at 0.
    crank->heightRaised = -1.0f;
    crank->TimeStep(kDt);
    EXPECT_NEAR(crank->heightRaised, -1.0f + 5.0f * kUncrankSpeed * kDt, 1e-5f);
    crank->heightRaised = -0.01f;
    crank->TimeStep(kDt);
    EXPECT_EQ(crank->heightRaised, 0.0f) << "landed at the origin, not past it";
}

TEST_F(zCrankTest, StopRotKeepsAReleasedPlatformWhereItIsAndAFreeHandleUnwindsAtATurnASecond) {
    zCrank* crank = Load();
    ASSERT_NE(crank, nullptr);
    crank->megaDrop = 1;
    crank->heightRaised = 1.0f;
    crank->crankARot = 0.9f;
    // While held by this event a released crank changes neither its height nor its handle, though
    // both would otherwise move back.
    zEntEvent(crank, zCrank::kEventHold, nullptr);
    crank->TimeStep(kDt);
    EXPECT_EQ(crank->heightRaised, 1.0f);
    EXPECT_EQ(crank->crankARot, 0.9f);
    zEntEvent(crank, zCrank::kEventReleaseHold, nullptr);
    // A quarter turn back each eighth of a second: at 0.15 after three, past rest at the fourth.
    Events said;
    // The handle goes back 0.25 a frame: 0.9, 0.65, 0.4, 0.15. The fourth step would pass 0, so it
    // stops there and sends its two events, and the frame after that sends none.
    for (int i = 0; i < 3; ++i) {
        const Events frame = EventsOf([&] { crank->TimeStep(0.125f); });
        said.insert(said.end(), frame.begin(), frame.end());
    }
    EXPECT_NEAR(crank->crankARot, 0.15f, 1e-5f);
    EXPECT_LT(crank->heightRaised, 1.0f) << "falling";
    EXPECT_TRUE(said.empty());
    said = EventsOf([&] { crank->TimeStep(0.125f); });
    EXPECT_EQ(crank->crankARot, 0.0f);
    EXPECT_EQ(said, (Events{"0x9BC591ED", "0x5A18B832"}));
    EXPECT_TRUE(EventsOf([&] { crank->TimeStep(0.125f); }).empty()) << "once";
}

TEST_F(zCrankTest, TurningRaisesThePlatformAndTheFullHeightLetsGoReversesAndSpendsTheCrank) {
    zCrank* crank = Load();
    ASSERT_NE(crank, nullptr);
    // Speed 0.5 times crank speed 4 over 0.1 seconds raises the platform by 0.2.
    Hold(crank, 0.5f);
    crank->heightRaised = 0.0f;
    crank->TimeStep(kDt);
    EXPECT_NEAR(crank->heightRaised, 0.5f * kCrankSpeed * kDt, 1e-5f);
    EXPECT_NEAR(crank->platformMat.pos.y, crank->heightRaised, 1e-5f) << "the platform rises with it";
    // Within 0.1 of the top: level and at the full height, then the full-height frame.
    crank->heightRaised = kHeight - 0.15f;
    crank->TimeStep(kDt);
    EXPECT_EQ(crank->radsPlatformRotated, 0.0f);
    EXPECT_EQ(crank->heightRaised, kHeight);
    // The next frame sends the event of the full height and then the two of an ordinary release,
    // in that order.
    const Events said = EventsOf([&] { crank->TimeStep(kDt); });
    EXPECT_EQ(said, (Events{"0x8EA13207", "0xEAC58BC2", "0x1E1E94F9"}));
    EXPECT_EQ(crank->playerA, nullptr);
    EXPECT_EQ(p_.crankHold, nullptr);
    EXPECT_EQ(crank->direction, -1);
    EXPECT_FALSE(crank->Alive);
    EXPECT_NEAR(crank->original_pos.y, kHeight, 1e-5f) << "the origin is at the top now";
    // The player is placed higher by the height travelled, since the crank's origin has moved up.
    // The refusal is thus due to the crank being spent and not to a box out of reach.
    Collect(crank, {0.0f, 1.0f + kHeight, 10.0f});
    EXPECT_EQ(crank->playerA, nullptr) << "spent";
    // Re-enabling brings it back to its start.
    zEntEvent(crank, zCrank::kEventEnable, nullptr);
    EXPECT_TRUE(crank->Alive);
    EXPECT_EQ(crank->direction, 1);
    EXPECT_NEAR(crank->original_pos.y, 0.0f, 1e-5f);
}

TEST_F(zCrankTest, OnADualCrankEqualSpeedsRaiseLevelUnequalOnesTiltAndOneHolderWaitsBelowTheTop) {
    CrankShape dual;
    dual.dual = true;
    dual.jory = true;
    zCrank* crank = Load(dual);
    ASSERT_NE(crank, nullptr);
    crank->platformLength = 4.0f;
    // The partner lives on the stack, so the crank must not keep him as holder B; the pointer is
    // cleared before the test ends.
    zOsricPlayer partner;
    partner.eName = PLAYER_JORY;
    struct Case {
        float sA, sB, rise, tilt;
    };
    // Speeds 1 and 0: the average 0.5 scaled by (1 - 1): no rise; the tilt moves by 0.3 × 1 × dt.
    for (const Case& c : {Case{0.5f, 0.5f, 0.5f * kCrankSpeed * kDt, 0.0f}, Case{0.0f, 1.0f, 0.0f, -0.3f * kDt}}) {
        crank->heightRaised = 0.5f;
        crank->radsPlatformRotated = 0.0f;
        Hold(crank, c.sA);
        crank->playerB = &partner;
        partner.crankSpeed = c.sB;
        crank->TimeStep(kDt);
        EXPECT_NEAR(crank->heightRaised - 0.5f, c.rise, 1e-5f) << c.sA << " and " << c.sB;
        EXPECT_NEAR(crank->radsPlatformRotated, c.tilt, 1e-5f) << c.sA << " and " << c.sB;
    }
    crank->playerB = nullptr;
    // Alone on a dual crank a holder cannot finish the lift: from 1.88 the platform is put back to
    // 1.85, which is 0.15 below the top.
    crank->heightRaised = kHeight - 0.12f;
    crank->radsPlatformRotated = 0.01f;
    p_.crankSpeed = 0.5f;
    crank->TimeStep(kDt);
    EXPECT_NEAR(crank->heightRaised, kHeight - 0.15f, 1e-5f) << "waiting for the partner";
    crank->playerA = nullptr;
}

TEST_F(zCrankTest, TheHandlePhaseFollowsTheHoldersTurningAnimationAndAZeroLengthOneGivesNoPhase) {
    zCrank* crank = Load();
    ASSERT_NE(crank, nullptr);
    Hold(crank, 0.0f);
    xAnimFile file{};
    state_.ID = xStrHash("Crank01");
    state_.Data = &file;
    single_.Time = 0.5f;
    for (const auto& [duration, phase] : {std::pair{2.0f, 0.5f}, std::pair{0.0f, 0.0f}}) {
        file.Duration = duration;
        // A value that neither pass expects, so the frame has to write the phase. A duration of 0
        // gives phase 0 and no division by zero.
        crank->crankARot = 7.0f;
        crank->TimeStep(kDt);
        EXPECT_EQ(crank->crankARot, phase) << duration;
    }
    // The phase is taken from the turning animation, known by the hash of its name. In another
    // animation the handle keeps the phase it had.
    state_.ID = xStrHash("CrankIdle01");
    crank->TimeStep(kDt);
    EXPECT_EQ(crank->crankARot, 0.0f) << "kept";
    // `file` is local to this test, so the state must let go of it before it goes out of scope.
    state_.Data = nullptr;
    crank->playerA = nullptr;
}

TEST_F(zCrankTest, TheQueriesAnswerForTheHolderAndTheFirstFreeHandle) {
    zCrank* crank = Load();
    ASSERT_NE(crank, nullptr);
    // `face` touches the box at x = 1 and z = 9 and counts as inside; `outside` is 0.01 too far in
    // x.
    const xVec3 face{1.0f, 1.0f, 9.0f}, outside{1.01f, 1.0f, 10.0f};
    EXPECT_TRUE(crank->IsInFreeBox(&face, &p_)) << "on the box's face";
    EXPECT_FALSE(crank->IsInFreeBox(&outside, &p_));
    xVec3 pos{}, dir{};
    EXPECT_TRUE(crank->GetFreePosAndDir(&pos, &dir));
    EXPECT_EQ(pos.z, 9.0f) << "marker A";
    EXPECT_EQ(dir.z, 1.0f);
    EXPECT_FALSE(crank->GetFreePosAndDir(nullptr, &dir));
    // Once A is held a single crank has no free handle, and it does not offer marker B in its
    // place. The holder himself still gets "yes" from IsInFreeBox and HasFreeSpot, wherever he
    // stands.
    Hold(crank, 0.0f);
    EXPECT_TRUE(crank->IsInFreeBox(&outside, &p_)) << "a holder, wherever";
    EXPECT_FALSE(crank->GetFreePosAndDir(&pos, &dir)) << "single, held, B's fields unread";
    EXPECT_FALSE(crank->HasFreeSpot(nullptr));
    EXPECT_TRUE(crank->HasFreeSpot(&p_));
    EXPECT_EQ(crank->GetPos(&p_).z, 9.0f);
    EXPECT_EQ(crank->GetDir(nullptr).z, 0.0f);
    crank->playerA = nullptr;
}

TEST_F(zCrankTest, TheIconsShowWhomTheCrankWantsAndADualOneAsksForThePartner) {
    struct Case {
        bool dual, osric, jory, bosk;
        const char* picture; // null: no icon
    };
    // No picture is shown when a single crank takes all three characters, nor for a dual crank
    // that allows one character alone. A missing picture means an image hash of 0.
    const Case cases[] = {
        {false, true, true, true, nullptr},
        {false, true, true, false, "use_osric_or_jory_reference"},
        {false, true, false, true, "use_osric_or_bosk_reference"},
        {false, true, false, false, "use_osric_reference"},
        {false, false, false, true, "use_bosk_reference"},
        {true, true, false, false, nullptr},
        {true, true, true, false, "use_osric_or_jory_reference"},
    };
    std::vector<CrankShape> shapes;
    for (const Case& c : cases) {
        CrankShape shape;
        shape.dual = c.dual;
        shape.osric = c.osric;
        shape.jory = c.jory;
        shape.bosk = c.bosk;
        shapes.push_back(shape);
    }
    // The shapes become the cranks after kCrank, hence the `1 + i` below; the first crank has the
    // default shape and is not looked at.
    ASSERT_NE(Load({}, shapes), nullptr);
    for (size_t i = 0; i < shapes.size(); ++i) {
        const Case& c = cases[i];
        zCrank* crank = Find<zCrank>(kCrank + 1 + i);
        ASSERT_NE(crank, nullptr);
        EXPECT_EQ(crank->icon.imageNameHash, c.picture ? xStrHash(c.picture) : 0u) << i;
        if (c.dual) {
            EXPECT_EQ(crank->iconB.imageNameHash, c.picture ? xStrHash(c.picture) : 0u) << i;
        }
        if (!c.dual || !c.jory) continue;
        // All cranks of the scene share the same place, but Collect asks just the one it is given,
        // so the others cannot take the player.
        Collect(crank, {0.0f, 1.0f, 10.0f});
        ASSERT_EQ(crank->playerA, &p_);
        EXPECT_EQ(crank->iconB.imageNameHash, xStrHash("use_jory_reference")) << "the old man holds A";
        crank->ReleasePlayer(&p_);
        EXPECT_EQ(crank->iconB.imageNameHash, xStrHash(c.picture)) << "both free again";
        p_.DriveDetach();
    }
}

TEST_F(zCrankTest, DisablingResetsFirstAndResetLetsOnlyItsOwnHoldersGo) {
    zCrank* crank = Load();
    ASSERT_NE(crank, nullptr);
    Hold(crank, 0.0f);
    crank->heightRaised = 1.0f;
    zEntEvent(crank, zCrank::kEventDisable, nullptr);
    EXPECT_FALSE(crank->Alive);
    // The start height after a reset is 0.01 and not 0.
    EXPECT_NEAR(crank->heightRaised, 0.01f, 1e-6f) << "back at its start";
    EXPECT_EQ(p_.crankHold, nullptr);
    EXPECT_EQ(crank->playerA, nullptr);
    zCrank other;
    // The reset must check whom the player holds: a player on another crank keeps his hold.
    p_.crankHold = &other;
    crank->Reset();
    EXPECT_EQ(p_.crankHold, &other) << "another crank's holder keeps it";
    p_.crankHold = nullptr;
    // Counting the holders.
    Hold(crank, 0.0f);
    zEntEvent(crank, zCrank::kEventCountHolders, nullptr);
    // The event leaves the number of holders in `failResponses`: 1 with handle A held.
    EXPECT_EQ(crank->failResponses, 1);
    zEntEvent(crank, zCrank::kEventLetGo, nullptr);
    EXPECT_EQ(crank->playerA, nullptr);
}

TEST_F(zCrankTest, ABoxWithAnEdgeOfNoLengthHoldsNobodyAndARecordWithANumberNotFiniteMakesNoCrank) {
    CrankShape flat, endless;
    // The box's vertical edge has length 0. Even the centre point then counts as outside, so the
    // handle cannot be grabbed.
    flat.boxA = "f32 2 0 0 0  0 0 0 1  0 0 2 10";
    endless.height = "inf";
    zCrank* crank = Load(flat, {endless});
    ASSERT_NE(crank, nullptr);
    // The infinite height costs the scene that one crank; the first crank from the same records is
    // still made.
    EXPECT_EQ(Find<zCrank>(kCrank + 1), nullptr);
    const xVec3 centre{0.0f, 1.0f, 10.0f};
    EXPECT_FALSE(crank->IsInFreeBox(&centre, &p_));
    Collect(crank, centre);
    EXPECT_EQ(crank->playerA, nullptr);
}

TEST_F(zCrankTest, APassengerIsALiveEntityAndAnIdOfAssetDataAloneCarriesNothing) {
    zCrank* crank = Load();
    ASSERT_NE(crank, nullptr);
    const int links = zNeoDrivenLink::Count();
    alignas(8) uint8_t params[16] = {1, 0, 0};
    const uint64_t counter = kCounter;
    // The id is written with its highest byte first into bytes 8 to 15: 0x9305 ends up as 0x93 in
    // byte 14 and 0x05 in byte 15.
    for (int i = 0; i < 8; ++i) params[8 + i] = static_cast<uint8_t>(counter >> (56 - 8 * i));
    zEntEvent(crank, zCrank::kEventAttachPassenger, reinterpret_cast<Zozu::EventAny*>(params));
    EXPECT_EQ(zNeoDrivenLink::Count(), links) << "a counter is no entity";
    // The event is noted as received even though no link was made for the counter.
    EXPECT_TRUE(crank->passengerReported);
    p_.baseFlags |= kBaseIsEntity;
    // Without parameters the sender is taken as the passenger. The entity flag set just before is
    // what lets him ride.
    zEntEvent(&p_, 0, crank, zCrank::kEventAttachPassenger, nullptr, FE_YES);
    EXPECT_EQ(zNeoDrivenLink::Count(), links + 1) << "the sender rides";
    p_.DriveDetach();
}

TEST_F(zCrankTest, APlayerStandingOnThePlatformRidesItUpWhileItIsTurnedAndDownWhenLetGo) {
    CrankShape level;
    level.noTilt = true; // only the height carries the rider
    zCrank* crank = Load(level);
    ASSERT_NE(crank, nullptr);
    crank->radsPlatformRotated = 0.0f;
    // The one who turns and the one who rides are two players, so the rider's height can change
    // through the platform alone.
    zOsricPlayer holder;
    holder.crankHold = crank;
    holder.crankSpeed = 0.5f;
    crank->playerA = &holder;
    // Counts as grabbed once, so the later descent runs at the ordinary speed and not at the
    // faster one of the first fall.
    crank->megaDrop = 1;
    crank->TimeStep(kDt); // the platform under way
    frame_.mat.pos = {0.0f, 0.5f, 12.0f};
    // The ground the player stands on is the crank itself; UpdatePlayerDrive takes this as the
    // reason to mount him.
    p_.floor_object = {FLOOR_XBASE, static_cast<xBase*>(crank)};
    p_.UpdatePlayerDrive(kDt);
    ASSERT_TRUE(p_.MountCheck(crank)) << "the platform takes the player standing on it";
    float y = frame_.mat.pos.y;
    crank->TimeStep(kDt);
    // The crank's frame moves the platform, and ProcessMoves then passes the movement on to the
    // riders. The order matters: the rider has to get the step the platform has just made, 0.2
    // here.
    zNeoDrivenLink::ProcessMoves(kDt);
    EXPECT_NEAR(frame_.mat.pos.y - y, 0.5f * kCrankSpeed * kDt, 1e-4f) << "up with the platform";
    // Let go: the platform sinks back at five times the unwinding speed, and the rider with it.
    crank->playerA = nullptr;
    holder.crankHold = nullptr;
    y = frame_.mat.pos.y;
    crank->TimeStep(kDt);
    zNeoDrivenLink::ProcessMoves(kDt);
    EXPECT_NEAR(frame_.mat.pos.y - y, -5.0f * kUncrankSpeed * kDt, 1e-4f) << "down with the platform";
    // The rider's links to the platform are cleared by hand, as they point at a crank that goes
    // with the scene.
    p_.floor_object = {};
    p_.DriveDetach();
    p_.mountDrive = false;
    p_.floorMount = nullptr;
}

TEST_F(zCrankTest, EachFrameThePlatformMovesTheDeviceTraceShowsItsHeightAndTilt) {
    zCrank* crank = Load();
    ASSERT_NE(crank, nullptr);
    crank->megaDrop = 1;
    crank->heightRaised = 1.0f;
    crank->radsPlatformRotated = 0.0f;
    testing::internal::CaptureStdout();
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Device));
    crank->TimeStep(kDt);
    // At height 0 with no holder the platform does not move in the second frame, so the trace
    // still has the one line from the step 1 to 0.95.
    crank->heightRaised = 0.0f;
    crank->TimeStep(kDt); // at rest: no line
    Host::GetHarness().SetTraces(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "device 0x0000000000009310 crank h=0.949999988 tilt=0\n");
}

TEST_F(zCrankTest, TheCompanionTakesTheFreeHandleAndTurnsAtEightTenthsOnlyWhileThePersonTurns) {
    CrankShape dual;
    dual.dual = true;
    dual.jory = true;
    zCrank* crank = Load(dual);
    ASSERT_NE(crank, nullptr);
    zOsricPlayer companion;
    zPlayerInputAI pad;
    companion.eName = PLAYER_JORY;
    companion.playerIndex = 1;
    companion.playerInput = companion.pad = &pad;
    // The AI is set up after the name, index and pad are in place on the companion.
    companion.playerAI.Setup(&companion);
    globals.players.playerArray[0] = &p_;
    globals.players.playerArray[1] = &companion;
    globals.players.numPlayers = 2;
    IdOnlyAction cranking(0x23), idle(0);
    companion.actionManager.currentAction = &idle;

    // Write-interaction kind 0: only while the person cranks; then the free handle's marker.
    Zozu::Action_PlayerAI_Write_InteractionData record{};
    record.kind = zPlayerAIActionWriteInteractionData::Crank;
    zPlayerAIActionWriteInteractionData write;
    write.SetAsset(&record);
    write.SetPlayer(&companion);
    // The person is not in the crank action yet, so there is nothing for the companion to join and
    // the task fails.
    EXPECT_EQ(write.Update(kDt), eTaskState_Fail) << "the person does not crank";
    Hold(crank, 0.0f);
    p_.actionManager.currentAction = &cranking;
    // The person holds A, so the blackboard gets the position of marker B, (4, 0, 9), and the
    // crank as the device to use.
    EXPECT_EQ(write.Update(kDt), eTaskState_Complete);
    xVec3 dest{}, facing{};
    zInteractionVYRN* device = nullptr;
    companion.playerAI.blackboard.Read<xVec3>(PLAYERAI_VAR_CURR_DEST, dest);
    companion.playerAI.blackboard.Read<xVec3>(PLAYERAI_VAR_FACING, facing);
    companion.playerAI.blackboard.Read<zInteractionVYRN*>(PLAYERAI_VAR_INTERACTION, device);
    EXPECT_EQ(dest.x, 4.0f) << "marker B";
    EXPECT_EQ(dest.z, 9.0f);
    EXPECT_EQ(device, crank);

    zPlayerAIActionCrank action;
    action.SetPlayer(&companion);
    action.Begin();
    pad.ClearButtons();
    EXPECT_EQ(action.Update(kDt), eTaskState_Running);
    EXPECT_EQ(pad.buttons, 0x4000) << "the button is held until the crank action starts";
    companion.actionManager.currentAction = &cranking;
    companion.crankHold = crank;
    crank->playerB = &companion;
    // The companion's speed follows the person in each update: 0 while he rests, 0.8 as soon as he
    // turns, and 0 again when he stops.
    for (const auto& [personSpeed, expected] : {std::pair{0.0f, 0.0f}, std::pair{0.5f, 0.8f}, std::pair{0.0f, 0.0f}}) {
        p_.crankSpeed = personSpeed;
        pad.ClearButtons();
        EXPECT_EQ(action.Update(kDt), eTaskState_Running);
        EXPECT_EQ(companion.crankSpeed, expected) << personSpeed;
        EXPECT_EQ(pad.buttons, 0) << "no press while cranking";
    }
    // The companion is brought back to turning first, so that the speed of 0 after End is a change
    // made by End, which also presses the button to let go.
    p_.crankSpeed = 0.5f;
    action.Update(kDt);
    pad.ClearButtons();
    action.End();
    EXPECT_EQ(companion.crankSpeed, 0.0f);
    EXPECT_EQ(pad.buttons, 0x4000) << "lets go";

    // The companion and both actions are local; the crank, the players and the global party must
    // give up their pointers before these go.
    crank->playerA = crank->playerB = nullptr;
    companion.crankHold = nullptr;
    companion.actionManager.currentAction = nullptr;
    p_.actionManager.currentAction = nullptr;
    globals.players = zPlayerContainer{};
}

} // namespace
