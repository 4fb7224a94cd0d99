// The boy's bugle: its entry test, the sheet of music paid when the clip has played into the bugle
// idle (free with the cheat), the achievement from the third play on, the ways in and out of its
// states, and the landing that waits for the bugle jump's apex.
#include "Engine/Game/zAchievementsMgr.h"
#include "Engine/Game/zCheats.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zJoryPlayerActionBugle.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Game/zVYRNPlayerActionIdle.h"
#include "Platform/Host/Harness.h"
#include "zOsricPlayerActionTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Builds an action manager in which the seven bugle actions are real and each remaining id is
// filled by a recorder, so requests for ways into other actions end up as text in log_. The tests
// run no animation: they call a transition's check on a named state of the table, or end the
// bugle-in by hand with a chosen next action. Inventory, cheats, the current scene and the
// achievements manager are shared by the whole program, so SetUp saves or resets them and TearDown
// puts them back. The states must be added to the table before a check can look one up by name.
class zJoryPlayerBugleTest : public PlayerRigTest<zJoryPlayer> {
protected:
    void SetUp() override {
        PlayerRigTest::SetUp();
        savedScene_ = globals.sceneCur;
        globals.sceneCur = &scene_;
        savedCheats_ = gGameCheats;
        savedInventory_ = zPlayer::inventory;
        // Prepared afresh so that no achievement is pending at the start; the third-play test
        // expects a count of 0 after its first play.
        gAchievementsMgr.ModulePrepUse();
        table_ = xAnimTableNew("Player", 72, nullptr, nullptr);
        zPlayerActionManager& m = p_.actionManager;
        m.Init(kJoryActionCount);
        // The real actions go in first, because the loop below gives a recorder to each id that
        // has no action yet.
        for (zPlayerAction* a : std::initializer_list<zPlayerAction*>{&in_, &out_, &idle_, &walk_, &jump_, &fall_, &land_}) m.Add(&p_, a);
        for (uint32_t id = 0; id < kJoryActionCount; ++id) {
            if (m.actionList[id]) continue;
            // The manager is handed a raw pointer while recorders_ owns the object. Holding it by
            // unique_ptr keeps its address fixed when the vector grows.
            recorders_.push_back(std::make_unique<OsricEntryRecorder>(id, &log_));
            m.Add(&p_, recorders_.back().get());
        }
        // With all bits set, a check refuses for the cause a test sets up and not for a disabled
        // action; tests switch off single ids with Disable.
        for (uint32_t i = 0; i < m.enableFlagsCount; ++i) m.enableFlags[i] = 0xFFFFFFFF;
        m.AddStates(table_);
        p_.zPlayerFlags |= kPlayerFlagGroundSupport | kPlayerFlagWalkable;
    }
    void TearDown() override {
        // The landing test leaves this pointing at fall_, a member destroyed before the base
        // fixture's player, so the link is cut here.
        p_.actionManager.currentAction = nullptr;
        gGameCheats = savedCheats_;
        zPlayer::inventory = savedInventory_;
        gAchievementsMgr.ModulePrepUse();
        globals.sceneCur = savedScene_;
        PlayerRigTest::TearDown();
    }
    xAnimState* State(const char* name) { return xAnimTableGetState(table_, name); }
    /// The test of a transition into the named state.
    uint32_t Into(const char* state, xAnimTransitionCB test) {
        // The transition is made by hand and carries just its destination; the other fields stay
        // zero.
        xAnimTransition t{};
        t.Dest = State(state);
        return test(&t, &single_, nullptr);
    }
    void PressSpecialSound(bool press) {
        human_.ClearButtons();
        human_.ClearButtons();
        if (press) human_.SetButtons(zPlayerInputNS::GAMEACTION_SPECIAL_SOUND, true);
    }
    /// The bugle-in ends as the manager switches to `next`.
    void EndBugleIn(uint32_t next) {
        // End reads the coming action from the manager to tell a finished clip from an interrupted
        // one, so the id is set just for the call and zeroed after it.
        p_.actionManager.nextActionID = next;
        in_.End();
        p_.actionManager.nextActionID = 0;
    }
    /// The requests an action's transitions make for ways into the recorded ids.
    std::vector<std::string> RequestsOf(zPlayerAction& action) {
        // The recorders append to one shared log, so it is emptied first and handed back as a copy
        // that a later call cannot change.
        log_.clear();
        action.AddActionTransitions(table_);
        return log_;
    }
    std::vector<std::string> DestinationsFrom(const char* source) {
        std::vector<std::string> names;
        for (const xAnimTransitionList* l = State(source)->List; l; l = l->Next)
            if (l->T->Dest) names.emplace_back(l->T->Dest->Name);
        return names;
    }

    zJoryPlayerBugleIn in_;
    zJoryPlayerBugleOut out_;
    zJoryPlayerBugleIdle idle_;
    zJoryPlayerBugleWalk walk_;
    zJoryPlayerBugleJump jump_;
    zJoryPlayerBugleFall fall_;
    zJoryPlayerBugleLand land_;
    zScene scene_;
    zScene* savedScene_ = nullptr;
    zGameCheats savedCheats_{};
    zPlayerInventory savedInventory_{};
    xAnimTable* table_ = nullptr;
    std::vector<std::string> log_;
    // Declared after log_, so the recorders are destroyed before the log they point to.
    std::vector<std::unique_ptr<OsricEntryRecorder>> recorders_;
};

TEST_F(zJoryPlayerBugleTest, ThePressTakesItOutOnlyWhenSilentAndPaidFor) {
    struct Case {
        bool press, sounding;
        int sheets;
        bool cheat, enabled, enters;
    };
    // The first row passes, and the refusing rows each change one thing in it: no press, already
    // sounding, no sheet, action disabled. The fifth row has no sheet either, but the cheat makes
    // up for it.
    const Case cases[] = {
        {true, false, 1, false, true, true},  {false, false, 1, false, true, false}, {true, true, 1, false, true, false},
        {true, false, 0, false, true, false}, {true, false, 0, true, true, true},    {true, false, 1, false, false, false},
    };
    for (const Case& c : cases) {
        PressSpecialSound(c.press);
        p_.bugleOn = c.sounding;
        zPlayer::inventory.numSheetMusic = static_cast<int8_t>(c.sheets);
        gGameCheats.vyrnUnlimitedSpecialAbility = c.cheat;
        // Restored on each turn, so that a row which disables 0x35 does not spoil a row added
        // after it.
        for (uint32_t i = 0; i < p_.actionManager.enableFlagsCount; ++i) p_.actionManager.enableFlags[i] = 0xFFFFFFFF;
        if (!c.enabled) p_.actionManager.Disable(0x35);
        EXPECT_EQ(Into("BugleIn", zJoryPlayerBugleIn::anBugleCheck) != 0, c.enters)
            << c.press << c.sounding << c.sheets << c.cheat << c.enabled;
        // The test spends nothing: the sheet is paid when the clip has played.
        EXPECT_EQ(zPlayer::inventory.numSheetMusic, c.sheets);
    }
}

TEST_F(zJoryPlayerBugleTest, TheSheetIsPaidWhenTheClipPlaysIntoTheBugleIdle) {
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Hud));
    zPlayer::inventory.numSheetMusic = 1;
    zPlayer::inventory.numUseSheetMusic = 0;
    // Set to a value other than zero, so that the zero read further down shows a reset.
    p_.bugleTimer = 3.0f;
    // Capture starts before the interrupted take-out, so a panel line printed by that one would
    // also break the exact comparison below.
    testing::internal::CaptureStdout();
    // A hit while he takes it out: nothing paid, no bugle.
    EndBugleIn(0x0B);
    EXPECT_FALSE(p_.bugleOn);
    EXPECT_EQ(zPlayer::inventory.numSheetMusic, 1);
    EndBugleIn(0x37);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "hud \"Set Special Ability\" 1 0 0\n");
    EXPECT_EQ(zPlayer::inventory.numSheetMusic, 0);
    EXPECT_EQ(zPlayer::inventory.numUseSheetMusic, 1);
    EXPECT_TRUE(p_.bugleOn);
    EXPECT_EQ(p_.bugleTimer, 0.0f);
    // The next press finds no sheet.
    p_.bugleOn = false;
    PressSpecialSound(true);
    // bugleOn was cleared just before, which leaves the empty inventory as the reason for the
    // refusal.
    EXPECT_FALSE(Into("BugleIn", zJoryPlayerBugleIn::anBugleCheck));

    // With the cheat it is free and the panel shows instead.
    gGameCheats.vyrnUnlimitedSpecialAbility = true;
    p_.bugleOn = false;
    testing::internal::CaptureStdout();
    EndBugleIn(0x37);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "hud \"Show HUD Abilities\"\n");
    EXPECT_EQ(zPlayer::inventory.numSheetMusic, 0);
    // The free play leaves the count of used sheets at 1 as well, not just the stock.
    EXPECT_EQ(zPlayer::inventory.numUseSheetMusic, 1);
    EXPECT_TRUE(p_.bugleOn);
    Host::GetHarness().SetTraces(0);
}

TEST_F(zJoryPlayerBugleTest, TheThirdPlayAndEveryLaterOneEarnTheAchievement) {
    zPlayer::inventory.numSheetMusic = 5;
    zPlayer::inventory.numUseSheetMusic = 0;
    for (int play = 1; play <= 4; ++play) {
        EndBugleIn(0x37);
        // Plays 1 and 2 leave nothing pending, play 3 gives 1 and play 4 gives 2: a repeat is
        // queued again and not merged with the first.
        EXPECT_EQ(gAchievementsMgr.PendingCount(), play < 3 ? 0 : play - 2) << play;
    }
    EXPECT_EQ(gAchievementsMgr.Pending(0), 27);
    // Five sheets less four plays leave one.
    EXPECT_EQ(zPlayer::inventory.numSheetMusic, 1);
}

TEST_F(zJoryPlayerBugleTest, ALandingFromTheBugleJumpWaitsForItsApexAndFromTheFallComesAtOnce) {
    struct Case {
        zPlayerAction* current;
        float jumpTime;
        bool lands;
    };
    // At 0.3875 the jump still refuses and at 0.39 it lands. In the last row jump_.time is 0 and
    // he lands all the same, because the wait applies while the jump is the current action.
    const Case cases[] = {{&jump_, 0.0f, false}, {&jump_, 0.3875f, false}, {&jump_, 0.39f, true}, {&fall_, 0.0f, true}};
    for (const Case& c : cases) {
        jump_.time = c.jumpTime;
        p_.actionManager.currentAction = c.current;
        EXPECT_EQ(Into("BugleLandIdle", zVYRNPlayerAction::anVYRNLandCheck) != 0, c.lands) << c.jumpTime;
    }
    // The fall is still the current action from the last row, which was allowed to land, so the
    // missing flag alone explains the refusal.
    p_.zPlayerFlags &= ~kPlayerFlagWalkable;
    EXPECT_FALSE(Into("BugleLandIdle", zVYRNPlayerAction::anVYRNLandCheck));
}

TEST_F(zJoryPlayerBugleTest, TheBugleIdleIsEnteredStandingStill) {
    p_.speed = 0;
    EXPECT_TRUE(Into("BugleIdle", zPlayerIdleVYRN::anIdleCheck));
    p_.speed = 1;
    EXPECT_FALSE(Into("BugleIdle", zPlayerIdleVYRN::anIdleCheck));
    // Speed goes back to 0 so that the disabled action is the one cause left.
    p_.speed = 0;
    p_.actionManager.Disable(0x37);
    EXPECT_FALSE(Into("BugleIdle", zPlayerIdleVYRN::anIdleCheck));
}

TEST_F(zJoryPlayerBugleTest, ThePutAwayLeadsIntoHisIdleWalkAndRunAndOutOfTheAirThereIsNone) {
    const std::vector<std::string> out = RequestsOf(out_);
    // Stops the test here if there are fewer, since begin() + 6 would otherwise run past the end.
    ASSERT_GE(out.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(out.begin(), out.begin() + 6),
              (std::vector<std::string>{"00 BugleOut 1000 0.15 10", "02 BugleOutWalk 1000 0.15 10", "03 BugleOutWalk 1000 0.15 10",
                                        "21 BugleOut* 1000 0.15 0", "0b BugleOut* 1000 0.15 0", "0c BugleOut* 1000 0.15 0"}));
    // Taking it out: the faint, the hit and the launch, then the devices.
    const std::vector<std::string> in = RequestsOf(in_);
    ASSERT_GE(in.size(), 4u);
    EXPECT_EQ(in[0], "21 BugleIn 1000 0.15 0");
    EXPECT_EQ(in[3], "15 BugleIn 1000 0.15 0");
    // The put-away and the take-out added their transitions through RequestsOf above; the other
    // five must follow before the lists are walked, or the check on the air states would pass on
    // empty lists.
    for (zPlayerAction* a : std::initializer_list<zPlayerAction*>{&idle_, &walk_, &jump_, &fall_, &land_}) a->AddActionTransitions(table_);
    // rfind with position 0 matches at the start of the name only, so BugleOutWalk counts as a way
    // to put it away just as BugleOut does.
    for (const char* air : {"BugleJumpIdle", "BugleJumpMoving", "BugleFallIdle", "BugleFallMoving"})
        for (const std::string& dest : DestinationsFrom(air)) EXPECT_NE(dest.rfind("BugleOut", 0), 0u) << air << " -> " << dest;
    for (const char* ground : {"BugleIdle", "BugleWalk", "BugleLandIdle"}) {
        const std::vector<std::string> dests = DestinationsFrom(ground);
        EXPECT_NE(std::find_if(dests.begin(), dests.end(), [](const std::string& d) { return d.rfind("BugleOut", 0) == 0; }), dests.end())
            << ground;
    }
}

} // namespace
