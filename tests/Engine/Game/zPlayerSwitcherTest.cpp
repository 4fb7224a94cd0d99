#include "Engine/Core/x/xString.h"
#include "Engine/Game/zNPCBase.h"
#include "zPlayerSwitcherTestSupport.h"

namespace {

using zPlayerSwitcherTest = SwitcherTest;
using Kind = zPlayerSwitcher::Kind;

// Follows one switch through all its effects: the trace shows the hand-over before the two HUD
// messages, the same controller object now feeds slot 1, and the sound, the remote's sound and the
// overhead marker each come once or as the latest entry.
TEST_F(zPlayerSwitcherTest, TheSwitchButtonHandsThePersonTheNextCharacterAndAnnouncesIt) {
    Cast({PLAYER_OSRIC, PLAYER_JORY});
    Trace({Host::Trace::Switch, Host::Trace::Hud});
    controllers[0].switchPressed = true;
    testing::internal::CaptureStdout();
    zPlayerSwitcher::Update(1.0f / 60.0f, Kind::kVoluntary);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "switch kind=0 from=0 to=1\nhud \"Set Player\" 0 1\nhud \"Refresh HUD Abilities\"\n");
    EXPECT_EQ(Steered(), (std::vector<int>{0, 1}));
    EXPECT_EQ(characters[1].playerInput, &controllers[0]);
    EXPECT_EQ(sound.events, (std::vector<unsigned int>{0x3835F5B0}));
    EXPECT_EQ(zVyrnWiimoteSoundHelper::GetInstance()->Latest(0), eCharacterSwitch);
    ASSERT_EQ(characters[1].markers.size(), 1u);
    EXPECT_EQ(characters[1].markers[0].first, xStrHash("Player1_Overhead_Texture_reference"));
    EXPECT_EQ(characters[1].markers[0].second, 5.0f);
}

TEST_F(zPlayerSwitcherTest, NothingSwitchesWhileALiveEnemyIsRegisteredUntilItGoesAway) {
    Cast({PLAYER_OSRIC, PLAYER_JORY});
    controllers[0].switchPressed = true;
    {
        zNPCBase enemy;
        zVyrnCombat::LiveEnemyAdd(&enemy);
        zPlayerSwitcher::Update(0.0f, Kind::kVoluntary);
        EXPECT_EQ(Steered(), (std::vector<int>{1, 0}));
    }
    // The enemy's object has gone: it no longer counts as alive.
    EXPECT_EQ(zVyrnCombat::numLiveEnemies, 0u);
    zPlayerSwitcher::Update(0.0f, Kind::kVoluntary);
    EXPECT_EQ(Steered(), (std::vector<int>{0, 1}));
}

// The bird sits in slot 1, right after the person, and the dog in slot 2. A free dog gives {0, 0,
// 1}, so the bird is passed over even as the nearer slot. With the dog ruled out only the bird is
// left, and the person stays put: {1, 0, 0}.
TEST_F(zPlayerSwitcherTest, TheBirdIsNeverChosenNorALockedOrFaintedOrHiddenCharacter) {
    FaintedStandInAction fainted;
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas cannot capture; the fainted action is passed in
        // for the one case that needs it.
        void (*prepare)(SwitchCharacter& dog, FaintedStandInAction& fainted);
        std::vector<int> steered;
    };
    const Case cases[] = {
        {"a free dog is chosen over the bird", [](SwitchCharacter&, FaintedStandInAction&) {}, {0, 0, 1}},
        {"locked", [](SwitchCharacter& dog, FaintedStandInAction&) { dog.switchLock = true; }, {1, 0, 0}},
        {"fainted", [](SwitchCharacter& dog, FaintedStandInAction& f) { dog.actionManager.currentAction = &f; }, {1, 0, 0}},
        {"hidden", [](SwitchCharacter& dog, FaintedStandInAction&) { dog.hidden = true; }, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh fixture state, but the characters are members and survive
        // the tear-down. What a case changed on the dog is therefore put back by hand.
        TearDown();
        SetUp();
        characters[2].switchLock = characters[2].hidden = false;
        Cast({PLAYER_OSRIC, PLAYER_QUIB, PLAYER_BOSK});
        c.prepare(characters[2], fainted);
        controllers[0].switchPressed = true;
        zPlayerSwitcher::Update(0.0f, Kind::kVoluntary);
        EXPECT_EQ(Steered(), c.steered);
        // The action is a local of this test and the characters live longer, so the pointer must
        // not stay behind.
        characters[2].actionManager.currentAction = nullptr;
    }
}

TEST_F(zPlayerSwitcherTest, AFaintedPersonCannotStartASwitch) {
    FaintedStandInAction fainted;
    Cast({PLAYER_OSRIC, PLAYER_JORY});
    characters[0].actionManager.currentAction = &fainted;
    controllers[0].switchPressed = true;
    zPlayerSwitcher::Update(0.0f, Kind::kVoluntary);
    EXPECT_EQ(Steered(), (std::vector<int>{1, 0}));
    // Cleared before the local action goes out of scope, since the tear-down still works on the
    // characters.
    characters[0].actionManager.currentAction = nullptr;
}

// One lock and one pressed button meet both kinds of request. The voluntary one leaves the person
// in slot 0; the forced one, traced as kind 3, moves it to slot 1.
TEST_F(zPlayerSwitcherTest, ALockedCharacterIsLeftOnlyByAForcedRequest) {
    Cast({PLAYER_OSRIC, PLAYER_JORY});
    Trace({Host::Trace::Switch});
    characters[0].switchLock = true;
    controllers[0].switchPressed = true;
    zPlayerSwitcher::Update(0.0f, Kind::kVoluntary);
    EXPECT_EQ(Steered(), (std::vector<int>{1, 0}));
    testing::internal::CaptureStdout();
    zPlayerSwitcher::Update(0.0f, Kind::kOldManToBoy);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "switch kind=3 from=0 to=1\n");
    EXPECT_EQ(Steered(), (std::vector<int>{0, 1}));
}

// No button is pressed here: the kind alone makes the request, and it works only if the person
// steers the character it starts from. Where two targets would do, preference beats slot order.
// With the bird in slot 0, the old man in 1 and the boy in 2, the bird's request gives {0, 0, 1}.
TEST_F(zPlayerSwitcherTest, ForcedRequestsReachOnlyTheirCharacterAndAnAITarget) {
    struct Case {
        const char* name;
        std::initializer_list<ePlayerName> cast;
        int kind;
        std::vector<int> steered;
    };
    const Case cases[] = {
        {"the boy goes to the old man", {PLAYER_JORY, PLAYER_OSRIC}, Kind::kBoyToOldMan, {0, 1}},
        {"the bird goes to the boy before the old man", {PLAYER_QUIB, PLAYER_OSRIC, PLAYER_JORY}, Kind::kBirdToHuman, {0, 0, 1}},
        {"the dog goes to the old man", {PLAYER_BOSK, PLAYER_JORY, PLAYER_OSRIC}, Kind::kDogToOldMan, {0, 0, 1}},
        {"the dog goes to the boy before the old man", {PLAYER_BOSK, PLAYER_OSRIC, PLAYER_JORY}, Kind::kDogToHuman, {0, 0, 1}},
        {"the boy goes to the dog without an old man", {PLAYER_JORY, PLAYER_BOSK}, Kind::kBoyToOldManOrDog, {0, 1}},
        {"a request for another character does nothing", {PLAYER_OSRIC, PLAYER_JORY}, Kind::kDogToOldMan, {1, 0}},
        {"the old man joins the AI dog in the water", {PLAYER_OSRIC, PLAYER_JORY, PLAYER_BOSK}, Kind::kOldManToDog, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Cast(c.cast);
        zPlayerSwitcher::Update(0.0f, c.kind);
        EXPECT_EQ(Steered(), c.steered);
    }
}

TEST_F(zPlayerSwitcherTest, ThePersonOnTheBoyReachesTheOldManLedByHisDogThroughTheDog) {
    Cast({PLAYER_JORY, PLAYER_OSRIC, PLAYER_BOSK});
    // Links the old man in slot 1 to the dog in slot 2. The switch then lands on the dog, although
    // the old man holds the next slot.
    characters[1].guideDog = &characters[2];
    controllers[0].switchPressed = true;
    zPlayerSwitcher::Update(0.0f, Kind::kVoluntary);
    EXPECT_EQ(Steered(), (std::vector<int>{0, 0, 1}));
}

TEST_F(zPlayerSwitcherTest, ACharacterJustTakenOverIsNotSwitchedAgainInTheSameFrame) {
    Cast({PLAYER_OSRIC, PLAYER_JORY, PLAYER_BOSK, PLAYER_BOSK}, 2);
    // Confirms that the first two slots really belong to persons; the expected trace below means
    // nothing otherwise.
    ASSERT_EQ(Steered(), (std::vector<int>{1, 1, 0, 0}));
    Trace({Host::Trace::Switch});
    // Both buttons are down in one update. Slot 0 hands over to 2, so slot 1 has to take 3. When
    // the update meets slots 2 and 3, their new owners' buttons are still pressed, and a second
    // hand-over there would add lines to the trace.
    controllers[0].switchPressed = controllers[1].switchPressed = true;
    testing::internal::CaptureStdout();
    zPlayerSwitcher::Update(0.0f, Kind::kVoluntary);
    // The first person's button is still down on the character it was just handed.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "switch kind=0 from=0 to=2\nswitch kind=0 from=1 to=3\n");
    EXPECT_EQ(Steered(), (std::vector<int>{0, 0, 1, 1}));
}

TEST_F(zPlayerSwitcherTest, ADebugPadDoesNotSwitch) {
    Cast({PLAYER_OSRIC, PLAYER_JORY});
    controllers[0].switchPressed = true;
    // The pad type is the only difference from a press that does switch.
    controllers[0].padType = zPlayerInputNS::PADTYPE_DEBUG;
    zPlayerSwitcher::Update(0.0f, Kind::kVoluntary);
    EXPECT_EQ(Steered(), (std::vector<int>{1, 0}));
}

TEST_F(zPlayerSwitcherTest, TheSecondPersonsNewCharacterShowsUnderTheSecondIndexWithTheSecondMarker) {
    Cast({PLAYER_OSRIC, PLAYER_JORY, PLAYER_BOSK}, 2);
    Trace({Host::Trace::Hud});
    testing::internal::CaptureStdout();
    // Calls the hand-over directly, so neither a button nor the choice of a target plays a part.
    // The HUD line carries the person's index, 1, and then the character's slot, 2; the marker's
    // name counts persons from one.
    zPlayerSwitcher::Switch(&characters[1], &characters[2]);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "hud \"Set Player\" 1 2\nhud \"Refresh HUD Abilities\"\n");
    ASSERT_EQ(characters[2].markers.size(), 1u);
    EXPECT_EQ(characters[2].markers[0].first, xStrHash("Player2_Overhead_Texture_reference"));
}

TEST_F(zPlayerSwitcherTest, WithoutASwitchSoundObjectTheSwitchIsSilent) {
    Cast({PLAYER_OSRIC, PLAYER_JORY});
    // The missing object silences the remote's sound as well, while the steering still moves to
    // slot 1.
    zPlayerSwitcher::characterSwitchSnd = nullptr;
    zPlayerSwitcher::Switch(&characters[0], &characters[1]);
    EXPECT_EQ(Steered(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(sound.events.empty());
    EXPECT_EQ(zVyrnWiimoteSoundHelper::GetInstance()->Latest(0), eNoWiimoteSound);
}

} // namespace
