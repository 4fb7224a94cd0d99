// The overhead press prompt: the two pictures of each prompt kind taking turns at the prompt's
// period, the time carried over, and players of the computer's whose image never changes.
#include "Engine/Game/zButtonMashIcon.h"

#include "Engine/Game/zOverheadIcon.h"
#include "Engine/Game/zPlayerInputAI.h"
#include "Engine/Game/zUIImage.h"
#include "zVYRNPlayerTestSupport.h"

namespace zButtonMashIconTests {

// Sets up the prompt on a player's overhead image, feeds it hand-picked time steps and reads back
// the hash of the picture the image holds. Setup chooses the pair of pictures for a kind and puts
// up the first unless told to hide it; UpdateAndRender then adds up time and swaps the pair at
// each full period. The image is the fixture's own member, so SetUp lends it to the player and
// TearDown takes it back before the base class cleans up.
class zButtonMashIconTest : public VYRNPlayerTest {
protected:
    void SetUp() override {
        VYRNPlayerTest::SetUp();
        OverheadIcon::Clear();
        p_.overheadImage.uiImage = &image_;
    }
    void TearDown() override {
        p_.overheadImage.uiImage = nullptr;
        OverheadIcon::Clear();
        VYRNPlayerTest::TearDown();
    }
    uint32_t Shown() const { return p_.overheadImage.curTextureRefHash; }

    zUIImage image_;
    zButtonMashIcon masher_;
};

TEST_F(zButtonMashIconTest, EachKindHasItsPairOfPicturesAndTheFirstShowsUnlessHidden) {
    const struct {
        int kind;
        uint32_t up, down;
    } cases[] = {{0, 0xA410BB4Au, 0xE0991231u}, {1, 0xF28BC265u, 0xD5C86324u}, {2, 0xA410BB4Au, 0xA410BB4Au},
                 {3, 0xF28BC265u, 0xF28BC265u}, {4, 0x55BDF3A8u, 0x55BDF3A8u}, {5, 0xC708FDD3u, 0xC708FDD3u}};
    for (const auto& c : cases) {
        // Cleared for each kind, so that a picture left from the kind before cannot pass for one
        // put up by this Setup.
        p_.overheadImage.curTextureRefHash = 0;
        masher_.Setup(&p_, c.kind, 0.1f, false);
        EXPECT_EQ(masher_.StrHashButtonUp, c.up) << c.kind;
        EXPECT_EQ(masher_.StrHashButtonDown, c.down) << c.kind;
        EXPECT_EQ(Shown(), c.up) << c.kind;
        EXPECT_FLOAT_EQ(p_.overheadImage.displayTimer, 0.101f) << "a hundredth longer than the period";
    }
    p_.overheadImage.curTextureRefHash = 0;
    masher_.Setup(&p_, 6, 0.1f, true);
    EXPECT_EQ(masher_.StrHashButtonUp, 0xC708FDD3u) << "an unknown kind keeps the pictures it had";
    EXPECT_EQ(Shown(), 0u) << "a hidden prompt shows nothing at first";
}

TEST_F(zButtonMashIconTest, APeriodOfATwoTenthsFlipsTwiceInFortyFiveHundredthsCarryingFiveHundredths) {
    masher_.Setup(&p_, 0, 0.2f, false);
    // The time runs 0.15, no flip; 0.30, flip with 0.10 carried; 0.25, flip with 0.05 carried.
    masher_.UpdateAndRender(0.15f);
    EXPECT_TRUE(masher_.iconMashUp);
    masher_.UpdateAndRender(0.15f);
    EXPECT_FALSE(masher_.iconMashUp);
    EXPECT_EQ(Shown(), 0xE0991231u);
    masher_.UpdateAndRender(0.15f);
    EXPECT_TRUE(masher_.iconMashUp);
    EXPECT_EQ(Shown(), 0xA410BB4Au);
    EXPECT_NEAR(masher_.currentTime, 0.05f, 1e-6f);
}

TEST_F(zButtonMashIconTest, APlayerOfTheComputersNeverChangesTheImage) {
    zPlayerInputAI ai;
    p_.playerInput = &ai;
    masher_.Setup(&p_, 0, 0.2f, false);
    for (int i = 0; i < 3; ++i) masher_.UpdateAndRender(0.15f);
    EXPECT_TRUE(masher_.iconMashUp) << "the flag flips all the same";
    EXPECT_EQ(Shown(), 0u);
    // The computer's input is a local of this test, so the player must let go of it before
    // TearDown runs.
    p_.playerInput = &human_;
}

TEST_F(zButtonMashIconTest, WithoutAPeriodTheFirstPictureStays) {
    masher_.Setup(&p_, 0, 0.0f, false);
    // Three updates, an odd number: one flip per update would end on the second picture and be
    // noticed.
    for (int i = 0; i < 3; ++i) masher_.UpdateAndRender(0.15f);
    EXPECT_TRUE(masher_.iconMashUp);
    EXPECT_EQ(Shown(), 0xA410BB4Au);
}

} // namespace zButtonMashIconTests
