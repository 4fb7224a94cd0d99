/*
 * Checks when the player's attack may start, repeat or give way, and how he reacts to hits, mostly
 * by calling the animation checks directly on hand-made animation or transition data instead of
 * playing clips. The melee fixture enters him as the one player with a pad whose port and button
 * the tests set; a press becomes an activity through a collection of context actions. The hit
 * fixture varies his hit type, health, water and enable bit before each check. Both build the
 * animation table first, because states are looked up in it by name.
 */
#include "Engine/Game/zOsricPlayerActionHit.h"
#include "Engine/Game/zOsricPlayerActionMelee.h"
#include "Engine/Game/zVyrnWiimoteSoundHelper.h"
#include "zOsricPlayerActionTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A person's pad on a given game port, whose attack button is pressed or not.
class PortPad : public TestHumanPad {
public:
    uint32_t GetPlayerInputPort() override { return port; }
    // Only the activity action ever reads as pressed, so the attack button cannot set off anything
    // else.
    int Pressed(zPlayerInputNS::Action which, bool, bool) override { return attack && which == zPlayerInputNS::GAMEACTION_ACTIVITY; }
    uint32_t port = 2;
    bool attack = false;
};

class zOsricPlayerMeleeTest : public OsricActionTest {
protected:
    void SetUp() override {
        OsricActionTest::SetUp();
        savedNoSoundFX_ = globals.NoSoundFX;
        p_.pad = p_.playerInput = &pad_;
        globals.players.playerArray[0] = &p_;
        globals.players.numPlayers = 1;
        zVyrnWiimoteSoundHelper::GetInstance()->Reset();
        Table({&melee_});
        M().Setup();
    }
    void TearDown() override {
        // Pairs with the Setup at the end of SetUp.
        M().Exit();
        globals.NoSoundFX = savedNoSoundFX_;
        zVyrnWiimoteSoundHelper::GetInstance()->Reset();
        OsricActionTest::TearDown();
    }

    /// One frame's collection of context actions, the attack button held or not.
    void Collect(bool attack) {
        pad_.attack = attack;
        // The action must make its offer between the begin and the end of the collection.
        // IsActivity is asked only after the end.
        M().contextManager.CollectionBegin();
        melee_.ContextCheckForActivity();
        M().contextManager.CollectionEnd(&p_);
    }
    zPlayerActionManager& M() { return p_.actionManager; }

    zOsricPlayerMelee melee_;
    PortPad pad_;
    bool savedNoSoundFX_ = false;
};

TEST_F(zOsricPlayerMeleeTest, EverySwingSwishesOnHisRemote) {
    struct Case {
        const char* what;
        uint32_t port;
        bool noSoundFX;
        eVyrnWiimoteSoundName heard;
    };
    const Case cases[] = {
        {"his remote", 2, false, eSwipe},
        {"sound effects off", 2, true, eNoWiimoteSound},
        {"no remote of the four", zPlayerInputNS::kNoPort, false, eNoWiimoteSound},
    };
    for (const Case& c : cases) {
        // The silent rows follow one that swishes, so without this reset its sound would still be
        // the latest.
        zVyrnWiimoteSoundHelper::GetInstance()->Reset();
        pad_.port = c.port;
        globals.NoSoundFX = c.noSoundFX;
        melee_.Begin();
        EXPECT_EQ(zVyrnWiimoteSoundHelper::GetInstance()->Latest(2), c.heard) << c.what;
    }
    // The next swing of a running attack swishes too.
    zVyrnWiimoteSoundHelper::GetInstance()->Reset();
    globals.NoSoundFX = false;
    // Another port than before, so the swish read from slot 1 can only come from this callback.
    pad_.port = 1;
    xAnimSingle swinging{};
    swinging.State = State("Melee");
    zPlayerMelee::anMeleePlayWiimoteSoundCB(nullptr, &swinging, nullptr);
    EXPECT_EQ(zVyrnWiimoteSoundHelper::GetInstance()->Latest(1), eSwipe);
}

TEST_F(zOsricPlayerMeleeTest, TheAttackButtonIsOfferedAsTheMeleeOrWhileFaintedAsBalloonPopping) {
    Collect(true);
    EXPECT_TRUE(M().contextManager.IsActivity(Zozu::eContextActionID_MeleeAttack));
    // Stands in for the faint by making that entry of the action list the current one.
    M().currentAction = M().actionList[0x21];
    // A new collection replaces the old offer: the melee chosen a moment ago must be gone.
    Collect(true);
    EXPECT_TRUE(M().contextManager.IsActivity(Zozu::eContextActionID_PopBalloons));
    EXPECT_FALSE(M().contextManager.IsActivity(Zozu::eContextActionID_MeleeAttack));
    M().currentAction = nullptr;
    Collect(false);
    EXPECT_FALSE(M().contextManager.IsActivity(Zozu::eContextActionID_MeleeAttack));
}

TEST_F(zOsricPlayerMeleeTest, ASwingRepeatsOrGivesWayToAJumpOnlyAfterHalfASecond) {
    M().Reset();
    struct Case {
        float time;
        bool pressed, controlsOff;
        bool again, leave;
    };
    // Half a second exactly is still too early for both. After it, leaving needs neither the
    // button nor live controls, while a repeat needs both.
    const Case cases[] = {
        {0.3f, true, false, false, false}, {0.5f, true, false, false, false}, {0.51f, true, false, true, true},
        {0.51f, false, false, false, true}, {0.51f, true, true, false, true},
    };
    xAnimSingle swinging{};
    swinging.State = State("Melee");
    for (const Case& c : cases) {
        // Collected first in each row, because this sets the button and renews the chosen
        // activity.
        Collect(c.pressed);
        p_.controlOff = c.controlsOff ? 1 : 0;
        swinging.Time = c.time;
        EXPECT_EQ(zPlayerMelee::anMeleeAgainCheck(nullptr, &swinging, nullptr) != 0, c.again) << c.time;
        EXPECT_EQ(zPlayerMelee::anMeleeExitCheck(nullptr, &swinging, nullptr) != 0, c.leave) << c.time;
    }
    p_.controlOff = 0;
}

class zOsricPlayerHitTest : public OsricActionTest {
protected:
    void SetUp() override {
        OsricActionTest::SetUp();
        Table({&hit_});
        zVYRNPlayer::MAXplayerHP = zVYRNPlayer::playerHP = 4.0f;
        // The check is handed this transition without any clip playing, so its destination is
        // filled in by hand once the table exists.
        intoRope_.Dest = State("HitRope");
    }

    zOsricPlayerHit hit_;
    xAnimTransition intoRope_{};
};

TEST_F(zOsricPlayerHitTest, HisTwoExtraHitStatesEndIntoTheNextAction) {
    for (const char* name : {"HitNoDamage", "HitRope"}) {
        const xAnimState* s = State(name);
        ASSERT_NE(s, nullptr) << name;
        // Only the bits that say how the clip ends are compared; other flags are left open.
        EXPECT_EQ(s->Flags & AnimState_EndMask, AnimState_EndTransition) << name;
        EXPECT_EQ(s->UserFlags, 0x20u) << name;
        EXPECT_FLOAT_EQ(s->Speed, 1.0f) << name;
        EXPECT_EQ(s->BeforeEnterCB, xAnimDefaultBeforeEnter) << name;
    }
    ASSERT_NE(State("Hit01"), nullptr);
}

TEST_F(zOsricPlayerHitTest, AHitOnTheRopeEndsInAFallOrALanding) {
    std::vector<std::string> fromRope;
    for (const std::string& line : RequestsOf(hit_))
        if (line.find(" HitRope ") != std::string::npos) fromRope.push_back(line);
    EXPECT_EQ(fromRope, (std::vector<std::string>{"06 HitRope 1000 0.15 10", "07 HitRope 1000 0.15 10"}));
}

TEST_F(zOsricPlayerHitTest, OnTheRopeOnlyALightHitShakesHimAndAnElectricOneIsDropped) {
    struct Case {
        const char* what;
        HitType hit;
        bool enabled, inWater;
        float health;
        bool taken;
        HitType after;
    };
    // A water volume only the player's link to it stands for: nothing reads it.
    alignas(16) static unsigned char sWater[16];
    zSwim* water = reinterpret_cast<zSwim*>(sWater);
    // The first row is the one hit that is taken. Water, no health or a cleared enable bit each
    // turn it down and leave the hit type alone. The electric hit is refused and also erased to
    // eHitType_None, but in water it is kept, so the drop applies only out of water.
    const Case cases[] = {
        {"light", eHitType_Light, true, false, 4.0f, true, eHitType_Light},
        {"electric", eHitType_Electric, true, false, 4.0f, false, eHitType_None},
        {"front", eHitType_FrontPlayerHit, true, false, 4.0f, false, eHitType_FrontPlayerHit},
        {"light in water", eHitType_Light, true, true, 4.0f, false, eHitType_Light},
        {"electric in water", eHitType_Electric, true, true, 4.0f, false, eHitType_Electric},
        {"light, dead", eHitType_Light, true, false, 0.0f, false, eHitType_Light},
        {"light, hit disabled", eHitType_Light, false, false, 4.0f, false, eHitType_Light},
    };
    for (const Case& c : cases) {
        p_.currentHitType = c.hit;
        p_.bodyOfWater = c.inWater ? water : nullptr;
        zVYRNPlayer::playerHP = c.health;
        // The flags are packed 32 to a word: the quotient picks the word and the remainder the
        // bit, so an id of 33 would be bit 1 of word 1. The reference changes the manager's own
        // word, and the other actions' bits stay as they were.
        uint32_t& enable = p_.actionManager.enableFlags[zCommonActionID::Hit / 32];
        const uint32_t bit = 1u << (zCommonActionID::Hit % 32);
        enable = c.enabled ? enable | bit : enable & ~bit;
        EXPECT_EQ(zOsricPlayerHit::anHitNoElectricCheck(&intoRope_, nullptr, nullptr) != 0, c.taken) << c.what;
        // Compared after the check has run, because the check itself may change the hit type.
        EXPECT_EQ(p_.currentHitType, c.after) << c.what;
    }
    // The pointer leads to no real water volume, so it is taken away before teardown.
    p_.bodyOfWater = nullptr;
}

} // namespace
