/*
 * Sends events to three listed players and checks the damage, control bits and flags that result.
 * Each player notes an event before zPlayer handles it, and notes damage before zPlayer::Damage
 * runs, so the tests see both what arrived and what it led to. Slot 0 plays on a controller and
 * the other two on AI pads. Turning controls on by event takes two steps: the event asks for it
 * and the next Update_Control carries it out. The calls that act on all players go through the
 * global player table, which some cases edit to change who is counted.
 */
#include "zPlayerPadsTestSupport.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Game/zCombatSystem.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zTrigger.h"
#include "Engine/Schema/AnimEventParams.h"
#include "Engine/Schema/DispatcherEvents.h"
#include "Engine/Schema/PlayerEventParams.h"
#include "tests/Engine/Game/MadeOfHandleSupport.h"
#include "tests/Source/Engine/World/WorldTestSupport.h"

#include <vector>

namespace {

using namespace zPlayerInputNS;

// The first value is sent straight to HandleEvent. The other two are only compared with what a
// hitting player heard.
constexpr unsigned int kDamagePlayer = 0x07C60BE0;
constexpr unsigned int kHitPlayer = 0x3BB155B8;
constexpr unsigned int kKilledPlayer = 0x3250101E;

/// A player with hit points whose damage is recorded, and who remembers the events it heard.
struct CountingPlayer : zPlayer {
    // The kill cases expect exactly this amount as damage, falling apart.
    float GetMaximumHitPoints() override { return 10.0f; }
    bool IsDead() override { return dead; }
    bool Damage(const zCombatDamageInfo& info) override {
        taken.push_back(info);
        // Death is set before the base class runs, so IsDead already answers true while
        // zPlayer::Damage works. The kill report and "PlayerDeath" depend on that.
        if (killing) dead = true;
        return zPlayer::Damage(info);
    }
    void HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params) override {
        // Noted before handling, so an event sent while this one is being handled comes after it
        // in the list.
        heard.push_back(event);
        zPlayer::HandleEvent(from, event, params);
    }
    bool dead = false;
    bool killing = false;
    std::vector<zCombatDamageInfo> taken;
    std::vector<unsigned int> heard;
};

// Lists the three players in slots 0 to 2 and then connects their pads, on top of a test world
// that can make objects from handles.
class zPlayerEventsTest : public PlayerPadsTestOn<WorldTest> {
protected:
    void SetUp() override {
        PlayerPadsTestOn::SetUp();
        for (int i = 0; i < 3; ++i) List(players[i], i, static_cast<ePlayerName>(i));
        for (CountingPlayer& p : players) p.GetPadConnected();
    }
    // Hashes the name as the event id. Without further arguments the event has neither a record
    // nor a sender.
    static void Send(zPlayer& to, const char* name, Zozu::EventAny* params = nullptr, xBase* from = nullptr) {
        to.HandleEvent(from, xStrHash(name), params);
    }
    CountingPlayer players[3];
};

TEST_F(zPlayerEventsTest, ControlOffThenOnInOneFrameKeepsControlsOffUntilTheNextControlUpdate) {
    CountingPlayer& p = players[0];
    Send(p, "ControlOff");
    Send(p, "ControlOn");
    // "ControlOn" has been heard, yet the bit and the pad's gameTypeOff stay set until
    // Update_Control runs.
    EXPECT_EQ(p.controlOff, static_cast<uint32_t>(CONTROL_OWNER_EVENT));
    EXPECT_TRUE(controllers[0].gameTypeOff);
    EXPECT_EQ(p.controlOffTimer, 1.0f);
    p.Update_Control();
    EXPECT_EQ(p.controlOff, 0u);
    EXPECT_FALSE(controllers[0].gameTypeOff);
    EXPECT_EQ(p.controlOnEvent, 0u);
    // Another owner still holding them keeps the game type off.
    p.controlOff = CONTROL_OWNER_TURRET;
    // Writing controlOff directly does not reach the pad, so its flag is set by hand to match.
    controllers[0].gameTypeOff = true;
    Send(p, "ControlOn");
    p.Update_Control();
    EXPECT_EQ(p.controlOff, static_cast<uint32_t>(CONTROL_OWNER_TURRET));
    EXPECT_TRUE(controllers[0].gameTypeOff);
}

TEST_F(zPlayerEventsTest, TurningTheFlyCameraOwnerOnLeavesTheEventOwnersBit) {
    zPlayer::TurnAllControlsOff(CONTROL_OWNER_FLY_CAM);
    Send(players[0], "ControlOff");
    // Owners are separate bits. Player 0 was held by two and keeps the event's, so its pad stays
    // off, while player 1 was held by the fly camera alone and is free.
    zPlayer::TurnAllControlsOn(CONTROL_OWNER_FLY_CAM);
    EXPECT_EQ(players[0].controlOff, static_cast<uint32_t>(CONTROL_OWNER_EVENT));
    EXPECT_TRUE(controllers[0].gameTypeOff);
    EXPECT_EQ(players[1].controlOff, 0u);
    EXPECT_FALSE(ais[1].gameTypeOff);
    zPlayer::TurnAllControlsOff(CONTROL_OWNER_ANY);
    // CONTROL_OWNER_ANY sets all 32 bits, so the player is held in every owner's name.
    EXPECT_EQ(players[2].controlOff, 0xFFFFFFFFu);
    EXPECT_TRUE(ais[2].gameTypeOff);
}

TEST_F(zPlayerEventsTest, AllControlsAreOffOnlyWhileEveryPlayerIsHeldAndNoneIsTheAIs) {
    globals.players.numPlayers = 2; // the boy is the AI's
    EXPECT_FALSE(zPlayer::AllControlOff());
    zPlayer::TurnAllControlsOff(CONTROL_OWNER_SCREEN_FADE);
    // Players 0 and 1 are both held, but player 1 is on an AI pad, which is enough for a no.
    // Lowering the count to 1 leaves it out and the answer turns to yes. With nobody counted the
    // answer is no.
    EXPECT_FALSE(zPlayer::AllControlOff());
    globals.players.numPlayers = 1;
    EXPECT_TRUE(zPlayer::AllControlOff());
    globals.players.numPlayers = 0;
    EXPECT_FALSE(zPlayer::AllControlOff());
}

TEST_F(zPlayerEventsTest, KillChoosesItsSourceAndFallingCostsOnePoint) {
    zTrigger* trigger = MadeOfHandle<zTrigger>(0x7A1, "TriggerOG");
    ASSERT_NE(trigger, nullptr);
    struct Case {
        int32_t kind;
        xBase* from;
        float damage;
        int source;
    };
    // Known kinds choose the source themselves. Kind 7 is none of them, so the sender decides: 8
    // for a trigger, 0 for no sender. Falling costs 1 point, the others the full 10.
    for (const Case& c : {Case{Zozu::eKillType_Standing, nullptr, 10.0f, 14}, Case{Zozu::eKillType_Drowning, nullptr, 10.0f, 20},
                          Case{Zozu::eKillType_Falling, nullptr, 1.0f, 21}, Case{7, trigger, 10.0f, 8}, Case{7, nullptr, 10.0f, 0}}) {
        SCOPED_TRACE(c.kind);
        CountingPlayer& p = players[0];
        // The same player takes all five kills. That works because killing is false, so IsDead
        // keeps answering no.
        p.taken.clear();
        Zozu::EventActionKill kill{};
        kill.param0 = c.kind;
        Send(p, "Kill", &kill, c.from);
        ASSERT_EQ(p.taken.size(), 1u);
        EXPECT_EQ(p.taken[0].flags, 2u);
        EXPECT_EQ(p.taken[0].damage, c.damage);
        EXPECT_EQ(p.taken[0].source, c.source);
        EXPECT_EQ(p.taken[0].from, c.from);
    }
    // Nobody dies twice, and a kill without its record kills nobody.
    Zozu::EventActionKill kill{};
    players[1].dead = true;
    Send(players[1], "Kill", &kill);
    Send(players[2], "Kill");
    EXPECT_TRUE(players[1].taken.empty());
    EXPECT_TRUE(players[2].taken.empty());
    GiveBackMadeOfHandle(trigger);
}

TEST_F(zPlayerEventsTest, AHitWithoutItsRecordIsOnePointOfGeneralDamageUpwards) {
    CountingPlayer& p = players[0];
    Send(p, "Hit");
    ASSERT_EQ(p.taken.size(), 1u);
    EXPECT_EQ(p.taken[0].flags, 0u);
    EXPECT_EQ(p.taken[0].damage, 1.0f);
    EXPECT_EQ(p.taken[0].source, 1);
    EXPECT_EQ(p.taken[0].knockback.x, 0.0f);
    EXPECT_EQ(p.taken[0].knockback.y, 1.0f);
    EXPECT_EQ(p.taken[0].knockback.z, 0.0f);
    EXPECT_EQ(p.playStats.damageTaken, 1);
    // A record that is present but holds zero damage is not replaced by the one point default. The
    // count stays at 1 from the first hit.
    Zozu::EventActionHit none{};
    Send(p, "Hit", &none);
    EXPECT_EQ(p.taken.size(), 1u); // no damage, no hit
}

TEST_F(zPlayerEventsTest, AHitFromAnotherPlayerTellsItOfTheHitAndOfTheKill) {
    CountingPlayer& victim = players[1];
    CountingPlayer& hitter = players[0];
    // Makes the 3 point hit deadly, although the player's maximum is 10.
    victim.killing = true;
    Zozu::EventActionHit hit{};
    hit.damage = 3.0f;
    hit.hitSource = 9;
    hit.knockback[2] = -2.0f;
    Send(victim, "Hit", &hit, &hitter);
    ASSERT_EQ(victim.taken.size(), 1u);
    EXPECT_EQ(victim.taken[0].damage, 3.0f);
    EXPECT_EQ(victim.taken[0].source, 9);
    EXPECT_EQ(victim.taken[0].knockback.z, -2.0f);
    // The whole list is compared, so the order counts too: first the hit, then the kill.
    EXPECT_EQ(hitter.heard, (std::vector<unsigned int>{kHitPlayer, kKilledPlayer}));
    // Dying sends "PlayerDeath" from the player to itself.
    EXPECT_EQ(victim.heard, (std::vector<unsigned int>{xStrHash("Hit"), xStrHash("PlayerDeath")}));
}

TEST_F(zPlayerEventsTest, SpreadDamageGoesHalvedToTheFirstTwoSlotsAndNotToTheReceiver) {
    Zozu::EventActionDamagePlayer spread{};
    spread.param0 = 4.0f;
    spread.param1 = 9;
    spread.param2 = 1;
    // Slot 2 only receives the event. The 4 points are halved, so slots 0 and 1 take 2 each.
    players[2].HandleEvent(nullptr, kDamagePlayer, &spread);
    EXPECT_TRUE(players[2].taken.empty());
    for (CountingPlayer* p : {&players[0], &players[1]}) {
        ASSERT_EQ(p->taken.size(), 1u);
        EXPECT_EQ(p->taken[0].damage, 2.0f);
        EXPECT_EQ(p->taken[0].source, 9);
    }
    // An empty slot 1 is skipped.
    globals.players.playerArray[1] = nullptr;
    // Slot 0 is hit a second time, while player 1, no longer in the table, stays at one hit.
    players[2].HandleEvent(nullptr, kDamagePlayer, &spread);
    EXPECT_EQ(players[0].taken.size(), 2u);
    EXPECT_EQ(players[1].taken.size(), 1u);
    // Without its record: one point from no particular source, pushed back along the facing.
    players[2].HandleEvent(nullptr, kDamagePlayer, nullptr);
    ASSERT_EQ(players[2].taken.size(), 1u);
    EXPECT_EQ(players[2].taken[0].damage, 1.0f);
    EXPECT_EQ(players[2].taken[0].source, 0);
}

TEST_F(zPlayerEventsTest, KillAllPlayersTakesEveryLivingPlayersMaximum) {
    players[1].dead = true;
    // The argument arrives unchanged as the damage source, and there is no sender. The dead player
    // in slot 1 is passed over.
    zPlayer::KillAllPlayers(14);
    for (CountingPlayer* p : {&players[0], &players[2]}) {
        ASSERT_EQ(p->taken.size(), 1u);
        EXPECT_EQ(p->taken[0].damage, 10.0f);
        EXPECT_EQ(p->taken[0].flags, 2u);
        EXPECT_EQ(p->taken[0].source, 14);
        EXPECT_EQ(p->taken[0].from, nullptr);
    }
    EXPECT_TRUE(players[1].taken.empty());
}

TEST_F(zPlayerEventsTest, VisibilityAndMinigameResultsChangeTheirFlags) {
    CountingPlayer& p = players[0];
    // Starts with only the visible bit set, so each check shows the effect of the event just sent.
    p.zPlayerFlags = kPlayerFlagVisible;
    Send(p, "Invisible");
    EXPECT_EQ(p.zPlayerFlags & kPlayerFlagVisible, 0u);
    Send(p, "FastVisible");
    EXPECT_NE(p.zPlayerFlags & kPlayerFlagVisible, 0u);
    p.HandleEvent(nullptr, 0x32AFEB8C, nullptr);
    EXPECT_EQ(p.awardState, MGAward_Win);
    // The later result replaces the earlier one, so a win does not stick.
    p.HandleEvent(nullptr, 0x5FE41065, nullptr);
    EXPECT_EQ(p.awardState, MGAward_Lose);
}

TEST_F(zPlayerEventsTest, DisconnectingFreesTheSlotAndTheHandOversMoveTheActiveMarker) {
    // Disconnecting clears both ends of the link, the player's input and the pad's owner, and does
    // not ask for the players to be sorted again.
    players[1].DisConnectPad();
    EXPECT_EQ(players[1].playerInput, nullptr);
    EXPECT_EQ(Manager().aiPads[1].owner, nullptr);
    EXPECT_FALSE(Manager().resortPlayersToo);
    // Taken over by a person, the player in slot 2 moves to viewport 0 and its marker timer starts
    // at 2. Handing it back restores viewport 2 and clears the timer.
    players[2].SwitchedToHuman(true);
    EXPECT_EQ(players[2].viewportIndex, 0);
    EXPECT_EQ(players[2].activeTimer, 2.0f);
    players[2].SwitchedToAI(true);
    EXPECT_EQ(players[2].viewportIndex, 2);
    EXPECT_EQ(players[2].activeTimer, 0.0f);
}

} // namespace
