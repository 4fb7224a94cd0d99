// Dog levers made from their records through the loading road: the stand point in front of the
// casing, who is offered the lever and from how far, the handle's swing down once the pull has begun
// and its spring back after the release, the reset's ready flag and the dogs it lets go.
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Game/zBoskLever.h"
#include "Engine/Game/zBoskPlayer.h"
#include "Engine/Game/zEntEvent.h"
#include "SceneObjectTestSupport.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "zCommonPlayerTestSupport.h"

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>

namespace {

// Both levers are loaded in each test; the second matters to the reset test, which needs a dog
// bound to a different lever.
constexpr uint64_t kDogLever = 0x2000C18, kOtherLever = 0x2000C19;
constexpr float kDogDt = 1.0f / 60.0f;

// The record after its head: no icon offset; the handle at (1, 0.5, 2) unturned and unscaled; the
// casing at (1, 0.5, 2) turned a quarter about Y, so that its at row is +x; no models; alive or not.
std::string DogLeverFields(bool alive) {
    std::ostringstream d;
    // The fields must follow the record's layout in order, with pads covering the bytes not set
    // here. The stream prints six digits, so the quarter turn reads 1.5708 and is off by a few
    // millionths, which the 1e-5 tolerances below absorb.
    d << "f32 0 0 0\n  f32 1 0.5 2\n  f32 0 0 0\n  pad 12\n  pad 64\n  f32 1 1 1\n  f32 1 0.5 2\n  f32 " << std::numbers::pi_v<float> / 2.0f
      << " 0 0\n  pad 12\n  pad 64\n  f32 1 1 1\n  pad 4\n  u64 0\n  u8 " << (alive ? 1 : 0) << "\n  pad 3";
    return d.str();
}

class zBoskLeverTest : public PlayerRigTest<zBoskPlayer, SceneObjectTest> {
protected:
    using Rig = PlayerRigTest<zBoskPlayer, SceneObjectTest>;
    void SetUp() override {
        Rig::SetUp();
        p_.eName = PLAYER_BOSK;
        // Entered in the global player list so that code going through the players can find this
        // dog.
        globals.players.playerArray[0] = &p_;
        globals.players.numPlayers = 1;
        // Physics must be up before Load, since the levers get their handle bodies there.
        Physics::HavokStartup();
    }
    void TearDown() override {
        p_.leverLink = nullptr;
        // The handle bodies are given back while the physics world still exists, so this must come
        // before HavokShutdown. A lever that was never loaded is not found and is skipped.
        for (uint64_t id : {kDogLever, kOtherLever})
            if (auto* lever = Find<zBoskLever>(id)) lever->HavokRelease();
        Physics::HavokShutdown();
        Rig::TearDown();
    }
    // Returns null when the records do not load or the handle has no rigid body, so each test
    // asserts the result before using it.
    zBoskLever* Load(bool alive = true) {
        if (!LoadRecords({{kDogLever, "BoskLever", 1, DogLeverFields(alive), "pad 12", {}, ""},
                          {kOtherLever, "BoskLever", 1, DogLeverFields(true), "pad 12", {}, ""}}))
            return nullptr;
        // Setup runs once both records are in, not between them.
        for (uint64_t id : {kDogLever, kOtherLever})
            if (auto* lever = Find<zBoskLever>(id)) lever->Setup();
        auto* lever = Find<zBoskLever>(kDogLever);
        return lever && lever->leverHandleRigidBody ? lever : nullptr;
    }
    // Fixed steps of 1/60 s: 10 of them make 1/6 s, half of the handle's travel time of 1/3 s.
    static void Steps(zBoskLever* lever, int n) {
        for (int i = 0; i < n; ++i) lever->TimeStep(kDogDt);
    }
    /// The handle's turn about X from its rest, from its up row.
    static float HandleAngle(const zBoskLever* lever) { return std::atan2(lever->handleMat.up.z, lever->handleMat.up.y); }
};

TEST_F(zBoskLeverTest, TheDogStandsTwoPointFourInFrontOfTheCasingFacingIt) {
    zBoskLever* lever = Load();
    ASSERT_NE(lever, nullptr);
    // The casing's at row is +x and the spot lies 2.4 against it, at x = 1 - 2.4 = -1.4. From
    // there the dog looks along +x, toward the casing.
    EXPECT_NEAR(lever->dirLoc.x, 1.0f - 2.4f, 1e-5f);
    EXPECT_NEAR(lever->dirLoc.y, 0.5f, 1e-5f);
    EXPECT_NEAR(lever->dirLoc.z, 2.0f, 1e-5f);
    EXPECT_NEAR(lever->dirRot.x, 1.0f, 1e-5f);
    EXPECT_NEAR(lever->dirRot.z, 0.0f, 1e-5f);
    xVec3 at{};
    lever->GetStartPosition(&p_, at);
    EXPECT_EQ(at.x, lever->dirLoc.x);
}

TEST_F(zBoskLeverTest, TheLeverIsOfferedOnlyNearTheStandPointAtRestAndAlive) {
    zBoskLever* lever = Load();
    ASSERT_NE(lever, nullptr);
    struct Case {
        const char* what;
        float dx;
        float timer;
        bool alive;
        bool starts;
    };
    const Case cases[] = {
        {"0.99 from the spot", 0.99f, 0.0f, true, true},
        {"1.01 from the spot", 1.01f, 0.0f, true, false},
        {"the handle moving", 0.0f, 0.1f, true, false},
        {"dead", 0.0f, 0.0f, false, false},
    };
    for (const Case& c : cases) {
        // The dog is moved sideways along z from the spot, and the cases at 0.99 and 1.01 bracket
        // a reach of one unit. Timer and Alive are set anew each time, so no case inherits from
        // the one before.
        frame_.mat.pos = xVec3Sum(lever->dirLoc, {0.0f, 0.0f, c.dx});
        lever->handleMoveTimer = c.timer;
        lever->Alive = c.alive;
        EXPECT_EQ(lever->CanStart(&p_), c.starts) << c.what;
    }
}

TEST_F(zBoskLeverTest, TheHandleSwingsSixtyFiveDegreesInAThirdOfASecondOnceThePullHasBegun) {
    zBoskLever* lever = Load();
    ASSERT_NE(lever, nullptr);
    // In the handle's own space. Its world position is taken before the swing and again after it,
    // and must not move.
    const xVec3 pivot{-0.43f, 0.9f, -0.65f};
    xVec3 pivotAtRest{};
    xMat4x3ToWorld(&pivotAtRest, &lever->handleMat, &pivot);
    // A positive timer is the swing down, counted toward 0. It stands still until boskReady is
    // set.
    lever->handleMoveTimer = 1.0f / 3.0f;
    Steps(lever, 5);
    EXPECT_EQ(lever->handleMoveTimer, 1.0f / 3.0f) << "not before boskReady";
    EXPECT_EQ(HandleAngle(lever), 0.0f);
    lever->boskReady = true;
    Steps(lever, 10);
    // The angle is 65 degrees, 1.134464 radians, and half the time gives half of it. The absolute
    // value leaves the direction of the turn open.
    EXPECT_NEAR(std::fabs(HandleAngle(lever)), 1.134464f / 2.0f, 1e-4f) << "half way";
    // With the 10 before, this makes 21 steps, one more than the 20 that fill 1/3 s, so rounding
    // cannot leave a remnant on the timer.
    Steps(lever, 11);
    EXPECT_EQ(lever->handleMoveTimer, 0.0f);
    EXPECT_NEAR(std::fabs(HandleAngle(lever)), 1.134464f, 1e-5f);
    xVec3 pivotNow{};
    xMat4x3ToWorld(&pivotNow, &lever->handleMat, &pivot);
    EXPECT_NEAR(pivotNow.y, pivotAtRest.y, 1e-5f) << "it turns about its pivot";
    EXPECT_NEAR(pivotNow.z, pivotAtRest.z, 1e-5f);

    zEntEvent(lever, zBoskLever::kEventRelease, nullptr);
    // A negative timer is the spring back, counted up toward 0 over the same 1/3 s.
    EXPECT_EQ(lever->handleMoveTimer, -1.0f / 3.0f);
    Steps(lever, 10);
    EXPECT_NEAR(std::fabs(HandleAngle(lever)), 1.134464f / 2.0f, 1e-4f) << "half way back";
    Steps(lever, 11);
    EXPECT_EQ(lever->handleMoveTimer, 0.0f);
    // Compared exactly: the handle must return to its rest pose without a leftover angle.
    EXPECT_EQ(HandleAngle(lever), 0.0f) << "at rest after the spring back";
    EXPECT_FALSE(lever->boskReady);
    EXPECT_TRUE(lever->Alive);
}

TEST_F(zBoskLeverTest, AfterTheSpringBackALeverWhoseRecordIsNotAliveIsNotOfferedAgain) {
    zBoskLever* lever = Load(false);
    ASSERT_NE(lever, nullptr);
    EXPECT_FALSE(lever->Alive);
    zEntEvent(lever, zBoskLever::kEventEnable, nullptr);
    EXPECT_TRUE(lever->Alive);
    lever->Update(kDogDt);
    EXPECT_FALSE(lever->Alive) << "in use";
    zEntEvent(lever, zBoskLever::kEventRelease, nullptr);
    Steps(lever, 21);
    // The dog stands exactly on the spot and the spring back is over, so neither distance nor a
    // moving handle can be the cause of the refusal.
    frame_.mat.pos = lever->dirLoc;
    EXPECT_FALSE(lever->CanStart(&p_));
}

TEST_F(zBoskLeverTest, AResetLetsGoOnlyOfTheDogsBoundToThatLever) {
    zBoskLever* lever = Load();
    ASSERT_NE(lever, nullptr);
    auto* other = Find<zBoskLever>(kOtherLever);
    ASSERT_NE(other, nullptr);
    // The dog is bound to the other lever, so the first reset must leave his link alone and the
    // second, sent to his own lever, must clear it.
    p_.leverLink = other;
    zEntEvent(lever, kEventReset, nullptr);
    EXPECT_EQ(p_.leverLink, other);
    zEntEvent(other, kEventReset, nullptr);
    EXPECT_EQ(p_.leverLink, nullptr);
}

} // namespace
