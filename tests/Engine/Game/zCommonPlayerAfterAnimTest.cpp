// After the animation has built a character's bone matrices, its own bends follow in the same frame:
// the jaw while it talks and the head toward what it looks at, each seen in the bone matrices the
// frame leaves on the model.
#include "Engine/Schema/EntityRecords.h"
#include "tests/Engine/Game/StillPoseTestSupport.h"
#include "zCommonPlayerTestSupport.h"

#include <cmath>

namespace {

constexpr float kAfterAnimFrame = 0.125f;
constexpr float kDeg = 0.017453293f;

class zCommonPlayerAfterAnimTest : public CommonPlayerTest, protected StillPoseScene {
protected:
    void SetUp() override {
        CommonPlayerTest::SetUp();
        zPlayerJawFlapper::timeCounter = 0.0f;
        Open("Player");
        p_.ogModel = &skin.model;
        p_.playerAnimTable = table;
        for (BE<float>& scale : record_.ent.Scale) scale = 1.0f;
        p_.Init(&record_);
        p_.ogModel = &skin.model;
        p_.frame = &frame_;
        p_.actionManager.Init(1);
        p_.actionManager.Add(&p_, &idle_);
        p_.actionManager.SetCurrentAction(&idle_);
    }
    void TearDown() override {
        p_.Exit();
        p_.ogModel = nullptr;
        Close();
        zPlayerJawFlapper::timeCounter = 0.0f;
        CommonPlayerTest::TearDown();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) zPlayerUpdate(&p_, nullptr, kAfterAnimFrame);
    }

    IdOnlyAction idle_{0};
    Zozu::xEntPlayerAsset record_{};
};

TEST_F(zCommonPlayerAfterAnimTest, ATalkingJawTurnsHalfWayToItsOpeningEachFrameAndCarriesTheBonesHangingFromIt) {
    // Closed at 0, open at 30 degrees, half a second a cycle: at 0, 1/8 and 1/4 s of talking the jaw
    // aims at 0, 15 and 30 degrees and gets half-way there each frame: 0, 7.5, then 18.75 degrees.
    p_.jawFlapper.Init(&skin.model, 1, 2, zPlayerJawFlapper::JAWBONE_TALK, 1);
    p_.jawFlapper.Start();
    Frames(3);
    const xVec3 at = At(Joint(1));
    EXPECT_NEAR(std::fabs(at.x), std::sin(18.75f * kDeg), 1e-4);
    EXPECT_NEAR(at.y, 0.0f, 1e-5);
    EXPECT_NEAR(at.z, std::cos(18.75f * kDeg), 1e-4);
    // The jaw turns about its second axis, which stays up; it stays where it hangs.
    EXPECT_NEAR(Joint(1).v[1].data.y, 1.0f, 1e-5);
    const xVec3 jaw = Pos(Joint(1));
    EXPECT_NEAR(jaw.y, 1.0f, 1e-5);
    // The bone one unit ahead of the jaw swings with it.
    const xVec3 tip = Pos(Joint(2));
    EXPECT_NEAR(tip.x - jaw.x, at.x, 1e-4);
    EXPECT_NEAR(tip.y - jaw.y, 0.0f, 1e-5);
    EXPECT_NEAR(tip.z - jaw.z, at.z, 1e-4);
}

TEST_F(zCommonPlayerAfterAnimTest, TheHeadTurnsToWhatItLooksAtOnlyInStatesThatAllowItAndNeverInTheRigidBodyFormOrTheFlyCheat) {
    // A point half a radian to the side of the character, level with it, well within reach and
    // limits; after the half-second blend the head faces along the way to it.
    const float yaw = 0.5f;
    const struct {
        const char* what;
        uint32_t stateFlags;
        uint32_t playerFlags;
        bool cheat;
        bool turns;
    } cases[] = {
        {"head-tracking state", kAnimUserHeadTrack, 0, false, true},
        {"other state", 0, 0, false, false},
        {"rigid-body form", kAnimUserHeadTrack, kPlayerFlagContextState, false, false},
        {"fly cheat", kAnimUserHeadTrack, 0, true, false},
    };
    for (const auto& c : cases) {
        p_.headTracker.InitBoneTracker(&skin.model, 1, 2, 1);
        p_.headTracker.SetLimits(-0.4363f, 0.4363f, -0.9f, 0.9f, 20.0f, false);
        p_.headTrackValidPoi = true;
        p_.headTrackBlendToLookAt = false;
        p_.headTrackPoi = {4.0f * std::sin(yaw), 0.0f, 4.0f * std::cos(yaw)};
        pose->UserFlags = c.stateFlags;
        p_.zPlayerFlags |= c.playerFlags;
        p_.cheatMode = c.cheat;
        Frames(8);
        const xVec3 at = At(Joint(1));
        const float wantX = c.turns ? std::sin(yaw) : 0.0f, wantZ = c.turns ? std::cos(yaw) : 1.0f;
        EXPECT_NEAR(at.x, wantX, 1e-3) << c.what;
        EXPECT_NEAR(at.y, 0.0f, 1e-3) << c.what;
        EXPECT_NEAR(at.z, wantZ, 1e-3) << c.what;
        p_.zPlayerFlags &= ~c.playerFlags;
        p_.cheatMode = false;
    }
}

} // namespace
