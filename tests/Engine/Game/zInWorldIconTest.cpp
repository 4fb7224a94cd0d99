// An icon over a device fading by the distance of the nearest visible player: the fade's timing,
// the strict radius tests, the kill and swap paths, its trace lines, and the camera-facing square.
#include "Engine/Game/zInWorldIcon.h"

#include "tests/TraceLines.h"
#include "zVYRNPlayerTestSupport.h"

#include <cmath>

namespace zInWorldIconTests {

constexpr float kQuarter = 0.25f; // a third of a fade per update

// Puts one icon at the origin, wanted while the nearest visible player is more than 1 and less
// than 3 away. The player starts at 2, so the icon is wanted from the first update.
class zInWorldIconFadeTest : public VYRNPlayerTest {
protected:
    void SetUp() override {
        VYRNPlayerTest::SetUp();
        globals.players.playerArray[0] = &p_;
        globals.players.numPlayers = 1;
        StandAt(2.0f);
        const xVec3 origin{0.0f, 0.0f, 0.0f};
        icon_.Setup(0x1234u, &origin, 1.0f, 3.0f, 1.0f);
    }
    /// The player on the x axis, `x` from the icon.
    void StandAt(float x) { model_.Mat[3] = Math::Vector4(x, 0.0f, 0.0f, 1.0f); }
    /// `n` updates of a quarter second; the state after them.
    eFadeState Run(int n) {
        for (int i = 0; i < n; ++i) icon_.UpdateAndRender(kQuarter);
        return icon_.state;
    }

    zInWorldIcon icon_;
};

// The first update only starts the fade, and three steps of a third then make it opaque. At 10 the
// player is out of range, yet seven updates, 1.75 s, still hold the icon; the eighth completes two
// seconds and starts the fade-out, which takes three more.
TEST_F(zInWorldIconFadeTest, AWantedIconStartsAtTheNextUpdateIsOpaqueAfterThreeQuartersOfASecondAndHoldsTwoSeconds) {
    EXPECT_EQ(icon_.state, eFadeState_Off);
    EXPECT_EQ(Run(1), eFadeState_In) << "Off to In at the next update";
    EXPECT_EQ(icon_.alphaT, 0.0f) << "nothing shown in the update that starts it";
    EXPECT_EQ(Run(2), eFadeState_In);
    EXPECT_EQ(Run(1), eFadeState_On) << "opaque 0.75 s after it started";
    EXPECT_EQ(icon_.alphaT, 1.0f);
    EXPECT_FLOAT_EQ(icon_.minOnTime, 2.0f);
    StandAt(10.0f);
    EXPECT_EQ(Run(7), eFadeState_On) << "held while the two seconds run";
    EXPECT_EQ(Run(1), eFadeState_Out) << "fades once two seconds are up";
    EXPECT_EQ(Run(2), eFadeState_Out);
    EXPECT_EQ(Run(1), eFadeState_Off) << "faded over 0.75 s";
    EXPECT_EQ(icon_.alphaT, 0.0f);
}

TEST_F(zInWorldIconFadeTest, BothRadiusTestsAreStrict) {
    const struct {
        float x;
        bool wanted;
    } cases[] = {{0.5f, false}, {1.0f, false}, {1.001f, true}, {2.0f, true}, {2.999f, true}, {3.0f, false}, {4.0f, false}};
    for (const auto& c : cases) {
        // Back to Off, so that one update shows whether the icon is wanted whatever the case
        // before it left behind.
        icon_.Reset();
        StandAt(c.x);
        EXPECT_EQ(Run(1), c.wanted ? eFadeState_In : eFadeState_Off) << c.x;
    }
}

TEST_F(zInWorldIconFadeTest, WithoutAVisiblePlayerTheDistanceIsNineThousandNineHundredNinetyNine) {
    p_.hidden = true;
    const xVec3 origin{0.0f, 0.0f, 0.0f};
    icon_.Setup(0x1234u, &origin, 1.0f, 101.0f, 99.0f);
    EXPECT_EQ(Run(1), eFadeState_In) << "99² < 9999 < 101²";
    icon_.Setup(0x1234u, &origin, 1.0f, 99.0f, 0.0f);
    EXPECT_EQ(Run(1), eFadeState_Off) << "9999 is past 99²";
}

// After two updates the alpha is one third. The disabled update first steps up to two thirds and
// then turns to Out; the next steps back down to one third and turns to In. A change of direction
// therefore never makes the alpha jump.
TEST_F(zInWorldIconFadeTest, AnOwnerThatDisablesTheIconTurnsAFadeInOrAHoldIntoAFadeOutAtOnce) {
    Run(2);
    icon_.enabled = false;
    EXPECT_EQ(Run(1), eFadeState_Out) << "In goes Out in the same update";
    EXPECT_NEAR(icon_.alphaT, 2.0f / 3.0f, 1e-6f) << "the fade-in's step is taken first";
    icon_.enabled = true;
    EXPECT_EQ(Run(1), eFadeState_In) << "wanted again, the fade reverses";
    EXPECT_NEAR(icon_.alphaT, 1.0f / 3.0f, 1e-6f);
    // Waits for On with a limit instead of a fixed count, as the thirds are rounded and may need
    // one more step.
    for (int i = 0; i < 4 && icon_.state != eFadeState_On; ++i) Run(1);
    ASSERT_EQ(icon_.state, eFadeState_On);
    icon_.enabled = false;
    EXPECT_EQ(Run(1), eFadeState_Out) << "the hold ends at once";
    // Disabling also clears the time left to hold, which leaving the radius does not do.
    EXPECT_EQ(icon_.minOnTime, 0.0f);
}

// Reset brings even a dead icon back to Off. A kill while opaque needs three updates to fade.
// Killing a dead icon sets Dying again, but its alpha is already 0, so a single update ends it.
TEST_F(zInWorldIconFadeTest, KillEndsAnOffIconAtOnceAndFadesAnyOtherOut) {
    icon_.Kill();
    EXPECT_EQ(icon_.state, eFadeState_Dead);
    EXPECT_EQ(Run(1), eFadeState_Dead) << "dead is final";
    icon_.Reset();
    Run(4);
    ASSERT_EQ(icon_.state, eFadeState_On);
    icon_.Kill();
    EXPECT_EQ(Run(2), eFadeState_Dying);
    EXPECT_EQ(Run(1), eFadeState_Dead) << "gone within 0.75 s";
    icon_.Kill();
    EXPECT_EQ(icon_.state, eFadeState_Dying) << "a dead icon passes through Dying";
    EXPECT_EQ(Run(1), eFadeState_Dead);
}

// The name has no picture, so the swap must be refused before the state changes; otherwise a shown
// icon would fade out for nothing.
TEST_F(zInWorldIconFadeTest, ASwapToANameWithoutAPictureChangesNothing) {
    Run(4);
    icon_.SwapIcon(0x5678u);
    EXPECT_EQ(icon_.state, eFadeState_On);
    EXPECT_EQ(icon_.newImmModel, nullptr);
}

TEST_F(zInWorldIconFadeTest, ASwapWithoutAPictureToTakeOverEndsDead) {
    Run(4);
    // Forces the state SwapIcon refuses to enter here. The old picture fades over three updates,
    // and with no new model to take its place the icon ends.
    icon_.state = eFadeState_Swap;
    EXPECT_EQ(Run(3), eFadeState_Dead);
}

// Four updates give only two lines: the start at alpha 0 and the arrival at 255. The two steps
// between them change no state and print nothing.
TEST_F(zInWorldIconFadeTest, EachStateChangeIsTracedWithItsAlphaByte) {
    const auto lines = TraceLinesOf(static_cast<uint64_t>(Host::Trace::Hud), "hud icon", [&] { Run(4); });
    EXPECT_EQ(lines, (std::vector<std::string>{"hud icon 0x00001234 state=1 alpha=0", "hud icon 0x00001234 state=2 alpha=255"}));
}

// 0.5 gives 127.5, cut to 127. A fade can overshoot by a frame's step, and 1 + 1/60 would give 259
// without the limit. Negative values must be caught before the conversion, because C++ leaves the
// result of turning a negative float into an unsigned integer undefined.
TEST(zInWorldIconAlphaTest, TheAlphaByteTruncatesAndStaysWithinAByte) {
    const std::pair<float, uint32_t> cases[] = {{0.0f, 0u}, {0.5f, 127u}, {1.0f, 255u}, {1.0f + 1.0f / 60.0f, 255u}, {-0.01f, 0u}};
    for (auto [alpha, byte] : cases) EXPECT_EQ(zInWorldIconAlphaByte(alpha), byte) << alpha;
}

xMat4x3 CameraAtOrigin() {
    xMat4x3 m{};
    m.right = {1.0f, 0.0f, 0.0f};
    m.up = {0.0f, 1.0f, 0.0f};
    m.at = {0.0f, 0.0f, 1.0f};
    return m;
}

void ExpectNear(const xVec3& a, const xVec3& b, int corner) {
    EXPECT_NEAR(a.x, b.x, 1e-5f) << corner;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << corner;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << corner;
}

// Corners come top first, and in each pair the one on the camera's right first; a size of 2 puts
// them 1 from the centre. For the icon at (10, 5, 0) the height of 5 is ignored: the line of sight
// in the ground plane runs along x, so the width runs along z.
TEST(zInWorldIconCornersTest, TheSquareStaysUprightAndTurnsAboutTheVerticalToFaceTheCamera) {
    xVec3 k[4];
    // In front: across the view, along x.
    zInWorldIconCorners({0.0f, 0.0f, 10.0f}, 2.0f, CameraAtOrigin(), k);
    const xVec3 front[4] = {{1.0f, 1.0f, 10.0f}, {-1.0f, 1.0f, 10.0f}, {1.0f, -1.0f, 10.0f}, {-1.0f, -1.0f, 10.0f}};
    for (int i = 0; i < 4; ++i) ExpectNear(k[i], front[i], i);
    // To the side and above: still upright, its width across the line of sight in the ground plane.
    zInWorldIconCorners({10.0f, 5.0f, 0.0f}, 2.0f, CameraAtOrigin(), k);
    const xVec3 side[4] = {{10.0f, 6.0f, -1.0f}, {10.0f, 6.0f, 1.0f}, {10.0f, 4.0f, -1.0f}, {10.0f, 4.0f, 1.0f}};
    for (int i = 0; i < 4; ++i) ExpectNear(k[i], side[i], i);
}

TEST(zInWorldIconCornersTest, StraightAboveOrAtTheCameraTheSquareTakesTheCamerasWidth) {
    xMat4x3 camera = CameraAtOrigin();
    // The camera's right is moved from x to z so that a width fixed along x would fail.
    camera.right = {0.0f, 0.0f, 1.0f};
    // In both places the icon has no horizontal offset from the camera, so no facing direction can
    // be worked out. Dividing by that zero length would spoil the corners. Corners 0 and 3 are
    // opposite, so checking these two fixes the square's centre and size.
    for (const xVec3 pos : {xVec3{0.0f, 5.0f, 0.0f}, xVec3{0.0f, 0.0f, 0.0f}}) {
        xVec3 k[4];
        zInWorldIconCorners(pos, 2.0f, camera, k);
        ExpectNear(k[0], {pos.x, pos.y + 1.0f, pos.z + 1.0f}, 0);
        ExpectNear(k[3], {pos.x, pos.y - 1.0f, pos.z - 1.0f}, 3);
    }
}

} // namespace zInWorldIconTests
