// Teeter-totter levers made from their records through the loading road: the characters' weights
// side by side and the middle band, tipping at 2 radians a second to the stops, thuds kept quiet after
// set-up, launches of the far side after a landing from high enough and after an event, the swing
// after an event's launch, the soft reset after dismounting, locks, and riding the bar.
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xRumbleManager.h"
#include "tests/Engine/Game/PlayerRumbleCount.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zLever.h"
#include "Engine/Game/zNeoDrivenLink.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zPlayerDrive.h"
#include "SceneObjectTestSupport.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "zCommonPlayerTestSupport.h"

#include <array>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Ids of the two loaded records. The launch rows and the passenger parameters name kTarget, so
// both must find the same marker.
constexpr uint64_t kLever = 0x2000C10, kTarget = 0x2000C11;
// One frame at 60 a second. At 2 radians a second the bar turns 1/30 radian a frame, so it goes
// from level to a stop at 0.3 in 9 frames; the frame counts below follow from this.
constexpr float kLeverDt = 1.0f / 60.0f;

struct LeverShape {
    int defaultTilt = 1; // level
    bool softReset = false;
    bool ragdoll = false;
    // Measured from the bar, not from the ground: with the bar at height 1, a landing from 3 just
    // reaches the default of 2.
    float minLaunchHeight = 2.0f;
    // Launch rules: side, rotation, character; each to the target marker.
    std::vector<std::array<int, 3>> rows;
};

// The record after its head: an entity part of zeros, no sounds, the bar at (0, 1, 0) unturned, no
// model, no reveal effect.
std::string LeverFields(const LeverShape& s) {
    // The order and padding of these fields are the record's layout, so a field added or moved
    // here shifts every one after it.
    std::ostringstream d;
    d << "pad 232\n  u8 0\n  pad 3\n  u32 0 0\n  u8 0\n  pad 3\n  u32 0 0\n  u8 0\n  pad 3\n  u32 0 0\n"
      << "  f32 0 1 0\n  f32 0 0 0\n  pad 12\n  pad 64\n  u64 0\n  u8 0 0 " << (s.softReset ? 1 : 0) << " " << (s.ragdoll ? 1 : 0) << "\n";
    // Without rules both the count and the reference are zero. Otherwise the reference names the
    // label that LeverRows writes, so the two functions must agree on "rows" and on when the list
    // is empty.
    if (s.rows.empty()) d << "  u32 0 0\n";
    else d << "  u32 " << s.rows.size() << "\n  ptr rows\n";
    d << "  u8 " << s.defaultTilt << "\n  pad 3\n  f32 " << s.minLaunchHeight << "\n  f32 0 3 0\n  f32 0 3 0";
    return d.str();
}

// Each rule takes 16 bytes: three single bytes, five of padding, then the eight-byte target id.
std::string LeverRows(const LeverShape& s) {
    if (s.rows.empty()) return "";
    std::ostringstream d;
    d << "label rows\n";
    for (const auto& r : s.rows) d << "  u8 " << r[0] << " " << r[1] << " " << r[2] << "\n  pad 5\n  u64 " << kTarget << "\n";
    return d.str();
}

class zLeverTest : public PlayerRigTest<zOsricPlayer, SceneObjectTest> {
protected:
    using Rig = PlayerRigTest<zOsricPlayer, SceneObjectTest>;
    void SetUp() override {
        Rig::SetUp();
        p_.eName = PLAYER_OSRIC;
        p_.SetupRumbles();
        xRumble::Manager::Get()->Reset();
        others_[0].eName = PLAYER_JORY;
        others_[1].eName = PLAYER_BOSK;
        others_[2].eName = PLAYER_QUIB;
        globals.players.playerArray[0] = &p_;
        // Each companion gets a frame of its own, because Stand writes the position through the
        // frame and a shared one would move them all together.
        for (int i = 0; i < 3; ++i) {
            frames_[i].mat = frame_.mat;
            others_[i].frame = &frames_[i];
            globals.players.playerArray[1 + i] = &others_[i];
        }
        globals.players.numPlayers = 4;
        Physics::HavokStartup();
    }
    // The bar's model holds a rigid body, so it is destroyed while Havok is still running. The
    // companions' frame pointers are cleared because frames_ is declared after others_ and is
    // therefore destroyed first.
    void TearDown() override {
        if (auto* lever = Find<zLever>(kLever)) lever->barModel.Destroy();
        Physics::HavokShutdown();
        for (zOsricPlayer& o : others_) o.frame = nullptr;
        Rig::TearDown();
    }
    // Gives null if the records don't load, the lever isn't found or its set-up made no rigid
    // body, so each test asserts the result before using it. The marker is set up before the lever
    // whose rules refer to it.
    zLever* Load(const LeverShape& shape = {}) {
        if (!LoadRecords({{kTarget, "Direction", 1, "f32 10 0 5 0.5 0 0", "", {}, ""},
                          {kLever, "Lever", 1, LeverFields(shape), "pad 4", {}, LeverRows(shape)}}))
            return nullptr;
        Find<zDirection>(kTarget)->Setup();
        auto* lever = Find<zLever>(kLever);
        if (!lever) return nullptr;
        lever->Setup();
        return lever->barModel.physicsRigidBody ? lever : nullptr;
    }
    zPlayer& Player(ePlayerName name) {
        switch (name) {
        case PLAYER_JORY: return others_[0];
        case PLAYER_BOSK: return others_[1];
        case PLAYER_QUIB: return others_[2];
        default: return p_;
        }
    }
    /// The character stands on the bar at x, one along z (side A for x > 0.2), mounted, its last
    /// landing at `landed`.
    void Stand(zLever* lever, ePlayerName name, float x, float landed = 1.0f) {
        // Sets the standing and mounting state directly, without running the player's own update.
        // The default landing height equals the bar's height, a drop of zero, so standing a
        // character there doesn't count as a landing that launches.
        zPlayer& p = Player(name);
        p.frame->mat.pos = {x, 1.0f, 1.0f};
        p.floor_object = {FLOOR_XBASE, static_cast<xBase*>(lever)};
        p.mountDrive = true;
        p.floorMount = lever;
        p.lastLandHeight = landed;
    }
    void Leave(ePlayerName name) {
        zPlayer& p = Player(name);
        // Undoes only the standing and mounting; the position and the last landing height stay as
        // they were.
        p.floor_object = {};
        p.mountDrive = false;
        p.floorMount = nullptr;
    }
    static void Frames(zLever* lever, int n) {
        for (int i = 0; i < n; ++i) lever->Update(kLeverDt);
    }

    std::array<zOsricPlayer, 3> others_;
    std::array<xEntFrame, 3> frames_{};
};

TEST_F(zLeverTest, TheSidesWeighTheirCharactersAndTheBarTipsTowardTheHeavierAtTwoRadiansASecond) {
    zLever* lever = Load();
    ASSERT_NE(lever, nullptr);
    struct Case {
        const char* what;
        std::vector<std::pair<ePlayerName, float>> riders;
        float a, b, tiltPerFrame;
    };
    // A positive angle lowers side B and a negative one side A. In the third case 1.0 + 1.0 on B
    // outweighs 1.5 on A, so one frame gives +2/60, about 0.033.
    const Case cases[] = {
        {"the old man on A", {{PLAYER_OSRIC, 2.0f}}, 1.5f, 0.0f, -2.0f * kLeverDt},
        {"the bird on B", {{PLAYER_QUIB, -2.0f}}, 0.0f, 1.3f, 2.0f * kLeverDt},
        {"the old man against the boy and the dog", {{PLAYER_OSRIC, 2.0f}, {PLAYER_JORY, -2.0f}, {PLAYER_BOSK, -1.0f}}, 1.5f, 2.0f, 2.0f * kLeverDt},
        {"the boy against the dog", {{PLAYER_JORY, 2.0f}, {PLAYER_BOSK, -2.0f}}, 1.0f, 1.0f, 0.0f},
        {"the old man in the middle band", {{PLAYER_OSRIC, 0.1f}}, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // Each case starts again from level with nobody aboard, since the expected angle is that
        // of a single frame's step.
        zEntEvent(lever, kEventReset, nullptr);
        for (ePlayerName n : {PLAYER_OSRIC, PLAYER_JORY, PLAYER_BOSK, PLAYER_QUIB}) Leave(n);
        for (const auto& [name, x] : c.riders) Stand(lever, name, x);
        Frames(lever, 1);
        EXPECT_FLOAT_EQ(lever->sideAWeight, c.a) << c.what;
        EXPECT_FLOAT_EQ(lever->sideBWeight, c.b) << c.what;
        EXPECT_NEAR(lever->pitchAngle, c.tiltPerFrame, 1e-6f) << c.what;
    }
}

TEST_F(zLeverTest, TheBarStopsAtThreeTenthsAndThudsOnlyAfterTheQuietTwoSeconds) {
    zLever* lever = Load();
    ASSERT_NE(lever, nullptr);
    Stand(lever, PLAYER_OSRIC, -2.0f);
    // Twelve frames are 0.2 s, enough for the 9 the bar needs to reach the stop but well inside
    // the quiet time.
    int rumbles = vyrn_test::PlayerRumbles([&] { Frames(lever, 12); });
    EXPECT_FLOAT_EQ(lever->pitchAngle, 0.3f) << "tipped toward B and held";
    EXPECT_TRUE(lever->dusted);
    EXPECT_EQ(rumbles, 0) << "within two seconds of set-up";

    // With the 12 frames before, this makes 122, or about 2.03 s, so the quiet time is over before
    // the next stop is reached.
    Frames(lever, 110);
    Stand(lever, PLAYER_OSRIC, 2.0f);
    // From 0.3 to -0.3 is 0.6 radian, or 18 frames; after 17 the bar is still one step short, at
    // about -0.267.
    Frames(lever, 17);
    EXPECT_GT(lever->pitchAngle, -0.3f);
    EXPECT_FALSE(lever->dusted);
    rumbles = vyrn_test::PlayerRumbles([&] { Frames(lever, 2); }); // the last step ends at the stop (within the sum's rounding)
    EXPECT_EQ(lever->pitchAngle, -0.3f);
    EXPECT_EQ(rumbles, 1) << "the thud rumbles its rider once";
    EXPECT_EQ(vyrn_test::PlayerRumbles([&] { Frames(lever, 30); }), 0) << "no second thud at the same stop";
}

TEST_F(zLeverTest, ALandingFromHighEnoughLaunchesTheFarSideAfterSixHundredths) {
    LeverShape shape;
    shape.rows = {{1, 1, 0}}; // the boy on side B, facing along his flight
    zLever* lever = Load(shape);
    ASSERT_NE(lever, nullptr);
    Stand(lever, PLAYER_JORY, -2.0f);
    Stand(lever, PLAYER_OSRIC, 2.0f, 3.0f); // landed from 2 above the bar: the launch height
    Frames(lever, 1);
    // The delay is set and first counted down in the same frame, leaving about 0.043 s. Three more
    // frames take 0.05 s, so the launch comes on the fourth frame.
    EXPECT_NEAR(lever->delayToLaunchB, 0.06f - kLeverDt, 1e-6f);
    EXPECT_EQ(Player(PLAYER_JORY).actionLaunch.start, 0);
    // The height is brought down to the bar's, so the same landing can't start another launch on
    // the next frame.
    EXPECT_EQ(p_.lastLandHeight, 1.0f) << "his landing is taken";
    Frames(lever, 3);
    const zPlayerActionLaunchData& launch = Player(PLAYER_JORY).actionLaunch;
    ASSERT_EQ(launch.start, 1);
    EXPECT_EQ(launch.targetPos.x, 10.0f);
    EXPECT_EQ(launch.targetPos.z, 5.0f);
    EXPECT_EQ(launch.hasRotation, 1);
    // From (-2, 1, 1) toward (10, 0, 5), level.
    EXPECT_NEAR(launch.targetDir.x, 12.0f / std::sqrt(160.0f), 1e-6f);
    EXPECT_NEAR(launch.targetDir.z, 4.0f / std::sqrt(160.0f), 1e-6f);
    // -1 is the value of a delay that isn't running.
    EXPECT_EQ(lever->delayToLaunchB, -1.0f);
    EXPECT_EQ(p_.actionLaunch.start, 0) << "the old man's rule is none";
}

// The same event is sent three times: first with the character on the wrong side, then on the
// right side but not mounted, and last with both conditions met. The final launch shows that the
// rule itself works and that the earlier refusals came from the conditions.
TEST_F(zLeverTest, ALaunchRuleWhoseCharacterStandsElsewhereOrIsNotMountedLaunchesNobody) {
    LeverShape shape;
    shape.rows = {{1, 0, 0}};
    zLever* lever = Load(shape);
    ASSERT_NE(lever, nullptr);
    Stand(lever, PLAYER_JORY, 2.0f); // on A, the rule's side is B
    zEntEvent(lever, zLever::kEventLaunchB, nullptr);
    Frames(lever, 5);
    EXPECT_EQ(Player(PLAYER_JORY).actionLaunch.start, 0);
    Stand(lever, PLAYER_JORY, -2.0f);
    // Cleared after Stand, which mounts the character again each time.
    Player(PLAYER_JORY).mountDrive = false;
    zEntEvent(lever, zLever::kEventLaunchB, nullptr);
    Frames(lever, 5);
    EXPECT_EQ(Player(PLAYER_JORY).actionLaunch.start, 0) << "not mounted";
    Player(PLAYER_JORY).mountDrive = true;
    zEntEvent(lever, zLever::kEventLaunchB, nullptr);
    Frames(lever, 5);
    EXPECT_EQ(Player(PLAYER_JORY).actionLaunch.start, 1);
    EXPECT_EQ(Player(PLAYER_JORY).actionLaunch.hasRotation, 0);
}

TEST_F(zLeverTest, AnEventLaunchSwingsTheBarAtFiveRadiansASecondForTwoSecondsDespiteTheWeights) {
    zLever* lever = Load();
    ASSERT_NE(lever, nullptr);
    // The launch of A raises that side, so the angle grows while this weight alone would make it
    // fall. The sign of the angle therefore tells which of the two moves the bar.
    Stand(lever, PLAYER_OSRIC, 2.0f); // would tip it toward A
    zEntEvent(lever, zLever::kEventLaunchA, nullptr);
    Frames(lever, 1);
    EXPECT_NEAR(lever->pitchAngle, 5.0f * kLeverDt, 1e-6f);
    Frames(lever, 119);
    EXPECT_FLOAT_EQ(lever->pitchAngle, 0.3f);
    // The swing's 120 frames are used up; the second extra frame leaves room for rounding in the
    // summed time.
    Frames(lever, 2);
    EXPECT_LT(lever->pitchAngle, 0.3f) << "the weights again after two seconds";
}

TEST_F(zLeverTest, TheSoftResetStartsAFifthOfASecondAfterTheLastRiderLeftAndReturnsAtOneRadianASecond) {
    LeverShape shape;
    shape.softReset = true;
    zLever* lever = Load(shape);
    ASSERT_NE(lever, nullptr);
    Stand(lever, PLAYER_OSRIC, 2.0f);
    Frames(lever, 12);
    ASSERT_FLOAT_EQ(lever->pitchAngle, -0.3f);
    Leave(PLAYER_OSRIC);
    // These 12 frames are exactly the 0.2 s of waiting, so the bar hasn't moved yet; the next
    // frame takes the first step of 1/60 radian.
    Frames(lever, 12);
    EXPECT_FLOAT_EQ(lever->pitchAngle, -0.3f) << "0.2 s";
    Frames(lever, 1);
    EXPECT_TRUE(lever->doingSoftReset);
    EXPECT_NEAR(lever->pitchAngle, -0.3f + kLeverDt, 1e-6f);
    // About 0.283 radian is left, which takes 17 frames. The bar must then rest at exactly zero
    // rather than step past it.
    Frames(lever, 20);
    EXPECT_EQ(lever->pitchAngle, 0.0f);
    EXPECT_FALSE(lever->doingSoftReset);
}

TEST_F(zLeverTest, WithoutTheSoftResetFlagTheBarStaysWhereItWasLeft) {
    zLever* lever = Load();
    ASSERT_NE(lever, nullptr);
    Stand(lever, PLAYER_OSRIC, 2.0f);
    Frames(lever, 12);
    Leave(PLAYER_OSRIC);
    // A full second, five times the wait before a soft reset would begin.
    Frames(lever, 60);
    EXPECT_FLOAT_EQ(lever->pitchAngle, -0.3f);
}

TEST_F(zLeverTest, TheLockIgnoresTheWeightsAndTheDefaultTiltIsTakenAtSetUpAndReset) {
    LeverShape shape;
    shape.defaultTilt = 2;
    zLever* lever = Load(shape);
    ASSERT_NE(lever, nullptr);
    // Tilt 2 starts the bar at side A's stop, before any update has run.
    EXPECT_FLOAT_EQ(lever->pitchAngle, -0.3f);
    zEntEvent(lever, zLever::kEventLock, nullptr);
    Stand(lever, PLAYER_OSRIC, -2.0f);
    Frames(lever, 10);
    EXPECT_FLOAT_EQ(lever->pitchAngle, -0.3f);
    // While locked the bar doesn't even sum the weights, so the side stays at zero with a rider on
    // it.
    EXPECT_EQ(lever->sideBWeight, 0.0f);
    zEntEvent(lever, zLever::kEventUnlock, nullptr);
    Frames(lever, 10);
    EXPECT_GT(lever->pitchAngle, -0.3f);
    zEntEvent(lever, kEventReset, nullptr);
    EXPECT_FLOAT_EQ(lever->pitchAngle, -0.3f);
    // A reset starts the quiet time afresh; no frame has run since, so it is still whole.
    EXPECT_EQ(lever->initialWait, 2.0f);
}

TEST_F(zLeverTest, APassengerIsALiveEntityAndAnIdOfAssetDataAloneCarriesNothing) {
    zLever* lever = Load();
    ASSERT_NE(lever, nullptr);
    const int links = zNeoDrivenLink::Count();
    alignas(8) uint8_t params[16] = {1, 0, 0};
    // Writes the id from byte 8 with its highest byte first, so the last four bytes are 02 00 0C
    // 11.
    for (int i = 0; i < 8; ++i) params[8 + i] = static_cast<uint8_t>(kTarget >> (56 - 8 * i));
    zEntEvent(lever, zLever::kEventAttachPassenger, reinterpret_cast<Zozu::EventAny*>(params));
    EXPECT_EQ(zNeoDrivenLink::Count(), links) << "a direction marker is no entity";
    EXPECT_TRUE(lever->passengerReported);
    // Without parameters the sender itself is the passenger, and it needs this flag to count as an
    // entity.
    p_.baseFlags |= kBaseIsEntity;
    zEntEvent(&p_, 0, lever, zLever::kEventAttachPassenger, nullptr, FE_YES);
    EXPECT_EQ(zNeoDrivenLink::Count(), links + 1) << "the sender rides";
    // Takes the player off the lever again before the teardown destroys the bar's model.
    p_.DriveDetach();
}

// Only the floor is set here, unlike in Stand: the player's own drive update has to find the lever
// under him and mount it.
TEST_F(zLeverTest, APlayerStandingOnTheBarIsMountedOnIt) {
    zLever* lever = Load();
    ASSERT_NE(lever, nullptr);
    p_.floor_object = {FLOOR_XBASE, static_cast<xBase*>(lever)};
    p_.UpdatePlayerDrive(kLeverDt);
    EXPECT_TRUE(p_.MountCheck(lever));
    p_.floor_object = {};
    p_.DriveDetach();
    p_.mountDrive = false;
}

} // namespace
