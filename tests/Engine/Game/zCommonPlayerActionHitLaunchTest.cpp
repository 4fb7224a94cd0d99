/*
 * Tests the launch of a player hit from the back or the front: what lets it start, how its entry
 * ranks, and what it leaves behind when it ends. No animation is played; the check, the entry and
 * End are called directly on a manager whose other ids are filled with placeholder actions. What
 * each test sets beforehand, the hit type, the enable bit or the next action, is what the called
 * function decides by.
 */
#include "Engine/Game/zCommonPlayerActionHitLaunch.h"
#include "zCommonPlayerTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class zPlayerHitLaunchTest : public CommonPlayerTest {
protected:
    void SetUp() override {
        CommonPlayerTest::SetUp();
        M().Init(zCommonActionID::Count);
        M().Add(&p_, &launch_);
        for (uint32_t id = 0; id < zCommonActionID::Count; ++id) {
            // The launch already holds its own slot and must keep it.
            if (M().actionList[id]) continue;
            others_.push_back(std::make_unique<IdOnlyAction>(id));
            M().Add(&p_, others_.back().get());
        }
        table_ = xAnimTableNew("Player", 72, nullptr, nullptr);
        M().AddStates(table_);
        // A state to be launched from, made by hand for the entry test.
        NewState(table_, "Run01");
        // The check is handed a transition with only its destination set, so Launch01 has to exist
        // in the table by now.
        into_.Dest = xAnimTableGetState(table_, "Launch01");
        M().Reset();
    }
    zPlayerActionManager& M() { return p_.actionManager; }
    static void NewState(xAnimTable* table, const char* name) {
        xAnimTableNewState(table, name, AnimState_EndLoop, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0,
                           0);
    }

    zPlayerHitLaunch launch_;
    std::vector<std::unique_ptr<IdOnlyAction>> others_;
    xAnimTable* table_ = nullptr;
    xAnimTransition into_{};
};

TEST_F(zPlayerHitLaunchTest, OnlyAHitFromTheBackOrTheFrontLaunchesThePlayer) {
    struct Case {
        HitType hit;
        bool enabled, launched;
    };
    const Case cases[] = {
        {eHitType_BackPlayerHit, true, true}, {eHitType_FrontPlayerHit, true, true}, {eHitType_Light, true, false},
        {eHitType_Electric, true, false},     {eHitType_None, true, false},          {eHitType_FrontPlayerHit, false, false},
    };
    for (const Case& c : cases) {
        p_.currentHitType = c.hit;
        uint32_t& enable = M().enableFlags[0];
        // Word 0 holds the bits of ids 0 to 31, so this relies on the launch's id being below 32.
        const uint32_t bit = 1u << zCommonActionID::HitLaunch;
        enable = c.enabled ? enable | bit : enable & ~bit;
        EXPECT_EQ(zPlayerHitLaunch::anLaunchCheck(&into_, nullptr, nullptr) != 0, c.launched) << c.hit << " enabled " << c.enabled;
    }
}

TEST_F(zPlayerHitLaunchTest, ItsStandardEntryOutranksTheOthers) {
    launch_.AddStandardTransitionsFrom(table_, "Run01");
    // The entry must be at the head of the state's list, with priority 1100.
    const xAnimTransitionList* l = xAnimTableGetState(table_, "Run01")->List;
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->T->Dest, into_.Dest);
    EXPECT_EQ(l->T->Priority, 1100);
    EXPECT_FLOAT_EQ(l->T->BlendRecip, 1.0f / 0.15f);
}

TEST_F(zPlayerHitLaunchTest, LandingEndsTheLaunchAndStartsTheInvulnerableTimeAFallKeepsItsSpeed) {
    globals.settings.DamageInvincibility = 2.5f;
    for (uint32_t next : {zCommonActionID::Idle, zCommonActionID::Fall}) {
        // Set again for each round, because ending into the idle clears the fall speed.
        frame_.vel = {1.0f, -3.0f, 2.0f};
        p_.currentHitType = eHitType_FrontPlayerHit;
        p_.hitTimer = 0.0f;
        // End reads the next action to decide about the speed: into the fall, y stays at -3; into
        // the idle it becomes 0. The hit is cleared and the 2.5 s begin either way.
        M().nextActionID = next;
        launch_.End();
        EXPECT_EQ(p_.currentHitType, eHitType_None);
        EXPECT_FLOAT_EQ(p_.hitTimer, 2.5f);
        EXPECT_FLOAT_EQ(frame_.vel.y, next == zCommonActionID::Fall ? -3.0f : 0.0f) << next;
    }
}

} // namespace
