// An NPC's combat: how a hit is taken by its reaction, hit points, knockback, the quick-time
// counter pattern from the template.
#include "Engine/Game/zNPCCombat.h"

#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCQuickTimeCombat.h"
#include "Engine/Game/zNPCSingleSteering.h"
#include "Engine/Game/zNPCTemplate.h"
#include "TestSupport.h"

namespace {

// Runs a combat component with real parameters, an owner and a steering, so a hit can be followed
// from the reaction table to the hit points and on to the pushed velocity.
class zNPCCombatTest : public EngineTest {
protected:
    // The order matters: parameters are refused once the combat is attached, and AllAttached()
    // fills the hit points from them. The parameters therefore go in first and AllAttached() comes
    // last.
    void SetUp() override {
        EngineTest::SetUp();
        params.hitPoints = 10.0f;
        params.hitReactionTable = reactions;
        params.hitReactionTableCount = 4;
        combat.SetParameters(&params);
        npc.npcSteering = &steering;
        combat.owner = &npc;
        combat.AllAttached();
    }
    // The steering belongs to the fixture and not to the NPC, so the pointer is taken back before
    // the members are destroyed.
    void TearDown() override {
        npc.npcSteering = nullptr;
        EngineTest::TearDown();
    }
    // The source picks the reaction. The target is fixed at the back so that a test can check it
    // is carried through to the result.
    zCombatDamageInfo Hit(eHitSource source, float damage, xVec3 knockback = {0.0f, 0.0f, 0.0f}) {
        zCombatDamageInfo info;
        info.source = source;
        info.damage = damage;
        info.knockback = knockback;
        info.target = zHT_BACK;
        return info;
    }

    // One row for each reaction under test. eHitSourceJUGGLE is left out on purpose: it stands for
    // a source without a row. The count set in SetUp() must match the number of rows.
    zNPCHitReactionTable reactions[4] = {{eHitSourceEXPLOSION, eNPCHitReaction_Block},
                                         {eHitSourceLASER_PLAYER, eNPCHitReaction_Ignore},
                                         {eHitSourceGENERAL, eNPCHitReaction_Damage},
                                         {eHitSourceDEATHPLANE, eNPCHitReaction_InstaDeath}};
    zNPCCombatParams params;
    zNPCSingleSteering steering;
    zNPCBase npc;
    zNPCCombat combat;
};

TEST_F(zNPCCombatTest, HitPointsComeFromTheParametersOrOneWithout) {
    EXPECT_FLOAT_EQ(combat.baseCombat.currentHitPoints, 10.0f);
    EXPECT_FLOAT_EQ(combat.baseCombat.maximumHitPoints, 10.0f);
    // This combat is attached with neither parameters nor an owner. It starts with 1 hit point,
    // and without a table the reaction to a source is Unknown.
    zNPCCombat bare;
    bare.AllAttached();
    EXPECT_FLOAT_EQ(bare.baseCombat.currentHitPoints, 1.0f);
    EXPECT_EQ(bare.ReactionTo(eHitSourceGENERAL), eNPCHitReaction_Unknown);
}

TEST_F(zNPCCombatTest, ParametersChangeOnlyWhileDetached) {
    zNPCCombatParams other;
    // SetUp() has already attached the combat, so this call must leave the old pointer in place.
    combat.SetParameters(&other);
    EXPECT_EQ(combat.parameters, &params);
}

TEST_F(zNPCCombatTest, EachReactionTakesTheHitItsWay) {
    // Each case hits for 3 from a full 10. Damage leaves 10 - 3 = 7, a refused hit leaves 10, and
    // instant death leaves 0 whatever the damage.
    struct Case {
        eHitSource source;
        bool accepted;
        float hpAfter;
        eNPCHitReaction reaction;
    };
    const Case cases[] = {
        {eHitSourceEXPLOSION, false, 10.0f, eNPCHitReaction_Block},
        {eHitSourceLASER_PLAYER, false, 10.0f, eNPCHitReaction_Ignore},
        {eHitSourceGENERAL, true, 7.0f, eNPCHitReaction_Damage},
        {eHitSourceJUGGLE, true, 7.0f, eNPCHitReaction_Unknown}, // no row: taken as damage
        {eHitSourceDEATHPLANE, true, 0.0f, eNPCHitReaction_InstaDeath},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.source));
        // The cases share one combat. Without this reset the second damaging hit would start from
        // 7 and leave 4.
        combat.baseCombat.currentHitPoints = 10.0f;
        zNPCGetsDamageInfo out;
        EXPECT_EQ(combat.HandleNPCDamage(nullptr, Hit(c.source, 3.0f), &out), c.accepted);
        EXPECT_FLOAT_EQ(combat.baseCombat.currentHitPoints, c.hpAfter);
        // For a refused hit only the return value and the hit points are checked, not the contents
        // of the record.
        if (!c.accepted) continue;
        EXPECT_EQ(out.hitReaction, c.reaction);
        EXPECT_FLOAT_EQ(out.remainingHP, c.hpAfter);
        // The record reports the damage the hit carried, not the hit points lost: an instant death
        // takes all 10 and still reports 3.
        EXPECT_FLOAT_EQ(out.damageHP, 3.0f);
        EXPECT_EQ(out.hitTarget, zHT_BACK);
    }
}

TEST_F(zNPCCombatTest, DamageBeyondTheHitPointsLeavesExactlyZero) {
    // 10 - 25 would be -15, so the result is clamped, and the check is for exactly zero. The null
    // record shows that a caller may go without the result.
    EXPECT_TRUE(combat.HandleNPCDamage(nullptr, Hit(eHitSourceGENERAL, 25.0f), nullptr));
    EXPECT_EQ(combat.baseCombat.currentHitPoints, 0.0f);
    EXPECT_TRUE(combat.IsDead());
}

TEST_F(zNPCCombatTest, DisabledHitsRefuseDamageButNotInstantDeath) {
    combat.hitsDisabled = true;
    EXPECT_FALSE(combat.HandleNPCDamage(nullptr, Hit(eHitSourceGENERAL, 3.0f), nullptr));
    EXPECT_FLOAT_EQ(combat.baseCombat.currentHitPoints, 10.0f);
    zNPCGetsDamageInfo out;
    // This hit carries no damage at all, so the death comes from the reaction alone. The knockback
    // along +X is there to show that it is not passed to the steering.
    EXPECT_TRUE(combat.HandleNPCDamage(nullptr, Hit(eHitSourceDEATHPLANE, 0.0f, {1.0f, 0.0f, 0.0f}), &out));
    EXPECT_TRUE(combat.IsDead());
    EXPECT_EQ(out.remainingHP, 0.0f);
    // An instant death pushes nothing.
    EXPECT_EQ(steering.externalVelocityAccum.x, 0.0f);
}

TEST_F(zNPCCombatTest, DisabledDamageTakesTheHitAndItsKnockbackButNoHitPoints) {
    combat.damageDisabled = true;
    zNPCGetsDamageInfo out;
    // The steering gets only the horizontal part: of {2, 5, -1} it takes x = 2 and z = -1 and
    // drops the 5 upward.
    EXPECT_TRUE(combat.HandleNPCDamage(nullptr, Hit(eHitSourceGENERAL, 3.0f, {2.0f, 5.0f, -1.0f}), &out));
    EXPECT_FLOAT_EQ(combat.baseCombat.currentHitPoints, 10.0f);
    EXPECT_FLOAT_EQ(steering.externalVelocityAccum.x, 2.0f);
    EXPECT_EQ(steering.externalVelocityAccum.y, 0.0f);
    EXPECT_FLOAT_EQ(steering.externalVelocityAccum.z, -1.0f);
    EXPECT_EQ(out.flags, kNPCDamageKnockback);
    EXPECT_FLOAT_EQ(out.knockback.y, 5.0f); // the record keeps the full knockback
}

TEST_F(zNPCCombatTest, AKnockbackStraightDownPushesNothingButStillCounts) {
    zNPCGetsDamageInfo out;
    // The knockback is purely vertical, so nothing is left once y is dropped. The flag is still
    // set, because it follows the hit's own knockback and not the push that results.
    EXPECT_TRUE(combat.HandleNPCDamage(nullptr, Hit(eHitSourceGENERAL, 1.0f, {0.0f, -4.0f, 0.0f}), &out));
    EXPECT_EQ(steering.externalVelocityAccum.x, 0.0f);
    EXPECT_EQ(steering.externalVelocityAccum.y, 0.0f);
    EXPECT_EQ(steering.externalVelocityAccum.z, 0.0f);
    EXPECT_EQ(out.flags, kNPCDamageKnockback);
    // The same record is used again, so a flag of 0 shows that each hit writes the flags afresh
    // and does not add to the old ones.
    EXPECT_TRUE(combat.HandleNPCDamage(nullptr, Hit(eHitSourceGENERAL, 1.0f), &out));
    EXPECT_EQ(out.flags, 0u);
}

TEST(zNPCQuickTimeCombat, TemplateCounterValuesMapToDirections) {
    // Values 0 to 3 name a direction outright and ignore `r`. Value 4 draws one by `r`, and its
    // samples fit equal quarters in the order up, down, left, right, which is not the order of the
    // fixed values: 0.3 falls in the second quarter, down. Values outside 0 to 4 give None.
    struct Case {
        int32_t value;
        float r;
        eNPCCombatPlayerCounter counter;
    };
    const Case cases[] = {
        {0, 0.0f, eNPCCombatPlayerCounter_Left},   {1, 0.0f, eNPCCombatPlayerCounter_Right},
        {2, 0.0f, eNPCCombatPlayerCounter_Up},     {3, 0.0f, eNPCCombatPlayerCounter_Down},
        {4, 0.0f, eNPCCombatPlayerCounter_Up},     {4, 0.3f, eNPCCombatPlayerCounter_Down},
        {4, 0.6f, eNPCCombatPlayerCounter_Left},   {4, 0.99f, eNPCCombatPlayerCounter_Right},
        {5, 0.0f, eNPCCombatPlayerCounter_None},   {-1, 0.0f, eNPCCombatPlayerCounter_None},
    };
    for (const Case& c : cases) EXPECT_EQ(zNPCCombatCounterFromTemplate(c.value, c.r), c.counter) << c.value << " " << c.r;
}

TEST(zNPCQuickTimeCombat, AllAttachedTakesTheTemplatePatternAndResets) {
    zNPCTemplate npcTemplate;
    npcTemplate.counterPattern.numCounterMoves = 2;
    npcTemplate.counterPattern.counterMoves[0] = {3, 0.75f};
    npcTemplate.counterPattern.counterMoves[1] = {0, 0.5f};
    zNPCBase npc;
    zNPCQuickTimeCombat qtc;
    qtc.owner = &npc;
    // Both flags are raised first so that the reset in AllAttached() can be seen.
    qtc.enabled = qtc.attacking = true;
    qtc.AllAttached();
    EXPECT_EQ(qtc.counterSet.numCounters, 0); // no template
    EXPECT_FALSE(qtc.enabled);

    npc.npcTemplate = &npcTemplate;
    // Attaching again reads the template anew. Its two moves become one counter with two moves:
    // value 3 turns into down with 0.75 s to react, and value 0 into left with 0.5 s.
    qtc.AllAttached();
    ASSERT_EQ(qtc.counterSet.numCounters, 1);
    EXPECT_EQ(qtc.counterSet.counters[0].numCounterMoves, 2);
    EXPECT_EQ(qtc.counterSet.counters[0].counterMoves[0].pattern, eNPCCombatPlayerCounter_Down);
    EXPECT_FLOAT_EQ(qtc.counterSet.counters[0].counterMoves[0].timeToReact, 0.75f);
    EXPECT_EQ(qtc.counterSet.counters[0].counterMoves[1].pattern, eNPCCombatPlayerCounter_Left);
    EXPECT_FLOAT_EQ(qtc.currentHP, 1.0f);

    // The attach cleared the flags, so this half second is not counted. The one after both flags
    // are raised is, which gives 0.5 and not 1.0.
    qtc.PreUpdate(0.5f);
    EXPECT_EQ(qtc.elapsedTime, 0.0f); // not attacking
    qtc.enabled = qtc.attacking = true;
    qtc.PreUpdate(0.5f);
    EXPECT_FLOAT_EQ(qtc.elapsedTime, 0.5f);
}

} // namespace
