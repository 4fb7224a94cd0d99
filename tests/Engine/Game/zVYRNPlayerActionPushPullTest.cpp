// Pushing and pulling: the character is snapped across the ground onto its spot of the object (the
// old man 0.95 farther back) and turned to the spot's facing; it pushes while its stick points at
// the object and lets go through the release once it stops.
#include "Engine/Game/zPushPull.h"
#include "Engine/Game/zVYRNPlayerActionPushPull.h"
#include "zVYRNPlayerActionTestSupport.h"

namespace {

// An eighth of a second is exact in binary, and eight steps make one whole second.
constexpr float kPushDt = 0.125f;

// Sets up one object with a single spot two units along its own +z, and the player already holding
// that spot in the device's first slot. The interaction is not yet in use: a test calls Use() when
// it wants that.
class zPlayerPushPullTest : public VYRNActionTest {
protected:
    void SetUp() override {
        VYRNActionTest::SetUp();
        pushPull_.AddStandardTransitionsFrom(table_, "Idle01");
        objectFrame_.mat = Identity();
        object_.frame = &objectFrame_;
        // Given in the object's own frame. With the object unturned at (3, 4, 5) the spot lies at
        // x 3, z 7.
        point_.localPosition = {0.0f, 0.0f, 2.0f};
        point_.localFacing = {0.0f, 0.0f, 1.0f};
        device_.attachPoints = &point_;
        device_.attachPointCount = 1;
        device_.theObject = &object_;
        device_.attached[0].player = &p_;
        device_.attached[0].attachPoint = 0;
        frame_.mat.pos = {0.0f, 0.0f, 0.0f};
    }
    void TearDown() override {
        // The frame and the device are members of this class and are destroyed before the base's
        // player, so the pointers to them are dropped first.
        object_.frame = nullptr;
        p_.interactionManager.currentInteraction = nullptr;
        VYRNActionTest::TearDown();
    }
    void AddActionsUnderTest() override { M().Add(&p_, &pushPull_); }

    /// The device is in use: the manager holds it, active.
    void Use() {
        p_.interactionManager.currentInteraction = &device_;
        p_.interactionManager.state = eInteractionStateActive;
    }
    // Writes the direction straight into the player's slot, in the same local frame as the spot's
    // facing, so no pad or camera is involved.
    void Stick(const xVec3& local) { device_.attached[0].localStickDir = local; }

    zPlayerPushPull pushPull_;
    zPushPull device_;
    zPushPull::AttachPoint point_;
    xEnt object_;
    xEntFrame objectFrame_{};
};

// The character stands at the origin, so the expected delta equals the target position. Turned,
// the object's at is +x and the spot moves from (3, 7) to (5, 5) in x and z. The old man's 0.95 is
// taken off along the facing: 7 - 0.95 in z when unturned, 5 - 0.95 = 3 + 1.05 in x when turned.
TEST_F(zPlayerPushPullTest, TheCharacterIsSnappedAcrossTheGroundOntoItsSpotTheOldManStandingFartherBack) {
    struct Case {
        const char* what;
        ePlayerName name;
        bool turned; ///< the object turned a quarter round, its at along +x
        xVec3 dpos;
    };
    const Case cases[] = {
        {"the boy, object unturned", PLAYER_JORY, false, {3.0f, 0.0f, 7.0f}},
        {"the old man, object unturned", PLAYER_OSRIC, false, {3.0f, 0.0f, 7.0f - 0.95f}},
        {"the dog, object turned", PLAYER_BOSK, true, {5.0f, 0.0f, 5.0f}},
        {"the old man, object turned", PLAYER_OSRIC, true, {3.0f + 1.05f, 0.0f, 5.0f}},
    };
    Use();
    M().SetCurrentAction(&pushPull_);
    for (const Case& c : cases) {
        p_.eName = c.name;
        objectFrame_.mat = Identity();
        if (c.turned) {
            // With up left at +y, right has to become -z for the three axes to stay a proper
            // rotation.
            objectFrame_.mat.right = {0.0f, 0.0f, -1.0f};
            objectFrame_.mat.at = {1.0f, 0.0f, 0.0f};
        }
        objectFrame_.mat.pos = {3.0f, 4.0f, 5.0f};
        frame_.mode = 0;
        // A vertical delta of 9 is put in beforehand to show that Move replaces it with 0 and does
        // not add to it.
        frame_.dpos = {0.0f, 9.0f, 0.0f};
        pushPull_.Move(nullptr, kPushDt, &frame_);
        EXPECT_FLOAT_EQ(frame_.dpos.x, c.dpos.x) << c.what;
        EXPECT_EQ(frame_.dpos.y, 0.0f) << c.what << ": only across the ground";
        EXPECT_FLOAT_EQ(frame_.dpos.z, c.dpos.z) << c.what;
        EXPECT_TRUE(frame_.mode & kFrameDpos) << c.what;
        // Facing +z, the character turns to a spot facing +x a quarter round at 2 pi per second.
        EXPECT_EQ(frame_.mode & kFrameDrot ? std::fabs(frame_.drot.angle) : 0.0f,
                  c.turned ? 2.0f * 3.14159265f * kPushDt : 0.0f) << c.what;
    }
}

// With nobody in the slot, Move has no spot to aim at and must leave the frame's mode untouched,
// so neither a move nor a turn is applied.
TEST_F(zPlayerPushPullTest, ACharacterHoldingNoSpotIsNotMoved) {
    Use();
    M().SetCurrentAction(&pushPull_);
    device_.attached[0].player = nullptr;
    frame_.mode = 0;
    pushPull_.Move(nullptr, kPushDt, &frame_);
    EXPECT_EQ(frame_.mode, 0u);
}

TEST_F(zPlayerPushPullTest, TheStickPushesWhileItsDotWithTheSpotFacingIsAboveZero) {
    Use();
    M().SetCurrentAction(&pushPull_);
    xAnimSingle single{};
    single.State = xAnimTableGetState(table_, "PushPullPush01");
    struct Case {
        xVec3 stick;
        bool pushes;
    };
    const Case cases[] = {{{0.0f, 0.0f, 1.0f}, true}, {{0.1f, 0.0f, 0.01f}, true}, {{1.0f, 0.0f, 0.0f}, false},
                          {{0.0f, 0.0f, -1.0f}, false}, {{0.0f, 0.0f, 0.0f}, false}};
    for (const Case& c : cases) {
        Stick(c.stick);
        EXPECT_EQ(zPlayerPushPull::anPushCheck(nullptr, &single, nullptr), c.pushes ? 1u : 0u);
        EXPECT_EQ(zPlayerPushPull::anMoveStopCheck(nullptr, &single, nullptr), c.pushes ? 0u : 1u);
        EXPECT_EQ(zPlayerPushPull::anReleaseCheck(nullptr, &single, nullptr), c.pushes ? 0u : 1u);
    }
    Stick({0.0f, 0.0f, 1.0f});
    device_.viss = false;
    EXPECT_FALSE(zPlayerPushPull::anPushCheck(nullptr, &single, nullptr)) << "a hidden object is not pushed";
    device_.viss = true;
    device_.alive = false;
    EXPECT_FALSE(zPlayerPushPull::anPushCheck(nullptr, &single, nullptr)) << "nor a dead one";
    device_.alive = true;
    // The object is alive again and the stick still points forward, so the missing player is the
    // only thing left that can cause the release.
    device_.attached[0].player = nullptr;
    EXPECT_TRUE(zPlayerPushPull::anReleaseCheck(nullptr, &single, nullptr)) << "holding no spot lets go";
}

// Follows one whole use of the object frame by frame, from the player's idle back to it. Leaving
// the action must also clear its own interaction pointer and the one in the player's manager.
TEST_F(zPlayerPushPullTest, PushingThenRestingTheStickRunsPushIdleReleaseAndBackToIdle) {
    Stick({0.0f, 0.0f, 1.0f});
    Use();
    Frame(kPushDt);
    EXPECT_EQ(M().currentAction, &pushPull_);
    EXPECT_STREQ(Playing(), "PushPullStart01");
    EXPECT_EQ(pushPull_.theInteraction, &device_);
    // Eight steps are one second, which takes the start to its end; the stick is still held, so
    // pushing follows.
    for (int i = 0; i < 8; ++i) Frame(kPushDt);
    EXPECT_STREQ(Playing(), "PushPullPush01") << "at the end of the start, pushing";
    Stick({0.0f, 0.0f, 0.0f});
    Frame(kPushDt);
    EXPECT_STREQ(Playing(), "PushPullIdle01") << "the stick rests";
    // The stick still rests, so the push idle lasts a single frame before the release begins.
    Frame(kPushDt);
    EXPECT_STREQ(Playing(), "PushPullRelease01");
    for (int i = 0; i < 9; ++i) Frame(kPushDt);
    EXPECT_EQ(M().currentAction, &idle_) << "the release ends in idle";
    EXPECT_EQ(pushPull_.theInteraction, nullptr);
    EXPECT_EQ(p_.interactionManager.currentInteraction, nullptr) << "the interaction is stopped";
}

} // namespace
