#include "Engine/Game/zVYRNPlayerActionMelee.h"
#include "zVYRNPlayerActionTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A person's pad whose attack button is pressed or not.
class AttackButtonPad : public TestHumanPad {
public:
    int Pressed(zPlayerInputNS::Action which, bool, bool) override { return attack && which == zPlayerInputNS::GAMEACTION_ACTIVITY; }
    bool attack = false;
};

class zPlayerMeleeTest : public VYRNActionTest {
protected:
    void SetUp() override {
        VYRNActionTest::SetUp();
        p_.pad = p_.playerInput = &pad_;
        // The standing player swings as the game's idle lets it.
        melee_.AddStandardTransitionsFrom(table_, "Idle01");
    }
    void TearDown() override {
        p_.pad = p_.playerInput = &human_;
        VYRNActionTest::TearDown();
    }
    void AddActionsUnderTest() override { M().Add(&p_, &melee_); }
    /// One frame of the animation, the attack button pressed or not: the context actions are
    /// collected, then the transitions chosen and the time advanced.
    void Animate(float dt, bool attack) {
        pad_.attack = attack;
        M().contextManager.CollectionBegin();
        melee_.ContextCheckForActivity();
        M().contextManager.CollectionEnd(&p_);
        xAnimPlayChooseTransition(anim_);
        xAnimPlayUpdate(anim_, dt);
    }
    float Time() const { return anim_->Single[0].Time; }

    zPlayerMelee melee_;
    AttackButtonPad pad_;
};

TEST_F(zPlayerMeleeTest, APressWithinHalfASecondOfASwingDoesNotRestartItOneAfterDoes) {
    Animate(0.0f, true);
    ASSERT_STREQ(Playing(), "Melee");
    EXPECT_EQ(M().currentAction, &melee_);
    Animate(0.3f, false);
    Animate(0.2f, true);
    EXPECT_STREQ(Playing(), "Melee");
    EXPECT_NEAR(Time(), 0.5f, 1e-5f) << "a press at 0.3 s goes unheard";
    Animate(0.0f, true);
    EXPECT_NEAR(Time(), 0.5f, 1e-5f) << "nor at 0.5 s";
    Animate(0.1f, false);
    Animate(0.0f, true);
    EXPECT_STREQ(Playing(), "Melee");
    EXPECT_NEAR(Time(), 0.0f, 1e-5f) << "at 0.6 s the swing starts again";
}

TEST_F(zPlayerMeleeTest, MovingInTheMiddleOfASwingGoesOnWithTheSameAttackInTheOtherStance) {
    Animate(0.0f, true);
    Animate(0.3f, false);
    p_.speed = 1;
    Animate(0.0f, false);
    ASSERT_STREQ(Playing(), "MeleeMovingCont");
    EXPECT_NEAR(Time(), 0.3f, 1e-5f);
    EXPECT_EQ(anim_->Single[0].State->UserFlags, kAnimUserAttackContinue) << "the attack goes on, none starts";
    Animate(0.1f, false);
    p_.speed = 0;
    Animate(0.0f, false);
    ASSERT_STREQ(Playing(), "MeleeCont");
    EXPECT_NEAR(Time(), 0.4f, 1e-5f);
    // A press after half a second starts a new swing where the player stands.
    Animate(0.2f, false);
    Animate(0.0f, true);
    EXPECT_STREQ(Playing(), "Melee");
    EXPECT_EQ(anim_->Single[0].State->UserFlags, kAnimUserAttackStart);
}

} // namespace
