// A character's damage and health: immunities and the no-damage settings, invulnerability after a
// hit, reactions and knock-back by source, rumble, the traces, health given and reset, the health
// events and the delivery of hits through the combat system.
#include "Engine/Core/x/xModel.h"
#include "tests/Engine/Game/PlayerRumbleCount.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zCombat.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSceneLife.h"
#include "Engine/Schema/BadgePoint.h"
#include "Engine/Schema/EventAny.h"
#include "Engine/Schema/LogicRecords.h"
#include "Engine/Schema/WmlTypeID.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Engine/Game/xBSP.h"
#include "Engine/Game/zEntSimpleObj.h"
#include "MadeOfHandleSupport.h"
#include "tests/Source/Engine/World/WorldTestSupport.h"
#include "zCommonPlayerTestSupport.h"

#include <string>
#include <vector>

namespace {

// On the entity manager, for floors made of their handles.
class zCommonPlayerHealthTest : public CommonPlayerTestOn<WorldTest> {
protected:
    // The globals set here are shared by the whole program, so each test starts from damage
    // switched on, a 0.7 s invulnerability window and no second player. They are written after the
    // base fixture's own set-up.
    void SetUp() override {
        CommonPlayerTestOn::SetUp();
        globals.settings.TakeDamage = 1;
        globals.settings.DamageInvincibility = 0.7f;
        globals.player2Port = -1;
    }
    // Builds the hit by value. The attacker is not set here; tests that need one write info.from
    // on the result.
    static zCombatDamageInfo Hit(float damage, eHitSource source, uint32_t flags = 0, xVec3 knockback = {0.0f, 0.0f, 0.0f}) {
        zCombatDamageInfo info;
        info.flags = flags;
        info.damage = damage;
        info.source = source;
        info.knockback = knockback;
        return info;
    }
    /// A fresh hit window: no invulnerability, no reaction, nothing imparted.
    void Fresh() {
        // Damage refuses an unforced hit while this timer runs, so without the reset one table
        // row's accepted hit would make the next row's be refused.
        p_.hitTimer = 0.0f;
        p_.currentHitType = eHitType_None;
        // Tests compare the absolute push, so a value left from an earlier hit would spoil the
        // comparison.
        p_.accumulatedExternalVelocity = {0.0f, 0.0f, 0.0f};
        // The tables count from these 6 points: a hit of 1 that costs health leaves 5.
        p_.SetCurrentHitPoints(6.0f);
    }
};

// Each row changes one condition and checks both the return value and the health. kDamageForced
// gets past the damage setting, the NoDamage flag, switched-off controls and invulnerability, but
// not the fly cheat or death.
TEST_F(zCommonPlayerHealthTest, ImmunitiesAndTheNoDamageSettingsRefuseAHitUnlessItIsForced) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing: they reach the
        // character through the argument and the settings through globals.
        void (*arrange)(zCommonPlayer&);
        float damage;
        uint32_t flags;
        bool taken;
        float hpAfter;
    };
    // With the setting off, 19 is refused and 20 goes through, so heavy damage begins above 19 and
    // no later than 20. The setting spares nobody once a second player has a port. In the ragdoll
    // row 2 is halved to 1, so 6 - 1 = 5. Damage beyond what is left, 9 or 20 from 6, stops at 0
    // and does not go negative.
    const Case cases[] = {
        {"plain", [](zCommonPlayer&) {}, 1.0f, 0, true, 5.0f},
        {"fly cheat", [](zCommonPlayer& p) { p.cheatMode = true; }, 1.0f, kDamageForced, false, 6.0f},
        {"light damage off", [](zCommonPlayer&) { globals.settings.TakeDamage = 0; }, 19.0f, 0, false, 6.0f},
        {"heavy damage with damage off", [](zCommonPlayer&) { globals.settings.TakeDamage = 0; }, 20.0f, 0, true, 0.0f},
        {"light damage off, two players", [](zCommonPlayer&) { globals.settings.TakeDamage = 0; globals.player2Port = 1; }, 1.0f, 0, true, 5.0f},
        {"light damage off, forced", [](zCommonPlayer&) { globals.settings.TakeDamage = 0; }, 1.0f, kDamageForced, true, 5.0f},
        {"NoDamage", [](zCommonPlayer& p) { p.uCommonPlayerFlags |= kCommonNoDamage; }, 1.0f, 0, false, 6.0f},
        {"NoDamage, forced", [](zCommonPlayer& p) { p.uCommonPlayerFlags |= kCommonNoDamage; }, 1.0f, kDamageForced, true, 5.0f},
        {"controls off", [](zCommonPlayer& p) { p.controlOff = 0x1; }, 1.0f, 0, false, 6.0f},
        {"controls off, forced", [](zCommonPlayer& p) { p.controlOff = 0x1; }, 1.0f, kDamageForced, true, 5.0f},
        {"invulnerable", [](zCommonPlayer& p) { p.hitTimer = 0.3f; }, 1.0f, 0, false, 6.0f},
        {"invulnerable, forced", [](zCommonPlayer& p) { p.hitTimer = 0.3f; }, 1.0f, kDamageForced, true, 5.0f},
        {"ragdoll halves", [](zCommonPlayer& p) { p.zPlayerFlags |= kPlayerFlagContextState; }, 2.0f, 0, true, 5.0f},
        {"more than left", [](zCommonPlayer&) {}, 9.0f, 0, true, 0.0f},
    };
    for (const Case& c : cases) {
        // The rows write to globals and to the shared character, so everything a row may touch is
        // put back before the next one is arranged.
        globals.settings.TakeDamage = 1;
        globals.player2Port = -1;
        p_.cheatMode = false;
        p_.uCommonPlayerFlags = 0;
        p_.controlOff = 0;
        p_.zPlayerFlags = 0;
        Fresh();
        c.arrange(p_);
        EXPECT_EQ(p_.Damage(Hit(c.damage, eHitSourceGENERAL, c.flags)), c.taken) << c.name;
        EXPECT_FLOAT_EQ(p_.GetCurrentHitPoints(), c.hpAfter) << c.name;
    }
    // Health is set to zero directly and the timer cleared, so that death is the one reason left
    // for refusing even a forced hit.
    p_.SetCurrentHitPoints(0.0f);
    p_.hitTimer = 0.0f;
    EXPECT_FALSE(p_.Damage(Hit(1.0f, eHitSourceGENERAL, kDamageForced))) << "the dead take no more";
}

// A character that can hang on a vine or be held by a plant, in an action of a chosen id.
class HangingPlayer : public TestCommonPlayer {
public:
    // The answers come from plain fields, so a table row can put the character on a vine or in a
    // plant without building either.
    bool HoldsVine() const override { return vine; }
    bool HeldByPlant() const override { return plant; }
    bool vine = false, plant = false;
};

// Sparing depends on the character together with the situation, so the table pairs the two. The
// result is read from hitTimer, which a refused hit leaves at zero.
TEST_F(zCommonPlayerHealthTest, VinesSwingsAndPlantsSpareTheirCharacters) {
    struct Case {
        const char* name;
        ePlayerName who;
        uint32_t action;
        bool vine, plant, fromPlayer;
        bool taken;
    };
    // An action id spares only the character it belongs to: 0x31 protects Jory, yet Osric in the
    // same action is hit. A vine does nothing for Bosk. A plant shields its captive from another
    // player's hit, while a hit without an attacker still lands.
    const Case cases[] = {
        {"Osric free", PLAYER_OSRIC, 0, false, false, false, true},
        {"Osric on a vine", PLAYER_OSRIC, 0, true, false, false, false},
        {"Jory on a vine", PLAYER_JORY, 0, true, false, false, false},
        {"Bosk has no vine to hang on", PLAYER_BOSK, 0, true, false, false, true},
        {"Osric swinging on the bird", PLAYER_OSRIC, 0x33, false, false, false, false},
        {"Osric swinging on the boy", PLAYER_OSRIC, 0x30, false, false, false, false},
        {"Jory swinging on the bird", PLAYER_JORY, 0x31, false, false, false, false},
        {"Jory dangling", PLAYER_JORY, 0x2F, false, false, false, false},
        {"Osric in Jory's swing", PLAYER_OSRIC, 0x31, false, false, false, true},
        {"held by a plant, hit by a player", PLAYER_BOSK, 0, false, true, true, false},
        {"held by a plant, hit by an enemy", PLAYER_BOSK, 0, false, true, false, true},
    };
    TestCommonPlayer other;
    // These characters are built here and not by the fixture, so they borrow this frame, which
    // outlives every one of them.
    xEntFrame frame{};
    frame.mat = Identity();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new character for each row means no timer or reaction carries over from the row
        // before.
        HangingPlayer q;
        IdOnlyAction action;
        action.id = c.action;
        q.actionManager.currentAction = &action;
        q.frame = &frame;
        q.InitCombat();
        q.SetMaximumHitPoints(6.0f);
        // Health has to be above zero, since the dead take no hit and every row would then read as
        // spared.
        q.SetCurrentHitPoints(6.0f);
        q.eName = c.who;
        q.vine = c.vine;
        q.plant = c.plant;
        zCombatDamageInfo info = Hit(1.0f, eHitSourceGENERAL);
        // The attacker decides the plant rows: the same hit is refused with a player in from and
        // applied with null.
        info.from = c.fromPlayer ? &other : nullptr;
        q.Damage(info);
        EXPECT_EQ(q.hitTimer > 0.0f, c.taken) << "only an applied hit starts the invulnerability";
        // The action is declared after the character and so is destroyed before it. Clearing the
        // pointers keeps the character from holding a dead action while it is itself destroyed.
        q.actionManager.currentAction = nullptr;
        q.frame = nullptr;
    }
}

// A hit from another player pays out badges from the scene's BadgePoint record and leaves health
// alone. The test follows the badge flights in the inventory, then compares a hit without an
// attacker and a friend's hit with no record set.
TEST_F(zCommonPlayerHealthTest, AnotherPlayersHitLeavesTheScenesBadgesAtTheHitPlayersPlace) {
    zPlayerInventory& inv = zPlayer::inventory;
    // The inventory is a static member shared by all players, so it is copied here and put back at
    // the end of the test.
    const zPlayerInventory saved = inv;
    // Starting from an empty inventory means the flights begin at index 0 of each array, which the
    // checks below count on.
    inv = zPlayerInventory{};
    Zozu::BadgePoint pvp{};
    pvp.Gold = 2;
    pvp.Silver = 1;
    pvp.Health = 1;
    pvp.Probability = 1.0f;
    p_.badgePointAsset = &pvp;
    TestCommonPlayer other;
    // An uneven position, so that a flight starting at the origin or at the attacker would be
    // noticed.
    frame_.mat.pos = {2.0f, 1.0f, -3.0f};
    zCombatDamageInfo info = Hit(1.0f, eHitSourcePLAYER);
    info.from = &other;
    p_.Damage(info);
    EXPECT_FLOAT_EQ(p_.GetCurrentHitPoints(), 6.0f) << "a friend's hit costs no health";
    // Gold first, then silver, bronze and health, each a further 0.15 s behind.
    struct Flight {
        // A reference, so the checks read the inventory's own entry and not a copy of it.
        const zBadgeAnimation& f;
        float delay;
    };
    // Two gold, one silver, no bronze and one health make four flights, at 0.15, 0.3, 0.45 and 0.6
    // s. Bronze has a count of zero and takes no place in the queue, so health follows silver
    // directly.
    for (const Flight& c : {Flight{inv.goldBadge[0], 0.15f}, Flight{inv.goldBadge[1], 0.3f}, Flight{inv.silverBadge[0], 0.45f},
                            Flight{inv.healthBadge[0], 0.6f}}) {
        EXPECT_TRUE(c.f.isPlaying);
        EXPECT_NEAR(c.f.delayTime, c.delay, 1e-5f);
        EXPECT_EQ(c.f.startPoint.x, 2.0f);
        EXPECT_EQ(c.f.startPoint.z, -3.0f);
    }
    EXPECT_FALSE(inv.goldBadge[2].isPlaying);
    EXPECT_FALSE(inv.bronzeBadge[0].isPlaying);
    // Clears any invulnerability, so that the unforced hit that follows is judged by its source
    // alone.
    Fresh();
    p_.Damage(Hit(1.0f, eHitSourceGENERAL));
    EXPECT_FLOAT_EQ(p_.GetCurrentHitPoints(), 5.0f);
    EXPECT_FALSE(inv.goldBadge[2].isPlaying) << "an enemy's hit costs health, not badges";
    // Emptied again, because goldBadge[0] is still marked as playing from the first hit and would
    // hide whether the last hit started a flight.
    inv = zPlayerInventory{};
    // Besides arranging the next case, this drops the pointer to a local record before the test
    // returns.
    p_.badgePointAsset = nullptr;
    Fresh();
    p_.Damage(info);
    EXPECT_FLOAT_EQ(p_.GetCurrentHitPoints(), 6.0f) << "without the scene's badges a friend's hit only spares the health";
    EXPECT_FALSE(inv.goldBadge[0].isPlaying);
    inv = saved;
}

// The window is 0.7 s and each update takes off its time step. After two steps of 0.25 s there is
// 0.2 s left and the hit is refused; the third step would go below zero and stops at exactly 0, so
// the next hit is accepted.
TEST_F(zCommonPlayerHealthTest, AfterAHitEveryFurtherHitWithinTheInvulnerabilityIsRefused) {
    // The capture starts before the trace is switched on and ends after it is switched off, so the
    // text holds the combat lines and nothing is printed outside it.
    testing::internal::CaptureStdout();
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Combat));
    const zCombatDamageInfo hit = Hit(1.0f, eHitSourceGENERAL);
    EXPECT_TRUE(p_.Damage(hit));
    EXPECT_FLOAT_EQ(p_.hitTimer, 0.7f);
    p_.DefaultUpdate(0.25f);
    p_.DefaultUpdate(0.25f);
    EXPECT_FALSE(p_.Damage(hit)) << "0.5 s after the hit";
    p_.DefaultUpdate(0.25f);
    EXPECT_EQ(p_.hitTimer, 0.0f);
    EXPECT_TRUE(p_.Damage(hit)) << "0.75 s after the hit";
    Host::GetHarness().SetTraces(0);
    const std::string out = testing::internal::GetCapturedStdout();
    // One line for each of the three calls to Damage. A refused hit is traced with its source
    // only, and health goes 6, 5, 4 because the refused hit costs nothing.
    EXPECT_EQ(out, "combat 0 hit damage=1 source=1 hp=5\n"
                   "combat 0 refused source=1\n"
                   "combat 0 hit damage=1 source=1 hp=4\n");
    EXPECT_EQ(p_.combat->lastHitDamage, 1.0f);
    EXPECT_EQ(p_.combat->lastHitSource, eHitSourceGENERAL);
}

// Each row gives a source, the reaction already playing and the reaction and push expected
// afterwards. The source picks the reaction; for general hits the angle between knock-back and
// facing chooses front or back.
TEST_F(zCommonPlayerHealthTest, TheReactionAndKnockbackFollowTheSource) {
    // Knock-back along +x; the model faces +z, so a push along -z meets it head on.
    struct Case {
        eHitSource source;
        uint32_t flags;
        xVec3 knockback;
        // The reaction already playing matters: a fall to death replaces a light one, but drowning
        // on a death plane does not, and a general hit leaves a drowning one in place while still
        // pushing.
        HitType before;
        HitType after;
        float pushX; ///< the velocity imparted along x
    };
    const xVec3 x{1.0f, 0.0f, 0.0f};
    // The push is 10 along a unit knock-back. The front rows show 0 because their knock-back runs
    // along z and only x is compared. A knock-back along x is square to the facing, and that
    // counts as a hit from the back. kDamageHard gives the laser, otherwise without a reaction,
    // the heavy one; kDamageNoPush takes away the light reaction along with the push. A player
    // source gives the reaction but no push.
    const Case cases[] = {
        {eHitSourceENEMY_LIGHT, 0, x, eHitType_None, eHitType_Light, 10.0f},
        {eHitSourceDOT, 0, x, eHitType_None, eHitType_Light, 10.0f},
        {eHitSourceENEMY_ELECTRIFY, 0, x, eHitType_None, eHitType_Electric, 10.0f},
        {eHitSourceDOT_DROWN, 0, x, eHitType_None, eHitType_Drown, 10.0f},
        {eHitSourceLASER_ENEMY, 0, x, eHitType_None, eHitType_None, 0.0f},
        {eHitSourceHIGH_FALL_TK, 0, x, eHitType_None, eHitType_None, 0.0f},
        {eHitSourceDEATHPLANE_DROWN, 0, x, eHitType_None, eHitType_Drown, 0.0f},
        {eHitSourceDEATHPLANE_FALL, 0, x, eHitType_Light, eHitType_InfiniteFall, 0.0f},
        {eHitSourceDEATHPLANE_DROWN, 0, x, eHitType_Light, eHitType_Light, 0.0f},
        {eHitSourceCAVE_WORM, 0, x, eHitType_None, eHitType_Bite, 0.0f},
        {eHitSourceSNARE, 0, x, eHitType_None, eHitType_Bite, 0.0f},
        {eHitSourceSPIN_ATTACK, 0, x, eHitType_None, eHitType_Light, 10.0f},
        {eHitSourcePUCK_POWERUP_ATTACK, 0, x, eHitType_None, eHitType_Light, 10.0f},
        {eHitSourceSPLASH_PUCK, 0, x, eHitType_None, eHitType_Light, 10.0f},
        {eHitSourceGENERAL, 0, x, eHitType_None, eHitType_BackPlayerHit, 10.0f},
        {eHitSourceGENERAL, 0, {0.0f, 0.0f, -1.0f}, eHitType_None, eHitType_FrontPlayerHit, 0.0f},
        {eHitSourceGENERAL, 0, x, eHitType_Drown, eHitType_Drown, 10.0f},
        {eHitSourceLASER_ENEMY, kDamageHard, {0.0f, 0.0f, -1.0f}, eHitType_None, eHitType_FrontPlayerHit, 0.0f},
        {eHitSourceKNOCKBACK, 0, x, eHitType_None, eHitType_BackPlayerHit, 10.0f},
        {eHitSourceENEMY_LIGHT, kDamageNoPush, x, eHitType_None, eHitType_None, 0.0f},
        {eHitSourcePLAYER, 0, x, eHitType_None, eHitType_BackPlayerHit, 0.0f},
    };
    for (const Case& c : cases) {
        Fresh();
        // This comes after Fresh, which would otherwise set the reaction back to none.
        p_.currentHitType = c.before;
        p_.Damage(Hit(1.0f, c.source, c.flags, c.knockback));
        EXPECT_EQ(p_.currentHitType, c.after) << "source " << c.source << " flags " << c.flags;
        EXPECT_FLOAT_EQ(p_.accumulatedExternalVelocity.x, c.pushX) << "source " << c.source << " flags " << c.flags;
    }
}

// A knock-back of (0, 1, 0) has no horizontal direction to push along, so the opposite of the
// facing is used. The model faces +z, which gives damageVec.z = -1 and a velocity of 10 × -1 =
// -10.
TEST_F(zCommonPlayerHealthTest, ASurfaceStraightUpPushesBackAgainstTheFacing) {
    p_.Damage(Hit(1.0f, eHitSourceSURFACE, 0, {0.0f, 1.0f, 0.0f}));
    EXPECT_FLOAT_EQ(p_.damageVec.z, -1.0f);
    EXPECT_FLOAT_EQ(p_.accumulatedExternalVelocity.z, -10.0f) << "any other source gives the heavy push";
    Fresh();
    // The vector is used as it is and not brought to length 1: 0.5 goes in and 0.5 comes out.
    p_.Damage(Hit(1.0f, eHitSourceSURFACE, 0, {0.0f, 0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(p_.damageVec.y, 0.5f) << "a slanted surface pushes along its own knock-back";
}

// The rumble entries are read back from the trace, so both their number and their order are
// checked. A general hit from another player plays entry 4 first and then its own entry 0.
TEST_F(zCommonPlayerHealthTest, HitsRumbleByKindAndAnotherPlayersHitCollectsBadgesInsteadOfHealth) {
    struct Case {
        eHitSource source;
        uint32_t flags;
        bool fromPlayer;
        std::vector<int> entries; ///< rumble entries, in order
        float hpAfter;
    };
    // Health and rumble are independent: the cave worm and kDamageNoRumble cost a point in
    // silence, while a player's hit rumbles and costs nothing.
    const Case cases[] = {
        {eHitSourceGENERAL, 0, false, {0}, 5.0f},
        {eHitSourceDOT, 0, false, {0}, 5.0f},
        {eHitSourceENEMY_HEAVY, 0, false, {2}, 5.0f},
        {eHitSourceCAVE_WORM, 0, false, {}, 5.0f},
        {eHitSourceGENERAL, kDamageNoRumble, false, {}, 5.0f},
        {eHitSourcePLAYER, 0, true, {4}, 6.0f},
        {eHitSourceGENERAL, 0, true, {4, 0}, 6.0f},
    };
    TestCommonPlayer other;
    for (const Case& c : cases) {
        Fresh();
        zCombatDamageInfo info = Hit(1.0f, c.source, c.flags);
        info.from = c.fromPlayer ? &other : nullptr;
        testing::internal::CaptureStdout();
        std::fputs("hit\n", stdout); // never an empty capture, which asks this program's new for 0 bytes
        Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Rumble));
        p_.Damage(info);
        Host::GetHarness().SetTraces(0);
        const std::string out = testing::internal::GetCapturedStdout();
        std::string expected = "hit\n";
        for (int e : c.entries) {
            // Indexed by rumble entry. Entries 1 and 3 are blank because no row expects them; a
            // new row using either has to fill in its time and intensity here, as the trace prints
            // them.
            const std::pair<const char*, const char*> timeAndIntensity[] = {{"0.49", "0.3"}, {"", ""}, {"1", "0.7"}, {"", ""}, {"0.25", "0.3"}};
            expected += "rumble 0 effect=" + std::to_string(e) + " time=" + timeAndIntensity[e].first + " intensity=" + timeAndIntensity[e].second + "\n";
        }
        EXPECT_EQ(out, expected) << "source " << c.source;
        EXPECT_FLOAT_EQ(p_.GetCurrentHitPoints(), c.hpAfter) << "source " << c.source;
    }

    // The AI's pad never rumbles.
    p_.playerInput = &ai_;
    // The helper counts the rumbles started while the lambda runs, so zero means the call was
    // dropped because of the input now attached.
    EXPECT_EQ(vyrn_test::PlayerRumbles([&] { p_.Rumble(0); }), 0);
}

// Checks each entry of the static table against literal values, so a changed rumble shows up here
// by its index.
TEST_F(zCommonPlayerHealthTest, TheRumbleTableHoldsTheSixPlayerEffects) {
    struct Row {
        float time, intensity;
        uint8_t type;
        float shakeMagnitude, shakeRotational;
    };
    // Only what differs between entries is listed. param1 and shakeCycleMax are 0.1 for all of
    // them and are checked as constants in the loop. The last entry is the only one of type 0.
    const Row rows[kPlayerRumbleEffects] = {{0.49f, 0.3f, 3, 0.1f, 1.0f}, {1.0f, 0.5f, 3, 0.4f, 2.0f}, {1.0f, 0.7f, 3, 0.8f, 3.0f},
                                            {0.25f, 0.5f, 3, 0.1f, 1.0f}, {0.25f, 0.3f, 3, 0.1f, 1.0f}, {0.3f, 0.2f, 0, 0.1f, 1.0f}};
    for (int i = 0; i < kPlayerRumbleEffects; ++i) {
        const xRumble::effectAsset& a = *zCommonPlayer::rumbleEffects[i].pEffectAsset;
        EXPECT_FLOAT_EQ(a.time.Get(), rows[i].time) << i;
        EXPECT_FLOAT_EQ(a.intensity.Get(), rows[i].intensity) << i;
        EXPECT_EQ(a.type, rows[i].type) << i;
        EXPECT_FLOAT_EQ(a.param1.Get(), 0.1f) << i;
        EXPECT_FLOAT_EQ(a.shakeMagnitude.Get(), rows[i].shakeMagnitude) << i;
        EXPECT_FLOAT_EQ(a.shakeCycleMax.Get(), 0.1f) << i;
        EXPECT_FLOAT_EQ(a.shakeRotationalMagnitude.Get(), rows[i].shakeRotational) << i;
        EXPECT_EQ(a.id.Get(), 0x504C594Au) << "\"PLYJ\"";
    }
}

TEST_F(zCommonPlayerHealthTest, HealthIsGivenUpToTheMaximumAndOnlyANonZeroMaximumCanBeShort) {
    struct Give {
        float from, amount, to;
    };
    // The middle row crosses the limit: 5.5 + 1 would be 6.5 and is cut to the maximum of 6.
    for (const Give& g : {Give{4.0f, 1.0f, 5.0f}, Give{5.5f, 1.0f, 6.0f}, Give{6.0f, 1.0f, 6.0f}}) {
        p_.SetCurrentHitPoints(g.from);
        p_.GiveHealth(g.amount, false);
        EXPECT_FLOAT_EQ(p_.GetCurrentHitPoints(), g.to) << g.from;
    }
    unsigned int event = 0, type = 0;
    int word = 0;
    // Reads back the last event sent. The loop ended with a gift at full health, so the event is
    // looked at in that situation.
    zEntEventLastOfType(event, type, word);
    EXPECT_EQ(event, Zozu::WmlTypeID("Show HUD")) << "full health shows the HUD";
    EXPECT_EQ(type, Util::RTTID_IndexOfName("HudVyrn"));

    // The limit of GiveHealth does not apply here: from 6, a rate of 2 over 1 s gives 8, above the
    // maximum. ResetHealth then brings the value back down to the maximum.
    p_.RegenHealth(2.0f, 1.0f);
    EXPECT_FLOAT_EQ(p_.GetCurrentHitPoints(), 8.0f) << "regeneration is not limited";
    p_.ResetHealth();
    EXPECT_FLOAT_EQ(p_.GetCurrentHitPoints(), 6.0f);

    struct Need {
        float current, maximum;
        bool needs;
    };
    // Health is short only when it lies below the maximum. 0 of 0 is not short, and neither is 1
    // against a maximum of -2.
    for (const Need& n : {Need{5.0f, 6.0f, true}, Need{6.0f, 6.0f, false}, Need{0.0f, 0.0f, false}, Need{1.0f, -2.0f, false}}) {
        p_.SetMaximumHitPoints(n.maximum);
        p_.SetCurrentHitPoints(n.current);
        EXPECT_EQ(p_.NeedsHealth(), n.needs) << n.current << "/" << n.maximum;
    }
    // Here needs holds the expected answer of IsDead. Death is not tested against exact zero: a
    // remainder of 0.00001 counts as dead and 0.00002 as alive. The row's maximum is not applied,
    // so the -2 from the loop above still stands and has no influence.
    for (const Need& n : {Need{0.00001f, 6.0f, true}, Need{0.00002f, 6.0f, false}}) {
        p_.SetCurrentHitPoints(n.current);
        EXPECT_EQ(p_.IsDead(), n.needs) << n.current;
    }
}

// Three events are told apart by id: 0x4CCD7CE1 raises the maximum and refills, 0xD2783353 adds
// health, and 0xE01C5AF5 refills to the maximum without using the parameter.
TEST_F(zCommonPlayerHealthTest, TheHealthEventsRaiseTheMaximumToSixAddAndRefill) {
    const auto amount = [](float value) {
        Zozu::EventActionOneFloat params;
        params.param0 = value;
        return params;
    };
    struct Case {
        uint32_t event;
        float maxBefore, hpBefore, param;
        uint32_t playerFlags;
        float maxAfter, hpAfter;
    };
    // In the first row the maximum goes 3 + 2 = 5 and health is filled to 5. In the second 5 + 3
    // would be 8 and stops at 6. The limit of 6 also holds for added health when the maximum is 8:
    // from 6, a gift of 1 changes nothing.
    const Case cases[] = {
        {0x4CCD7CE1, 3.0f, 2.0f, 2.0f, 0, 5.0f, 5.0f},
        {0x4CCD7CE1, 5.0f, 2.0f, 3.0f, 0, 6.0f, 6.0f},          // capped at 6
        {0x4CCD7CE1, 6.0f, 2.0f, 3.0f, 0, 6.0f, 2.0f},          // already at 6: nothing
        {0x4CCD7CE1, 3.0f, 2.0f, 2.0f, 0x8000, 5.0f, 2.0f},     // the player keeps its health
        {0xD2783353, 6.0f, 2.0f, 3.0f, 0, 6.0f, 5.0f},
        {0xD2783353, 8.0f, 6.0f, 1.0f, 0, 8.0f, 6.0f},          // at 6 no more is added
        {0xE01C5AF5, 4.0f, 1.0f, 0.0f, 0, 4.0f, 4.0f},
    };
    for (const Case& c : cases) {
        p_.SetMaximumHitPoints(c.maxBefore);
        p_.SetCurrentHitPoints(c.hpBefore);
        p_.zPlayerFlags = c.playerFlags;
        // Kept in a variable because the handler takes the address of the parameters, which must
        // stay valid through the call.
        Zozu::EventActionOneFloat params = amount(c.param);
        // False means the event was not consumed, although it has been acted on.
        EXPECT_FALSE(p_.HandleCommonEvent(nullptr, c.event, &params));
        EXPECT_FLOAT_EQ(p_.GetMaximumHitPoints(), c.maxAfter) << std::hex << c.event << " from " << c.maxBefore;
        EXPECT_FLOAT_EQ(p_.GetCurrentHitPoints(), c.hpAfter) << std::hex << c.event << " from " << c.maxBefore;
    }
    p_.SetMaximumHitPoints(3.0f);
    p_.SetCurrentHitPoints(2.0f);
    // Both events read an amount, so without parameters they must leave maximum and health alone.
    p_.HandleCommonEvent(nullptr, 0x4CCD7CE1, nullptr);
    p_.HandleCommonEvent(nullptr, 0xD2783353, nullptr);
    EXPECT_FLOAT_EQ(p_.GetMaximumHitPoints(), 3.0f) << "no parameters, no change";
    EXPECT_FLOAT_EQ(p_.GetCurrentHitPoints(), 2.0f);
}

// The switch is proved by its effect: the same hit is refused after the first event and accepted
// after 0xBA5A1AC9. The refused hit starts no invulnerability, so no reset is needed between the
// two.
TEST_F(zCommonPlayerHealthTest, TheDamageSwitchEventsAndTheFirstPickupEvent) {
    EXPECT_FALSE(p_.HandleCommonEvent(nullptr, xStrHash("NoDamage"), nullptr));
    EXPECT_FALSE(p_.Damage(Hit(1.0f, eHitSourceGENERAL)));
    EXPECT_FALSE(p_.HandleCommonEvent(nullptr, 0xBA5A1AC9, nullptr));
    EXPECT_TRUE(p_.Damage(Hit(1.0f, eHitSourceGENERAL)));
    // Unlike the damage switches, this event and the next return true.
    EXPECT_TRUE(p_.HandleCommonEvent(nullptr, Zozu::WmlTypeID("First Health Pickup"), nullptr)) << "consumed";
    EXPECT_TRUE(p_.has_picked_up_health);
    EXPECT_TRUE(p_.HandleCommonEvent(nullptr, 0xCE238D9D, nullptr));
    EXPECT_TRUE(p_.ledge.flags & kLedgeFlagHeld);
}

// The event takes control away in both states, but the stick speed is cleared only while playing;
// in the death state the 2 is kept.
TEST_F(zCommonPlayerHealthTest, ControlsSwitchedOffByEventStopTheStickSpeedUnlessTheGameIsInItsDeathState) {
    // The game state is a global, so it is saved here and restored after the loop.
    const eGameState kept = gGameState;
    const struct Case {
        eGameState state;
        int8_t speed;
    } cases[] = {{eGameState_Playing, 0}, {eGameState_Dead, 2}};
    for (const Case& c : cases) {
        gGameState = c.state;
        p_.speed = 2;
        p_.HandleEvent(nullptr, xStrHash("ControlOff"), nullptr);
        EXPECT_EQ(p_.speed, c.speed) << "game state " << c.state;
        EXPECT_TRUE(p_.controlOff & CONTROL_OWNER_EVENT);
    }
    gGameState = kept;
}

// An event callback is a plain function without captures, so what it hears has to go into a
// global. Each check clears the list first, or earlier events would be counted again.
std::vector<unsigned int> gAttackerHeard;
void AttackerHears(xBase*, xBase*, unsigned int event, Zozu::EventAny*) { gAttackerHeard.push_back(event); }

// Sends hits through zCombatDamage instead of calling Damage directly, because that is the route
// on which the attacker is told. The attacker's eventFunc records the event ids in the order they
// arrive.
TEST_F(zCommonPlayerHealthTest, AHitDeliveredByTheCombatSystemTellsTheAttackingPlayerOfTheHitAndTheKill) {
    TestCommonPlayer attacker;
    attacker.baseFlags = kBaseEnabled;
    attacker.eventFunc = AttackerHears;
    // With no current scene the match is not a dogfight, so the first hit follows the rule for
    // friends.
    globals.sceneCur = nullptr;
    gAttackerHeard.clear();
    zCombatDamageInfo info = Hit(1.0f, eHitSourceGENERAL);
    info.from = &attacker;
    // Between players a hit collects badges: health stays, and the attacker hears of its hit.
    zCombatDamage(&p_, info);
    EXPECT_EQ(gAttackerHeard, (std::vector<unsigned int>{0x3BB155B8}));
    EXPECT_FLOAT_EQ(p_.GetCurrentHitPoints(), 6.0f);
    gAttackerHeard.clear();

    // In a dogfight a player's hit takes health: at the last point, the attacker hears of hit and kill.
    zScene dogfight;
    // The scene id is what makes this a dogfight; the same info that spared the health before now
    // takes it.
    dogfight.sceneID = zSceneIdOf("SKM1");
    globals.sceneCur = &dogfight;
    p_.SetCurrentHitPoints(1.0f);
    // Clears any invulnerability, so the lethal hit is not refused for the wrong reason.
    p_.hitTimer = 0.0f;
    zCombatDamage(&p_, info);
    // The global points to a local scene and must not keep doing so after the test.
    globals.sceneCur = nullptr;
    EXPECT_FLOAT_EQ(p_.GetCurrentHitPoints(), 0.0f);
    // The order matters: the hit is reported first and the kill after it.
    EXPECT_EQ(gAttackerHeard, (std::vector<unsigned int>{0x3BB155B8, 0x3250101E}));
    gAttackerHeard.clear();
    zCombatDamage(&p_, info);
    EXPECT_TRUE(gAttackerHeard.empty()) << "the dead are not hit";
}

} // namespace

namespace {

// Drives regeneration and the idle timer through DefaultUpdate in steps of 0.25 s. The step that
// uses up the wait already heals: after 0.5 s health is 5 + 1 × 0.25 = 5.25.
TEST_F(zCommonPlayerHealthTest, TheUpdateStepRegeneratesAfterItsWaitAndCountsIdleTime) {
    p_.SetCurrentHitPoints(5.0f);
    p_.healthRegenRate = 1.0f;
    p_.healthRegenWait = 0.5f;
    p_.DefaultUpdate(0.25f);
    EXPECT_FLOAT_EQ(p_.GetCurrentHitPoints(), 5.0f) << "still waiting";
    p_.DefaultUpdate(0.25f);
    EXPECT_FLOAT_EQ(p_.GetCurrentHitPoints(), 5.25f) << "the wait is over: rate × dt";
    EXPECT_FLOAT_EQ(p_.extraIdleTimer, 0.5f) << "health above a quarter: idle time runs";
    // The update sees movement as a difference between the present and the previous position, so
    // shifting one of them is enough.
    frame_.mat.pos.x = 1.0f;
    p_.DefaultUpdate(0.25f);
    EXPECT_EQ(p_.extraIdleTimer, 0.0f) << "a move resets it";
    // A quarter of the maximum of 6 is exactly 1.5, the edge at which idle time does not run.
    p_.SetCurrentHitPoints(1.5f);
    // The old position is brought level with the new one, so no movement is left and the low
    // health alone keeps the timer at zero.
    frame_.oldmat.pos.x = 1.0f;
    p_.DefaultUpdate(0.25f);
    EXPECT_EQ(p_.extraIdleTimer, 0.0f) << "a quarter of the maximum is not above it";
}

// Ground is safe when the floor is the level's own geometry, both floor flags are set and the
// surface does not kill at once. The timer then restarts and the place is stored; otherwise the
// time goes on counting.
TEST_F(zCommonPlayerHealthTest, SolidGroundUnderfootIsRememberedAsSafe) {
    // A room and a simple object, made of their handles as a level's are.
    xBSP* ground = MadeOfHandle<xBSP>(0x5AFE1, "BSP");
    zEntSimpleObj* other = MadeOfHandle<zEntSimpleObj>(0x5AFE2, "SimpleObjectOG");
    ASSERT_TRUE(ground && other);
    Zozu::SurfaceGamePlay plain{}, deadly{};
    deadly.InstantDamageAmount = 1.0f;
    struct Case {
        xEnt* floor;
        uint32_t playerFlags;
        const Zozu::SurfaceGamePlay* surface;
        bool safe;
    };
    // Both flags are needed: the row with ground support alone is not safe, even on the same
    // floor.
    const uint32_t standing = kPlayerFlagGroundSupport | kPlayerFlagFloorReady;
    const Case cases[] = {
        {ground, standing, nullptr, true},
        {ground, standing, &plain, true},
        {ground, standing, &deadly, false}, // ground that kills at once is never safe
        {other, standing, nullptr, false},
        {ground, kPlayerFlagGroundSupport, nullptr, false},
        {nullptr, standing, nullptr, false},
    };
    for (const Case& c : cases) {
        // Starting from 1 separates the outcomes: a safe step sets the timer to 0, any other makes
        // it 1 + 0.25 = 1.25.
        p_.floor_safe_tmr = 1.0f;
        p_.floor_object = {FLOOR_XENT, c.floor};
        p_.zPlayerFlags = c.playerFlags;
        // The schema record is handed over as the engine's own type, which relies on both
        // describing the same bytes. The character keeps only a pointer, so it is cleared before
        // the record goes away.
        p_.pSurface = reinterpret_cast<const SurfaceGamePlay*>(c.surface);
        // The model's position is the one that is remembered. 7 differs from the 0 put into entry
        // 0, so a stored place can be told from an untouched one.
        xModelMat(&model_)->pos = {7.0f, 0.0f, 0.0f};
        p_.floor_safe_vec[0] = {0.0f, 0.0f, 0.0f};
        p_.DefaultUpdate(0.25f);
        EXPECT_EQ(p_.floor_safe_tmr, c.safe ? 0.0f : 1.25f) << c.floor << " " << c.playerFlags;
        EXPECT_EQ(p_.floor_safe_vec[0].x, c.safe ? 7.0f : 0.0f);
    }
    // The character lets go of surface and floor before the objects are given back, so it never
    // points at released ones.
    p_.pSurface = nullptr;
    p_.floor_object = {FLOOR_XENT, nullptr};
    GiveBackMadeOfHandle(ground);
    GiveBackMadeOfHandle(other);
}

// A period of 1 s takes four frames of 0.25 s: the hits fall on frames 1 and 5, and frame 6 leaves
// the timer at 0.75. The invulnerability of 0.7 s is shorter than the period, so it does not
// swallow the second hit.
TEST_F(zCommonPlayerHealthTest, GroundThatHurtsOverTimeHitsAtOnceAndThenEveryPeriod) {
    Zozu::SurfaceGamePlay hurting{};
    hurting.DotDamageAmount = 0.5f;
    hurting.DotDamageFreq = 1.0f;
    p_.pSurface = reinterpret_cast<const SurfaceGamePlay*>(&hurting);
    // Quarter-second frames: a hit on the first, the next a period later.
    const float health[] = {5.5f, 5.5f, 5.5f, 5.5f, 5.0f, 5.0f};
    for (float expected : health) {
        p_.DefaultUpdate(0.25f);
        EXPECT_FLOAT_EQ(p_.GetCurrentHitPoints(), expected);
    }
    EXPECT_EQ(p_.lastDamageType, eHitSourceDOT);
    EXPECT_FLOAT_EQ(p_.dotTimer, 0.75f);
    // Ground that does not hurt over time, by either value, ends the count.
    Zozu::SurfaceGamePlay noAmount{}, noPeriod{};
    // One record fails by a negative amount and the other by a period left at zero. With no
    // surface at all the count ends as well.
    noAmount.DotDamageAmount = -0.5f;
    noAmount.DotDamageFreq = 1.0f;
    noPeriod.DotDamageAmount = 0.5f;
    const Zozu::SurfaceGamePlay* const grounds[] = {&noAmount, &noPeriod, nullptr};
    for (const Zozu::SurfaceGamePlay* ground : grounds) {
        p_.dotTimer = 0.75f;
        p_.pSurface = reinterpret_cast<const SurfaceGamePlay*>(ground);
        p_.DefaultUpdate(0.25f);
        EXPECT_EQ(p_.dotTimer, 0.0f);
        EXPECT_FLOAT_EQ(p_.GetCurrentHitPoints(), 5.0f);
    }
}

// The stick is held forward throughout, so the character moves unless a row's condition prevents
// it. Where no control step runs, speed drops to 0 and the frame gets no displacement.
TEST_F(zCommonPlayerHealthTest, NoControlStepRunsForTheDeadOnALedgeInAStateWithoutControlOrWalkingToADevice) {
    Speeds();
    state_.UserFlags = eMoveCategoryWalkRun;
    human_.SetAnalog(0, {0.0f, 1.0f});
    struct Case {
        const char* name;
        void (*arrange)(zCommonPlayer&, xAnimState&);
        bool controlled;
    };
    const Case cases[] = {
        {"free", [](zCommonPlayer&, xAnimState&) {}, true},
        {"dead", [](zCommonPlayer& p, xAnimState&) { p.SetCurrentHitPoints(0.0f); }, false},
        {"ledge", [](zCommonPlayer& p, xAnimState&) { p.ledge.state = LedgeState_Grab; }, false},
        {"no control state", [](zCommonPlayer&, xAnimState& s) { s.UserFlags |= kAnimUserNoControl; }, false},
        {"walking to a device", [](zCommonPlayer& p, xAnimState&) { p.interactionManager.state = eInteractionStateMoveTo; }, false},
    };
    for (const Case& c : cases) {
        p_.SetCurrentHitPoints(6.0f);
        p_.ledge.state = LedgeState_None;
        p_.interactionManager.state = eInteractionStateInactive;
        // One row adds a flag to this shared state, so it is rewritten each time along with
        // health, ledge and device state.
        state_.UserFlags = eMoveCategoryWalkRun;
        // Starting from 2 makes the stop visible: a 0 afterwards can only have been written by the
        // call.
        p_.speed = 2;
        p_.lastMag = 1.0f;
        frame_.dpos = {0.0f, 0.0f, 0.0f};
        c.arrange(p_, state_);
        p_.HandleControl(0.1f);
        EXPECT_EQ(p_.speed, c.controlled ? 2 : 0) << c.name;
        EXPECT_EQ(frame_.dpos.z != 0.0f, c.controlled) << c.name;
    }
}

} // namespace

namespace {

// Follows the override through its life: kept when the event has no parameters, cleared by an id
// that finds nothing, picked up by the update and dropped by the end event.
TEST_F(zCommonPlayerHealthTest, TheHeadFollowsTheObjectALookAtNamesUntilItsEnd) {
    xEnt somewhere;
    p_.headTrackOverrideEnt = &somewhere;
    p_.HandleCommonEvent(nullptr, Zozu::WmlTypeID("Player Look At"), nullptr);
    EXPECT_EQ(p_.headTrackOverrideEnt, &somewhere) << "no parameters, no change";
    Zozu::EventActionEnt params;
    params.id = 0x1234567890ABCDEFull;
    p_.HandleCommonEvent(nullptr, Zozu::WmlTypeID("Player Look At"), &params);
    EXPECT_EQ(p_.headTrackOverrideEnt, nullptr) << "an id that names no entity looks at nothing";

    p_.headTrackOverrideEnt = &somewhere;
    p_.DefaultUpdate(0.1f);
    EXPECT_TRUE(p_.headTrackValidPoi) << "the head follows the override";
    EXPECT_FALSE(p_.headTrackBlendToLookAt);
    // The end event clears both the entity and the valid point at once, without waiting for
    // another update.
    p_.HandleCommonEvent(nullptr, Zozu::WmlTypeID("Player Look At End"), nullptr);
    EXPECT_EQ(p_.headTrackOverrideEnt, nullptr);
    EXPECT_FALSE(p_.headTrackValidPoi);
}

} // namespace
