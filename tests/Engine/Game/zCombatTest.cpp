// The combat component: arming by animation state, the hit window, the sweep and what each hit does.
#include "Engine/Game/zCombat.h"
#include "Engine/Game/zShrapnel.h"

#include "Engine/Schema/WmlTypeID.h"
#include "zCombatTestSupport.h"

#include <cmath>
#include <string>

namespace {

// Drives one combat component through hand-made animation frames and checks what it arms and whom
// it hits. Table installs the attack rows, then each Enter or Play sets the attacker's state,
// animation time and position and runs a single PostUpdate, so one call is one frame. Targets
// record the events they are sent in a static list shared by all of them, which HeardBy counts;
// counts therefore add up within a test unless the list is cleared. Targets and rows must be in
// place before the first Enter, since that frame can already hit.
constexpr unsigned int kHit = Util::WmlTypeID("Hit");

} // namespace

// The arming rules, frame by frame: each step enters a new state (or stays in it) at an animation
// time; afterwards the armed row (-1 none) and the attack's timer are as listed.
TEST_F(CombatTest, AttacksArmFollowAndChainByTheStatesFlags) {
    struct Step {
        const char* state;
        uint32_t flags;
        float time;
        bool enter;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int row;
        float timer;
    };
    // Equals the default step of Enter and Play. A continuing state without a row ignores the
    // animation's time and adds this step each frame: 0.2 plus two frames, although the animation
    // stands at 0.1.
    const float dt = 1.0f / 60.0f;
    // Rows: 0 "Swing" (chains into "Follow" after 0.3), 1 "Swing" again (the later row wins), 2
    // "Follow", 3 "SwingCont" (a continuing state with a row of its own), 4 "Loop" (cleared on loops).
    const Case cases[] = {
        {"a flagged start arms its last row", {{"Swing", kStarts, 0.05f, true}}, 1, 0.05f},
        {"a start without a row arms nothing", {{"Other", kStarts, 0.05f, true}}, -1, 0.05f},
        {"any other state drops the attack", {{"Swing", kStarts, 0.05f, true}, {"Idle", 0, 0.0f, true}}, -1, 0.0f},
        {"a continuing state without a row goes on with the attack",
         {{"Swing", kStarts, 0.2f, true}, {"Cont", kContinues, 0.0f, true}, {"Cont", kContinues, 0.1f, false}},
         1, 0.2f + 2.0f * dt},
        {"a continuing state with a row takes it at the animation's time",
         {{"Swing", kStarts, 0.2f, true}, {"SwingCont", kContinues, 0.04f, true}}, 3, 0.04f},
        {"a continuing state with nothing running arms nothing", {{"Cont", kContinues, 0.1f, true}}, -1, 0.1f},
        {"a chain arms the next row once every window has passed",
         {{"Follow", kStarts, 0.0f, true}, {"Follow", kStarts, 0.2f, false}, {"Follow", kStarts, 0.35f, false}}, 1, 0.35f},
        {"an attack goes on through a loop of its animation",
         {{"Swing", kStarts, 0.2f, true}, {"Swing", kStarts, 0.01f, false}}, 1, 0.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zCombatAttack follow = Row("Follow", 0.0f, 0.3f);
        // The window ends at 0.3, so the step at 0.2 keeps this row and the step at 0.35 arms
        // "Swing" while the animation still plays "Follow".
        follow.chainStateID = xStrHash("Swing");
        // Rows 0 and 1 are identical on purpose: just the index can show which of them was armed.
        Table({Row("Swing", 0.5f, 0.6f), Row("Swing", 0.5f, 0.6f), follow, Row("SwingCont", 0.5f, 0.6f), Row("Loop", 0.5f, 0.6f, 3.0f, kAttackClearOnLoop)});
        // Forgets the last state of the previous case, so the first step starts from nothing.
        combat_.animationState = nullptr;
        for (const Step& s : c.steps) {
            // Enter switches to the other xAnimState object, so the frame counts as a change of
            // state even if the name repeats; Play edits the current object in place, which is how
            // a loop (0.2 back to 0.01) stays the same state.
            if (s.enter) Enter(s.state, s.flags, s.time);
            else Play(s.state, s.flags, s.time);
        }
        EXPECT_EQ(RowIndex(), c.row);
        EXPECT_FLOAT_EQ(combat_.runningAttackTimer, c.timer);
    }
}

TEST_F(CombatTest, AContinuingStateKeepsTheSwingsHitListAndALoopClearsItOnlyWithTheLoopFlag) {
    CombatTarget* t = Target({1.0f, 0.0f, 0.0f});
    Table({Row("Swing", 0.0f, 1.0f), Row("Loop", 0.0f, 1.0f, 3.0f, kAttackClearOnLoop)});
    Enter("Swing", kStarts, 0.1f);
    Enter("Cont", kContinues, 0.0f);
    Play("Cont", kContinues, 0.5f);
    EXPECT_EQ(HeardBy(t, kHit), 1);
    // Time runs back from 0.5 to 0.1, as in a loop, yet the target stays on the list and is not
    // hit again.
    Play("Cont", kContinues, 0.1f);
    EXPECT_EQ(HeardBy(t, kHit), 1);

    // Entering a starting state begins a new hit list, so the same target is hit a second time.
    Enter("Loop", kStarts, 0.1f);
    EXPECT_EQ(HeardBy(t, kHit), 2);
    Play("Loop", kStarts, 0.5f);
    Play("Loop", kStarts, 0.2f); // looped: the list starts again
    EXPECT_EQ(HeardBy(t, kHit), 3);
}

TEST_F(CombatTest, TheHitWindowOpensAtItsStartAndHasNoEndWhenItsEndIsNotAfterItsStart) {
    CombatTarget* t = Target({1.0f, 0.0f, 0.0f});
    // With the repeat flag a missing hit must come from the window, not from the target already
    // being on the hit list. "Open" has its end equal to its start, which leaves it without an
    // end.
    Table({Row("Swing", 0.2f, 0.4f, 3.0f, kAttackRepeatHits), Row("Open", 0.2f, 0.2f, 3.0f, kAttackRepeatHits),
           Row("Harmless", 0.0f, 0.0f, -1.0f)});
    Enter("Swing", kStarts, 0.1f);
    EXPECT_EQ(HeardBy(t, kHit), 0);
    Play("Swing", kStarts, 0.2f);
    EXPECT_EQ(HeardBy(t, kHit), 1);
    // Longer than the one second a repeat needs, so at 0.45 nothing but the closed window holds
    // the hit back.
    AdvanceSeconds(1.5);
    Play("Swing", kStarts, 0.45f);
    EXPECT_EQ(HeardBy(t, kHit), 1);

    Enter("Open", kStarts, 0.25f);
    EXPECT_EQ(HeardBy(t, kHit), 2);
    AdvanceSeconds(1.5);
    Play("Open", kStarts, 50.0f);
    EXPECT_EQ(HeardBy(t, kHit), 3);

    // A negative damage arms the row but never looks for hits.
    Enter("Harmless", kStarts, 1.0f);
    EXPECT_EQ(RowIndex(), 2);
    EXPECT_EQ(HeardBy(t, kHit), 3);
}

TEST_F(CombatTest, TheFirstFrameSweepsASphereAtTheBoneLaterFramesACapsuleFromWhereItWas) {
    // Between the bone's last place (x = -4) and its first of this swing (x = 0), a body at x = -2;
    // the swing then moves to x = 4 past a body at x = 2 that neither end's sphere reaches.
    CombatTarget* behind = Target({-2.0f, 0.0f, 0.0f});
    CombatTarget* ahead = Target({2.0f, 0.0f, 0.0f});
    Table({Row("Swing", 0.0f, 1.0f), Row("Pose", 5.0f, 6.0f)});
    // The window of "Pose" starts at 5, so this frame hits nothing and merely leaves the bone at x
    // = -4. A sweep wrongly started there would run to x = 0 straight through the body at -2.
    Enter("Pose", kStarts, 0.0f, {-4.0f, 0.0f, 0.0f});
    Enter("Swing", kStarts, 0.1f, {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(HeardBy(behind, kHit), 0);
    // Sphere and body touch up to 1 + 0.25 = 1.25 apart. The body at x = 2 is 2 away from both
    // ends, so it takes the capsule between them to reach it.
    Play("Swing", kStarts, 0.2f, {4.0f, 0.0f, 0.0f});
    EXPECT_EQ(HeardBy(ahead, kHit), 1);
    EXPECT_EQ(HeardBy(behind, kHit), 0);
}

TEST_F(CombatTest, AnAttackHitsEachObjectOnceAndAtMostTwentyFour) {
    std::vector<CombatTarget*> ring;
    for (int i = 0; i < 30; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 30.0f;
        // At 0.8 from the bone all thirty bodies lie within the attack radius of 1, so the limit
        // alone decides how many are hit.
        ring.push_back(Target({0.8f * std::cos(a), 0.0f, 0.8f * std::sin(a)}));
    }
    Table({Row("Swing", 0.0f, 1.0f)});
    Enter("Swing", kStarts, 0.1f);
    // A second frame in the open window must neither repeat a hit nor reach the six objects left
    // over.
    Play("Swing", kStarts, 0.2f);
    int hit = 0;
    for (CombatTarget* t : ring) hit += HeardBy(t, kHit);
    EXPECT_EQ(hit, 24);
    EXPECT_EQ(combat_.hitObjectCount, 24);
}

TEST_F(CombatTest, TheRepeatFlagHitsAnObjectAgainOnlyAfterMoreThanASecond) {
    struct Case {
        uint16_t flags;
        double wait;
        int hits;
    };
    // Exactly 1.0 second is still too soon, 1.01 is enough, and without the flag even 5 seconds
    // give no second hit.
    const Case cases[] = {{kAttackRepeatHits, 0.5, 1}, {kAttackRepeatHits, 1.0, 1}, {kAttackRepeatHits, 1.01, 2}, {0, 5.0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wait);
        CombatTarget::Heard().clear();
        CombatTarget* t = Target({1.0f, 0.0f, 0.0f});
        Table({Row("Swing", 0.0f, 0.0f, 3.0f, c.flags)});
        combat_.animationState = nullptr;
        Enter("Swing", kStarts, 0.1f);
        // The wait is measured on the harness clock; the animation moves from 0.1 to 0.2 in every
        // case.
        AdvanceSeconds(c.wait);
        Play("Swing", kStarts, 0.2f);
        EXPECT_EQ(HeardBy(t, kHit), c.hits);
        // The target leaves before the next case.
        xHavok_GetWorld()->removeBody(bodies_.back());
    }
}

TEST_F(CombatTest, TheThirdsFlagDealsTheFullDamageThenTwoThirdsThenFourNinths) {
    for (float x : {0.5f, 0.6f, 0.7f}) Target({x, 0.0f, 0.0f}, true);
    Table({Row("Swing", 0.0f, 1.0f, 9.0f, kAttackDamageThirds)});
    Enter("Swing", kStarts, 0.1f);
    std::vector<float> damage;
    for (const CombatHeard& h : CombatTarget::Heard())
        if (h.event == kHit) damage.push_back(h.damage);
    // Each hit takes two thirds of the damage before it: 9, 6, 4. Which target gets which amount
    // is not checked.
    EXPECT_EQ(damage, (std::vector<float>{9.0f, 6.0f, 4.0f}));
    // Already reduced for a possible next hit: 4 * 2/3 = 8/3.
    EXPECT_FLOAT_EQ(combat_.currentDamage, 8.0f / 3.0f);
}

TEST_F(CombatTest, KnockBackIsSevenAgainstTheNormalWithoutAnImpactElseTheImpactAwayFromTheAttacker) {
    CombatTarget* entity = Target({0.0f, 0.0f, 1.0f}, true);
    CombatTarget* prop = Target({1.0f, 0.0f, 0.0f});
    zCombatAttack pushed = Row("Pushed", 0.0f, 1.0f);
    // Small enough to count as no impact for the entity, which gets the fixed 7, but not zero, so
    // the prop's knockback still shows its direction.
    pushed.impact = 0.000005f;
    zCombatAttack impact = Row("Impact", 0.0f, 1.0f);
    impact.impact = 5.0f;
    Table({pushed, impact});
    Enter("Pushed", kStarts, 0.1f);
    // Stops the test here if a hit is missing, because the entries are read by index below.
    ASSERT_EQ(CombatTarget::Heard().size(), 2u);
    // The entity along +z: pushed 7 along +z, out of the sphere; the prop along +x gets the
    // reversed normal times the (tiny) impact.
    const CombatHeard& e = CombatTarget::Heard()[0];
    EXPECT_EQ(e.to, entity);
    EXPECT_NEAR(e.knockback.x, 0.0f, 1e-4f);
    EXPECT_NEAR(e.knockback.z, 7.0f, 1e-4f);
    EXPECT_EQ(e.source, static_cast<uint32_t>(eHitSourceGENERAL));
    const CombatHeard& p = CombatTarget::Heard()[1];
    EXPECT_EQ(p.to, prop);
    EXPECT_NEAR(p.knockback.x, 0.000005f, 1e-7f);

    // Entering "Impact" hits both targets afresh; clearing first makes indices 0 and 1 refer to
    // that swing.
    CombatTarget::Heard().clear();
    Enter("Impact", kStarts, 0.1f);
    ASSERT_EQ(CombatTarget::Heard().size(), 2u);
    EXPECT_NEAR(CombatTarget::Heard()[0].knockback.z, 5.0f, 1e-5f);
    EXPECT_NEAR(CombatTarget::Heard()[1].knockback.x, 5.0f, 1e-4f);
}

TEST_F(CombatTest, SolidGroundTheUnhittableTypeAndTheAttackersOwnBodiesAreNeverHit) {
    CombatTarget* ground = Target({1.0f, 0.0f, 0.0f}, false, 58);
    // The unhittable kind is a fragment of the scene's shrapnel pool, made of its kind by the pool.
    const int level = xMemPushBase();
    ASSERT_TRUE(FX::Shrapnel::zShrapnel_SceneInit(nullptr));
    FX::Shrapnel::zFrag* shrapnel = FX::Shrapnel::zFrag_Alloc(false);
    ASSERT_NE(shrapnel, nullptr);
    Body(shrapnel, {-1.0f, 0.0f, 0.0f});
    // Half a unit from the bone, well inside the sweep, so it is left out because of its owner and
    // not its distance.
    Body(&attacker_, {0.0f, 0.5f, 0.0f});
    CombatTarget* prop = Target({0.0f, 0.0f, 1.0f});
    Table({Row("Swing", 0.0f, 1.0f)});
    Enter("Swing", kStarts, 0.1f);
    EXPECT_EQ(HeardBy(ground, kHit), 0);
    EXPECT_EQ(HeardBy(prop, kHit), 1);
    // The fragment and the attacker do not record events, so the component's own hit list has to
    // show that they were passed over.
    EXPECT_EQ(combat_.hitObjectCount, 1) << "neither the ground nor the fragment is hit";
    EXPECT_EQ(combat_.hitObjects[0], prop);
    EXPECT_TRUE(combat_.hitting);
    // The pool is closed while the memory level pushed before its set-up still stands; the pop
    // comes last.
    FX::Shrapnel::zShrapnel_SceneExit();
    xMemPopBase(level);
}

TEST_F(CombatTest, EveryHitIsTracedWithBothIdsTheDamageTheSourceAndTheSide) {
    CombatTarget* entity = Target({0.0f, 0.0f, 1.0f}, true);
    xEntFrame frame{};
    frame.mat.right = {1.0f, 0.0f, 0.0f};
    frame.mat.up = {0.0f, 1.0f, 0.0f};
    frame.mat.at = {0.0f, 0.0f, 1.0f};
    // The frame stands at the entity's own place, facing +z. The attacker at the origin is
    // therefore behind it, which the trace reports as "back"; the second target has no frame and
    // gets "general".
    frame.mat.pos = {0.0f, 0.0f, 1.0f};
    entity->frame = &frame;
    Target({1.0f, 0.0f, 0.0f});
    zCombatAttack row = Row("Swing", 0.0f, 1.0f, 2.5f);
    row.source = eHitSourceHAMMER_ATTACK;
    Table({row});
    testing::internal::CaptureStdout();
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Combat));
    Enter("Swing", kStarts, 0.1f);
    // Traces go off before the capture ends, so the captured text holds exactly this swing's two
    // lines.
    Host::GetHarness().SetTraces(0);
    const std::string out = testing::internal::GetCapturedStdout();
    // The frame is a local, while the target lives on in the fixture until after the test body;
    // the pointer must not outlast it.
    entity->frame = nullptr;
    EXPECT_EQ(out, "combat attack 0x00000000A77AC4E5->0x000000000007A001 damage=2.5 source=28 dir=back\n"
                   "combat attack 0x00000000A77AC4E5->0x000000000007A002 damage=2.5 source=28 dir=general\n");
}

TEST_F(CombatTest, RowsSwingingBonesTheSkeletonLacksAreRefusedAtSetUpAndNeverArmed) {
    CombatTarget* t = Target({1.0f, 0.0f, 0.0f});
    zCombatAttack far = Row("Swing", 0.0f, 1.0f);
    // The skeleton has 10 bones, 0 to 9, so 10 is the first index beyond it. Using the third slot
    // shows that the check looks past the first bone.
    far.hitBones[2].bone = 10;
    Table({Row("Swing", 0.0f, 1.0f), far, Row("Other", 0.0f, 1.0f)});
    // Table runs the check against the attacker's skeleton, so the message is there before any
    // frame is played.
    EXPECT_NE(Captured().find("zCombat 0x00000000A77AC4E5: attack 1 (state 0x"), std::string::npos) << Captured();
    EXPECT_NE(Captured().find("swings bone 10, the skeleton has 10 bones; refused"), std::string::npos) << Captured();
    EXPECT_EQ(Captured().find("attack 0 "), std::string::npos) << Captured();
    // The refused later row leaves the earlier one of its state.
    Enter("Swing", kStarts, 0.1f);
    EXPECT_EQ(RowIndex(), 0);
    EXPECT_EQ(HeardBy(t, kHit), 1);
}

TEST_F(CombatTest, TheEffectWindowMarksTheRunningEffect) {
    // The hit window lies at 5 to 6, beyond every time played here, so the effect flag is seen to
    // follow its own window: off at 0.1, on at 0.3, off again at 0.5.
    zCombatAttack row = Row("Swing", 5.0f, 6.0f);
    row.effectStart = 0.2f;
    row.effectEnd = 0.4f;
    Table({row});
    Enter("Swing", kStarts, 0.1f);
    EXPECT_FALSE(combat_.runningEffect);
    Play("Swing", kStarts, 0.3f);
    EXPECT_TRUE(combat_.runningEffect);
    Play("Swing", kStarts, 0.5f);
    EXPECT_FALSE(combat_.runningEffect);
}
