/*
 * Drives two choices of who plays, one for a fight and one for a slide, by calling their per-frame
 * steps directly and checking the state after each. A live enemy starts the fight's course: the
 * abilities show, a question box comes up, the answer hands over control and locks the characters
 * not chosen, and the locks go once the enemies do. The tests answer by writing the box's
 * response, which the next step reads. States and boxes are static on zVYRNPlayer, so the order of
 * calls within a test matters.
 */
#include "Engine/Game/zNPCBase.h"
#include "zPlayerSwitcherTestSupport.h"

#include <cstdint>

namespace {

using TRC::TRCMsgBox;

class zVYRNPlayerCharacterChoiceTest : public SwitcherTest {
protected:
    void SetUp() override {
        SwitcherTest::SetUp();
        // The flag is static, so each test sets it afresh and does not depend on what ran before.
        zVYRNPlayer::messageBoxCreationOK = true;
    }
    void TearDown() override {
        for (SwitchCharacter& c : characters) c.switchLock = false;
        SwitcherTest::TearDown();
    }
    // One call of PickACombatPlayer counts as one frame, so n is also the number of steps the
    // state machine takes.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) zVYRNPlayer::PickACombatPlayer();
    }
    // Looks the box up by address among the manager's boxes, so it tells whether the question is
    // up, not whether it has been answered.
    static bool Asked(TRCMsgBox& box) { return TRC::MsgBoxManager::Instance().Contains(&box); }
    // The user data pointer carries flag bits as a plain number and is not an address to follow.
    static uintptr_t Flags(const TRCMsgBox& box) { return reinterpret_cast<uintptr_t>(box.userData); }
    /// The encounter runs until the question is up.
    void UntilAsked() {
        // Ten frames are the one that shows the abilities plus the nine up to the question. The
        // ASSERT leaves only this helper when it fails, and the calling test runs on.
        zVyrnCombat::LiveEnemyAdd(&enemy_);
        Frames(10);
        ASSERT_TRUE(Asked(zVYRNPlayer::combatMsgBox));
    }

    zNPCBase enemy_;
};

TEST_F(zVYRNPlayerCharacterChoiceTest, TheCombatQuestionComesNineFramesAfterTheAbilitiesShowNow) {
    Cast({PLAYER_OSRIC, PLAYER_JORY, PLAYER_BOSK});
    Trace({Host::Trace::Hud});
    // Frames without an enemy must not count towards the question's delay, which starts at the
    // first frame with a live one.
    Frames(3);
    EXPECT_EQ(zVYRNPlayer::combatPlayerLock, NotInCombat) << "no live enemy";
    zVyrnCombat::LiveEnemyAdd(&enemy_);
    testing::internal::CaptureStdout();
    Frames(1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "hud \"Show HUD Abilities Now\"\n");
    // Frames 2 to 9 of the encounter: the question is not up yet and the state has not moved. The
    // tenth frame brings both.
    Frames(8);
    EXPECT_FALSE(Asked(zVYRNPlayer::combatMsgBox));
    EXPECT_EQ(zVYRNPlayer::combatPlayerLock, NotInCombat);
    Frames(1);
    ASSERT_TRUE(Asked(zVYRNPlayer::combatMsgBox));
    const TRCMsgBox& box = zVYRNPlayer::combatMsgBox;
    EXPECT_EQ(zVYRNPlayer::combatPlayerLock, PickAFighter);
    EXPECT_STREQ(box.message, "=GLOBAL_DOGATTACK_MESSAGE");
    EXPECT_STREQ(box.header, "=GLOBAL_DOGATTACK_HEADER");
    // Yes stands for Osric and No for Jory; the tests below answer by that pairing.
    EXPECT_STREQ(box.yesText, "=FONT_OSRIC_NAME");
    EXPECT_STREQ(box.noText, "=FONT_JORY_NAME");
    EXPECT_EQ(box.promptType, TRCMsgBox::Button_Yes_No);
    EXPECT_EQ(box.msgType, TRCMsgBox::MsgType_LowPriority);
    EXPECT_EQ(box.inputType, TRCMsgBox::InputTypePrimary);
    EXPECT_EQ(box.responseType, TRCMsgBox::Response_None);
    EXPECT_EQ(Flags(box), 0x00010000u);
}

TEST_F(zVYRNPlayerCharacterChoiceTest, TheQuestionTellsTheMovieWhenAPersonSteersTheBoy) {
    Cast({PLAYER_JORY, PLAYER_OSRIC});
    UntilAsked();
    // Bit 0x100 is added to the 0x00010000 seen when Osric is the one steered.
    EXPECT_EQ(Flags(zVYRNPlayer::combatMsgBox), 0x00010100u);
}

TEST_F(zVYRNPlayerCharacterChoiceTest, TwoPeopleGetNoQuestionAndFightAsTheyAre) {
    Cast({PLAYER_OSRIC, PLAYER_JORY}, 2);
    Trace({Host::Trace::Hud});
    zVyrnCombat::LiveEnemyAdd(&enemy_);
    testing::internal::CaptureStdout();
    Frames(12);
    // The whole output is compared, so over twelve frames the line must come exactly once, and the
    // "Now" form used before a question must not come.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "hud \"Show HUD Abilities\"\n");
    EXPECT_EQ(zVYRNPlayer::combatPlayerLock, InCombat);
    EXPECT_FALSE(Asked(zVYRNPlayer::combatMsgBox));
    EXPECT_EQ(Steered(), (std::vector<int>{1, 1}));
}

TEST_F(zVYRNPlayerCharacterChoiceTest, ChoosingTheBoyHandsHimOverAndLocksTheOthersUntilTheEnemiesAreGone) {
    Cast({PLAYER_OSRIC, PLAYER_JORY, PLAYER_BOSK});
    UntilAsked();
    // The box is taken down and its response written by hand, as if a person had pressed No.
    TRC::MsgBoxManager::Instance().Remove(&zVYRNPlayer::combatMsgBox);
    zVYRNPlayer::combatMsgBox.responseType = TRCMsgBox::Response_No;
    Trace({Host::Trace::Switch, Host::Trace::Hud});
    testing::internal::CaptureStdout();
    Frames(1);
    // The order is part of the check: control moves from index 0 to 1 first, and only then is the
    // HUD told of the new player and refreshed.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "switch kind=-1 from=0 to=1\nhud \"Set Player\" 0 1\nhud \"Refresh HUD Abilities\"\nhud \"Show HUD Abilities\"\n");
    EXPECT_EQ(zVYRNPlayer::combatPlayerLock, InCombat);
    EXPECT_EQ(Steered(), (std::vector<int>{0, 1, 0}));
    // Bosk was not offered in the question, yet he is locked along with Osric. Only the chosen
    // character stays unlocked.
    EXPECT_TRUE(characters[0].switchLock);
    EXPECT_FALSE(characters[1].switchLock);
    EXPECT_TRUE(characters[2].switchLock);
    Frames(2);
    EXPECT_EQ(zVYRNPlayer::combatPlayerLock, InCombat);
    zVyrnCombat::LiveEnemyRemove(&enemy_);
    // Leaving takes two frames: the first only notes that the enemies are gone, the second hides
    // the abilities and releases the locks.
    Frames(1);
    EXPECT_EQ(zVYRNPlayer::combatPlayerLock, ExitingCombat);
    testing::internal::CaptureStdout();
    Frames(1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "hud \"Hide HUD Abilities\"\n");
    EXPECT_EQ(zVYRNPlayer::combatPlayerLock, NotInCombat);
    EXPECT_FALSE(characters[0].switchLock);
    EXPECT_FALSE(characters[2].switchLock);
}

TEST_F(zVYRNPlayerCharacterChoiceTest, AnOldManAlreadySteeredIsChosenWithTheSwitchSound) {
    Cast({PLAYER_OSRIC, PLAYER_JORY});
    UntilAsked();
    // Osric is steered already, so the answer moves no control. The sound at controller 0 and
    // Jory's lock show that it was taken.
    zVYRNPlayer::combatMsgBox.responseType = TRCMsgBox::Response_Yes;
    Frames(1);
    EXPECT_EQ(Steered(), (std::vector<int>{1, 0}));
    EXPECT_EQ(zVyrnWiimoteSoundHelper::GetInstance()->Latest(0), eCharacterSwitch);
    EXPECT_TRUE(characters[1].switchLock);
}

TEST_F(zVYRNPlayerCharacterChoiceTest, ALockedBoyMakesTheOldManFightUnaskedAndStaysLockedAfterwards) {
    Cast({PLAYER_JORY, PLAYER_OSRIC});
    // Jory is locked before the encounter starts, which leaves Osric as the only possible fighter,
    // so control passes to him without a question.
    characters[0].switchLock = true;
    zVyrnCombat::LiveEnemyAdd(&enemy_);
    Frames(2);
    EXPECT_FALSE(Asked(zVYRNPlayer::combatMsgBox));
    EXPECT_EQ(zVYRNPlayer::combatPlayerLock, InCombat);
    EXPECT_EQ(Steered(), (std::vector<int>{0, 1}));
    zVyrnCombat::LiveEnemyRemove(&enemy_);
    Frames(2);
    EXPECT_EQ(zVYRNPlayer::combatPlayerLock, NotInCombat);
    // Leaving combat releases only the locks the choice itself set; one that was there before
    // stays.
    EXPECT_TRUE(characters[0].switchLock);
}

TEST_F(zVYRNPlayerCharacterChoiceTest, APreemptedQuestionLeavesTheChoiceWaitingUntilTheSceneResets) {
    Cast({PLAYER_OSRIC, PLAYER_JORY});
    UntilAsked();
    zVYRNPlayer::combatMsgBox.responseType = TRCMsgBox::Response_Preempted;
    Trace({Host::Trace::Switch});
    testing::internal::CaptureStdout();
    // Three frames but a single trace line: the preempted answer is handled once and then the
    // state waits in PickAFighter.
    Frames(3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "switch question combat preempted\n");
    EXPECT_FALSE(Asked(zVYRNPlayer::combatMsgBox)) << "its later answer would not be read";
    EXPECT_EQ(zVYRNPlayer::combatPlayerLock, PickAFighter);
    EXPECT_EQ(Steered(), (std::vector<int>{1, 0}));
    // The enemy is still live after the reset, so the full ten frames run again and lead to a new
    // question.
    zVYRNPlayer::ResetCombatPlayerLock();
    EXPECT_EQ(zVYRNPlayer::combatPlayerLock, NotInCombat);
    Frames(10);
    EXPECT_TRUE(Asked(zVYRNPlayer::combatMsgBox)) << "the encounter asks again";
}

TEST_F(zVYRNPlayerCharacterChoiceTest, ChoosingTheBoyForTheSlidePutsHimInTheOldMansPlace) {
    Cast({PLAYER_OSRIC, PLAYER_JORY});
    xEntFrame frames[2]{};
    frames[0].mat.pos = {1.0f, 2.0f, 3.0f};
    frames[1].mat.pos = {-4.0f, 0.0f, 8.0f};
    for (int i = 0; i < 2; ++i) {
        frames[i].mat.right = {1.0f, 0.0f, 0.0f};
        frames[i].mat.up = {0.0f, 1.0f, 0.0f};
        frames[i].mat.at = {0.0f, 0.0f, 1.0f};
        characters[i].frame = &frames[i];
    }
    int slope = 0;
    // The int only provides a non-null address, so that handing over the surface can be seen by
    // comparing pointers.
    characters[0].slideSurface = reinterpret_cast<zSlope*>(&slope);
    // Setting this state requests the question; the next PickASlidePlayer puts it up and moves on
    // to PickASlider.
    zVYRNPlayer::SetSlidePlayerLock(zVYRNPlayer::SetSlidingMsg);
    zVYRNPlayer::PickASlidePlayer();
    ASSERT_EQ(zVYRNPlayer::slidePlayerLock, zVYRNPlayer::PickASlider);
    ASSERT_TRUE(Asked(zVYRNPlayer::slideMsgBox));
    EXPECT_STREQ(zVYRNPlayer::slideMsgBox.message, "=GLOBAL_SLIDESTART_MESSAGE");
    // Bit 0x1 sets this question apart from the fight's 0x00010000 with the same character
    // steered.
    EXPECT_EQ(Flags(zVYRNPlayer::slideMsgBox), 0x00010001u);
    zVYRNPlayer::slideMsgBox.responseType = TRCMsgBox::Response_No;
    zVYRNPlayer::PickASlidePlayer();
    EXPECT_EQ(zVYRNPlayer::slidePlayerLock, zVYRNPlayer::Sliding);
    // The two trade places: Jory gets Osric's x of 1 and Osric gets Jory's z of 8.
    EXPECT_FLOAT_EQ(frames[1].mat.pos.x, 1.0f);
    EXPECT_FLOAT_EQ(frames[0].mat.pos.z, 8.0f);
    EXPECT_EQ(characters[1].slideSurface, characters[0].slideSurface);
    EXPECT_EQ(Steered(), (std::vector<int>{0, 1}));
    // Unlike in combat, the chosen character is locked too while the slide lasts.
    EXPECT_TRUE(characters[1].switchLock);
    zVYRNPlayer::SetSlidePlayerLock(zVYRNPlayer::ExitingSlide);
    zVYRNPlayer::PickASlidePlayer();
    EXPECT_EQ(zVYRNPlayer::slidePlayerLock, zVYRNPlayer::NotSliding);
    EXPECT_FALSE(characters[1].switchLock);
    // The frames are locals of this test, so the characters must let go of them before it ends.
    for (SwitchCharacter& c : characters) c.frame = nullptr;
}

TEST_F(zVYRNPlayerCharacterChoiceTest, TwoPeopleSlideWithoutAQuestion) {
    Cast({PLAYER_OSRIC, PLAYER_JORY}, 2);
    zVYRNPlayer::SetSlidePlayerLock(zVYRNPlayer::SetSlidingMsg);
    zVYRNPlayer::PickASlidePlayer();
    EXPECT_EQ(zVYRNPlayer::slidePlayerLock, zVYRNPlayer::Sliding);
    EXPECT_FALSE(Asked(zVYRNPlayer::slideMsgBox));
    // With two people one step goes straight to Sliding, and both characters are locked.
    EXPECT_TRUE(characters[0].switchLock && characters[1].switchLock);
}

} // namespace
