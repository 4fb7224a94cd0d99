// The boy's canteen from his idle: the entry test pays for the drink and announces the count, the
// third drink earns the achievement, a drink whose transition is not taken is given back, and the
// drink refills the party's health and rests the canteen, its effect showing on the old man only
// when he is in the party.
#include "Engine/Game/zJoryPlayerActionCanteen.h"

#include "Engine/Game/zAchievementsMgr.h"
#include "Engine/Game/zCheats.h"
#include "Engine/Game/zCommonPlayerAction.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Game/zVyrnWiimoteSoundHelper.h"
#include "Platform/Host/Harness.h"
#include "tests/Engine/Game/zFXSpawnTestSupport.h"
#include "tests/Engine/Game/zVYRNPlayerTestSupport.h"

#include <cstdio>
#include <string>

namespace {

/// A person's pad at game port 1, whose remote hears the drink.
class CanteenRigPad : public TestHumanPad {
public:
    uint32_t GetPlayerInputPort() override { return 1; }
};

// Serves as the exit condition of the way in from the walk: the entry test has already run in full
// by the time this refuses the transition.
uint32_t CanteenRigRefuses(xAnimTransition*, xAnimSingle*, void*) { return false; }

// Plays the canteen action by hand in place of the playback: a case runs a transition's conditions
// through Passes(), then calls Begin() for a drink that starts or Timestep() alone for one that
// does not. Health, inventory, cheats and achievements are shared statics, so SetUp() and
// TearDown() bracket them.
class zJoryPlayerCanteenTest : public PlayerRigTest<zJoryPlayer> {
protected:
    void SetUp() override {
        // Saved before the base SetUp() and put back after the base TearDown(), so whatever the
        // rig does to the shared health in between is undone too.
        saved_ = {zVYRNPlayer::MAXplayerHP, zVYRNPlayer::playerHP};
        PlayerRigTest::SetUp();
        globals.players = {{&p_}, 1};
        // The party's inventory outlives a scene: a case starts with no canteen of an earlier one.
        zPlayer::inventory.numCanteen = 0;
        zPlayer::inventory.numUseCanteen = 0;
        gAchievementsMgr.ModulePrepUse();
        p_.InitActions();
        p_.pad = p_.playerInput = &pad_;
        for (uint32_t i = 0; i < p_.actionManager.enableFlagsCount; ++i) p_.actionManager.enableFlags[i] = 0xFFFFFFFF;
        table_ = xAnimTableNew("Player", 8, nullptr, nullptr);
        // The cast is unchecked: it relies on InitActions() having registered a zJoryPlayerCanteen
        // under this id.
        canteen_ = static_cast<zJoryPlayerCanteen*>(p_.actionManager.GetAction(zJoryActionID::Canteen));
        canteen_->AddStates(table_);
        NewSourceState("Idle01");
        NewSourceState("Walk01");
        // The two ways in differ only in their source state and exit condition. From the idle
        // nothing can refuse after the entry test; from the walk the exit condition refuses every
        // time, which gives a drink that is paid for and not taken.
        canteen_->AddTransitionsFrom(table_, "Idle01", nullptr, nullptr, 1000, 0.15f, 0, 0, zPlayerAction::DefaultAction);
        canteen_->AddTransitionsFrom(table_, "Walk01", CanteenRigRefuses, nullptr, 1000, 0.15f, 0, 0, zPlayerAction::DefaultAction);
    }
    void TearDown() override {
        // The give-back case leaves the HUD trace on, so it is turned off here for whatever runs
        // next.
        Host::GetHarness().SetTraces(0);
        zPlayer::inventory.numCanteen = 0;
        zPlayer::inventory.numUseCanteen = 0;
        gGameCheats.vyrnUnlimitedSpecialAbility = false;
        gAchievementsMgr.ModulePrepUse();
        PlayerRigTest::TearDown();
        zVYRNPlayer::MAXplayerHP = saved_.maximum;
        zVYRNPlayer::playerHP = saved_.current;
    }
    void NewSourceState(const char* name) {
        xAnimTableNewState(table_, name, AnimState_EndLoop, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0);
    }
    /// A fresh press of special-misc: let go for a frame, then pressed.
    void PressSpecialMisc() {
        pad_.ClearButtons();
        pad_.ClearButtons();
        pad_.SetButtons(zPlayerInputNS::GAMEACTION_SPECIAL_MISC, true);
    }
    // Takes the head of the source state's list without a search or a null check, so it relies on
    // SetUp() having hung the canteen's transition there with nothing ahead of it.
    xAnimTransition* IntoCanteenFrom(const char* source) { return xAnimTableGetState(table_, source)->List->T; }
    /// Whether the transition's conditions pass, as the playback tries them.
    static bool Passes(xAnimTransition* t) {
        // The order matters: the entry condition pays for the drink, and only then may the exit
        // condition refuse it. A missing exit condition counts as a pass, while the entry
        // condition must exist.
        if (!t->EntryConditional(t, nullptr, nullptr)) return false;
        return !t->ExitConditional || t->ExitConditional(t, nullptr, nullptr);
    }
    static std::string HudLines() {
        // The marker's four characters, "end" and the newline, are cut off again below, so a
        // capture without HUD lines comes back as an empty string. A capture must be running, and
        // this call ends it.
        std::fputs("end\n", stdout);
        std::fflush(stdout);
        std::string lines = testing::internal::GetCapturedStdout();
        return lines.substr(0, lines.size() - 4);
    }
    struct Shared {
        // SetUp() fills these by position, maximum first, so their order has to match the
        // initializer there.
        float maximum, current;
    };
    Shared saved_{};
    CanteenRigPad pad_;
    xAnimTable* table_ = nullptr;
    zJoryPlayerCanteen* canteen_ = nullptr;
};

TEST_F(zJoryPlayerCanteenTest, TheEntryTestSpendsOneCanteenAnnouncesTheCountAndTheThirdDrinkEarnsTheAchievement) {
    // Four canteens and one earlier use: the three drinks below bring the uses to 2, 3 and 4 and
    // the canteens to 3, 2 and 1, so the achievement is first asked for at the second drink of
    // this case.
    zPlayer::inventory.numCanteen = 4;
    zPlayer::inventory.numUseCanteen = 1;
    p_.canteenTimer = 1.0f; // the drink from the idle does not wait for the canteen's rest
    xAnimTransition* t = IntoCanteenFrom("Idle01");
    EXPECT_FALSE(Passes(t)) << "no press";
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Hud));
    testing::internal::CaptureStdout();
    PressSpecialMisc();
    // Cleared just before the entry test, so the sound read back for port 1 belongs to this drink.
    zVyrnWiimoteSoundHelper::GetInstance()->Reset();
    EXPECT_TRUE(Passes(t));
    // The last number is the count left after paying, 4 - 1 = 3, so the announcement follows the
    // payment.
    EXPECT_EQ(HudLines(), "hud \"Set Special Ability\" 1 2 3\n");
    EXPECT_EQ(zVyrnWiimoteSoundHelper::GetInstance()->Latest(1), eBottledWater);
    Host::GetHarness().SetTraces(0);
    canteen_->Begin();
    EXPECT_EQ(zPlayer::inventory.numCanteen, 3);
    EXPECT_EQ(gAchievementsMgr.PendingCount(), 0) << "the second drink";
    PressSpecialMisc();
    EXPECT_TRUE(Passes(t));
    canteen_->Begin();
    ASSERT_EQ(gAchievementsMgr.PendingCount(), 1) << "the third drink";
    EXPECT_EQ(gAchievementsMgr.Pending(0), 15);
    PressSpecialMisc();
    EXPECT_TRUE(Passes(t));
    canteen_->Begin();
    EXPECT_EQ(gAchievementsMgr.PendingCount(), 2) << "every later drink asks again";
    // A payment still open would be given back here. Begin() settled each one, so the count stays
    // at 4 - 3 = 1.
    canteen_->Timestep(1.0f / 60.0f);
    EXPECT_EQ(zPlayer::inventory.numCanteen, 1) << "each drink that began cost exactly one";
}

TEST_F(zJoryPlayerCanteenTest, WithoutACanteenOrWithTheCheatNothingIsSpent) {
    xAnimTransition* t = IntoCanteenFrom("Idle01");
    PressSpecialMisc();
    EXPECT_FALSE(Passes(t));
    // The cheat lets the entry test pass with no canteen at all. Neither counter moves, so the
    // stock does not fall below zero and the drink does not count toward the achievement.
    gGameCheats.vyrnUnlimitedSpecialAbility = true;
    PressSpecialMisc();
    EXPECT_TRUE(Passes(t));
    EXPECT_EQ(zPlayer::inventory.numCanteen, 0);
    EXPECT_EQ(zPlayer::inventory.numUseCanteen, 0);
}

TEST_F(zJoryPlayerCanteenTest, ADrinkWhoseTransitionIsNotTakenIsGivenBackAtTheNextTimestep) {
    zPlayer::inventory.numCanteen = 2;
    zPlayer::inventory.numUseCanteen = 2;
    PressSpecialMisc();
    // The entry test pays, 2 down to 1, then the walk's exit condition refuses, and Begin() is not
    // called.
    EXPECT_FALSE(Passes(IntoCanteenFrom("Walk01")));
    EXPECT_EQ(zPlayer::inventory.numCanteen, 1) << "paid inside the entry test";
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Hud));
    // Capture starts after the payment, so its announcement is not in the text and the one
    // expected line comes from the give-back.
    testing::internal::CaptureStdout();
    canteen_->Timestep(1.0f / 60.0f);
    EXPECT_EQ(HudLines(), "hud \"Set Special Ability\" 1 2 2\n");
    EXPECT_EQ(zPlayer::inventory.numCanteen, 2);
    // The uses stand at 2 again, so a drink that was not taken brings the achievement no closer.
    EXPECT_EQ(zPlayer::inventory.numUseCanteen, 2);
    canteen_->Timestep(1.0f / 60.0f);
    EXPECT_EQ(zPlayer::inventory.numCanteen, 2) << "given back once";
}

TEST_F(zJoryPlayerCanteenTest, TheDrinkRefillsThePartysHealthAndRestsTheCanteenTwoSeconds) {
    zVYRNPlayer::MAXplayerHP = 4.0f;
    zVYRNPlayer::playerHP = 1.0f;
    // Called without an entry test: the refill to the maximum, 1 to 4, and the rest both belong to
    // the start of the drink, not to its payment.
    canteen_->Begin();
    EXPECT_EQ(zVYRNPlayer::playerHP, 4.0f);
    EXPECT_EQ(p_.canteenTimer, 2.0f);
}

TEST_F(zJoryPlayerCanteenTest, TheDrinksEffectShowsOnTheBoyAndOnTheOldManOnlyWhenHeIsInTheParty) {
    FXSpawnTestPools pools;
    pools.Open(false);
    FXSpawnTestTemplate effect;
    zOsricPlayer osric;
    osric.eName = PLAYER_OSRIC;
    osric.spawnPtCanteen_Asset = p_.spawnPtCanteen_Asset = effect.get();
    const struct {
        const char* what;
        // The third party below keeps the old man's pointer in the second slot with a count of 1,
        // so a loop that trusts the pointers and not the count would show one effect too many.
        zPlayerContainer party;
        int effects;
    } cases[] = {
        {"the boy alone", {{&p_}, 1}, 1},
        {"the old man in the party", {{&p_, &osric}, 2}, 2},
        {"the old man in a slot beyond the party", {{&p_, &osric}, 1}, 1},
    };
    for (const auto& c : cases) {
        globals.players = c.party;
        canteen_->Begin();
        EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), c.effects) << c.what;
        // Lent effects are cleared and the pool set up again after each row, so every row counts
        // from zero.
        zFXScriptSpawnPtMgr::SceneExit();
        zFXScriptSpawnPtMgr::Setup();
    }
    // The old man and the effect template are locals, so the party and the boy's asset pointer
    // must let go of them before they are destroyed.
    globals.players = {{&p_}, 1};
    p_.spawnPtCanteen_Asset = nullptr;
    pools.Close();
}

} // namespace
