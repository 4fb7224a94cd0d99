// The humans' hit reactions: "HitNoDamage" for a harmless light or electric blow, one priority above
// "Hit01", and no enemy targets a human while he reacts.
#include "Engine/Game/zVYRNHumanPlayerActionHit.h"

#include "zOsricPlayerActionTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Checks the humans' hit and launch reactions: when the harmless variant plays, how it ranks
// against the ordinary hit, and whether enemies may target a reacting human. The fixture sets up
// the player's combat state and enables every action; the tests then set the last blow's type and
// damage, the health and the water, and call the check or the action directly.
class zVYRNHumanPlayerActionHitTest : public OsricActionTest {
protected:
    void SetUp() override {
        OsricActionTest::SetUp();
        p_.InitCombat();
        Table({&hit_, &launch_});
        for (uint32_t i = 0; i < p_.actionManager.enableFlagsCount; ++i) p_.actionManager.enableFlags[i] = ~0u;
    }
    uint32_t AskNoDamage() {
        transition_ = {};
        transition_.Dest = State("HitNoDamage");
        // The layer is null, so the check has to decide from the player and the transition alone.
        return zVYRNHumanPlayerHit::anHitNoDamageCheck(&transition_, nullptr, nullptr);
    }

    zVYRNHumanPlayerHit hit_;
    zVYRNHumanPlayerHitLaunch launch_;
    xAnimTransition transition_{};
};

TEST_F(zVYRNHumanPlayerActionHitTest, OnlyAHarmlessLightOrElectricBlowOnLandToTheLivingPlaysHitNoDamage) {
    ASSERT_NE(State("HitNoDamage"), nullptr);
    EXPECT_EQ(State("HitNoDamage")->UserFlags, 0x20u);
    // Only the address is used: a body of water that is not null means he is swimming.
    int water = 0;
    struct Case {
        const char* what;
        HitType type;
        float damage, health;
        bool swimming, noDamage;
    };
    // The blow of -0.00001 still counts as harmless, so damage is compared with a tolerance and
    // not with exact zero. Each refused row breaks one condition and keeps the others.
    const Case cases[] = {
        {"light, no damage", eHitType_Light, 0.0f, 3.0f, false, true},
        {"electric, no damage", eHitType_Electric, 0.0f, 3.0f, false, true},
        {"light, a hundred-thousandth", eHitType_Light, -0.00001f, 3.0f, false, true},
        {"light, some damage", eHitType_Light, 0.5f, 3.0f, false, false},
        {"a bite", eHitType_Bite, 0.0f, 3.0f, false, false},
        {"while swimming", eHitType_Light, 0.0f, 3.0f, true, false},
        {"dead", eHitType_Light, 0.0f, 0.0f, false, false},
    };
    for (const Case& c : cases) {
        p_.currentHitType = c.type;
        p_.combatComponent.lastHitDamage = c.damage;
        zVYRNPlayer::playerHP = c.health;
        p_.bodyOfWater = c.swimming ? reinterpret_cast<zSwim*>(&water) : nullptr;
        EXPECT_EQ(AskNoDamage() != 0, c.noDamage) << c.what;
    }
    p_.bodyOfWater = nullptr;
}

TEST_F(zVYRNHumanPlayerActionHitTest, HitNoDamageIsTriedOnePriorityAboveHit01WithTheCallersCheck) {
    auto check = [](xAnimTransition*, xAnimSingle*, void*) -> uint32_t { return 1; };
    // The caller asks for 1000. Hit01 gets that number and HitNoDamage gets 1000 + 1 = 1001, so
    // the harmless variant is tried first.
    hit_.AddTransitionsFrom(table_, "Entry00", check, nullptr, 1000, 0.15f, 0, 0, zPlayerAction::DefaultAction);
    // Zero stands for not found, so a missing transition fails the comparisons at the end.
    uint16_t hit01 = 0, noDamage = 0;
    for (const xAnimTransitionList* l = State("Entry00")->List; l; l = l->Next) {
        if (l->T->Dest == State("Hit01")) hit01 = l->T->Priority;
        if (l->T->Dest != State("HitNoDamage")) continue;
        noDamage = l->T->Priority;
        // The entry condition is the reaction's own check, not the lambda passed in.
        EXPECT_EQ(l->T->EntryConditional, zVYRNHumanPlayerHit::anHitNoDamageCheck);
    }
    EXPECT_EQ(hit01, 1000);
    EXPECT_EQ(noDamage, 1001);
}

TEST_F(zVYRNHumanPlayerActionHitTest, EnemiesCannotTargetAHumanWhileHeReactsToAHitOrALaunch) {
    for (zPlayerAction* reaction : {static_cast<zPlayerAction*>(&hit_), static_cast<zPlayerAction*>(&launch_)}) {
        // Raised before each Begin, so finding it clear afterwards shows that the reaction cleared
        // it.
        p_.zPlayerFlags |= kPlayerFlagNoSlopeGravity;
        reaction->Begin();
        EXPECT_FALSE(p_.vyrnCombat.targetable) << reaction->GetID();
        EXPECT_EQ(p_.zPlayerFlags & kPlayerFlagNoSlopeGravity, 0u) << reaction->GetID();
        // End has to undo what Begin did to targeting, or enemies would go on ignoring him after
        // the reaction.
        reaction->End();
        EXPECT_TRUE(p_.vyrnCombat.targetable) << reaction->GetID();
    }
}

} // namespace
