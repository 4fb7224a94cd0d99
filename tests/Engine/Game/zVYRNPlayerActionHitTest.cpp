/*
 * Tests which states a hit plays on land and in water, and what a hit or a launch leaves on the
 * player when it ends. The fixture registers the hit, the launch and a minimal swim action, whose
 * transitions carry a hit from the swim into the water states. The player's currentHitType,
 * bodyOfWater and health decide which check passes, while hitTimer and the frame's velocity show
 * what End did. Health is static and outlives a test, so SetUp sets it before each one.
 */
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zVYRNPlayerActionHit.h"
#include "Engine/Game/zVYRNPlayerActionHitLaunch.h"
#include "zVYRNPlayerActionTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

/// Swimming in "SwimIdle01", which a hit in water leaves for the water hits as the swim leads there.
class RigSwimForHits : public zVYRNPlayerAction {
public:
    // Adds nothing, so the way back from the water hits into SwimIdle01 does not come from here.
    void AddTransitionsFrom(xAnimTable*, const char*, xAnimTransitionCB, xAnimTransitionCB, uint16_t, float, uint32_t, uint32_t,
                            SpecialActions) override {}
    uint32_t GetID() override { return zVYRNActionID::Swim; }
    void AddStates(xAnimTable* table) override {
        NewState(table, "SwimIdle01", AnimState_EndLoop, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    }
    void AddActionTransitions(xAnimTable* table) override {
        // Both transitions have priority 1000, which is harmless because their checks exclude each
        // other: one takes the light hit, the other the electric one.
        AddActionTransition(table, "Swim*", "HitSwimming01", zVYRNPlayerHit::anSwimCheck, nullptr, nullptr, 1000, 0.15f, 0, 0);
        AddActionTransition(table, "Swim*", "HitSwimShockIn", zVYRNPlayerHit::anSwimShockCheck, nullptr, nullptr, 1000, 0.15f, 0, 0);
    }
};

// A water volume only the player's link to it stands for: nothing reads it.
alignas(16) unsigned char sHitWater[16];
zSwim* HitWater() { return reinterpret_cast<zSwim*>(sHitWater); }

class zVYRNPlayerHitTest : public VYRNActionTest {
protected:
    void SetUp() override {
        VYRNActionTest::SetUp();
        zVYRNPlayer::MAXplayerHP = zVYRNPlayer::playerHP = 4.0f;
        // This is the value hitTimer must show after a hit has ended, which sets it apart from the
        // 0.5 a test puts there beforehand.
        globals.settings.DamageInvincibility = 2.5f;
    }
    void TearDown() override {
        p_.bodyOfWater = nullptr;
        VYRNActionTest::TearDown();
    }
    void AddActionsUnderTest() override {
        M().Add(&p_, &hit_);
        M().Add(&p_, &launch_);
        M().Add(&p_, &swim_);
    }
    xAnimState* State(const char* name) { return xAnimTableGetState(table_, name); }
    // Each call returns the same into_ with a new destination, so a check has to be finished
    // before Into is called again.
    xAnimTransition* Into(const char* name) {
        into_.Dest = State(name);
        return &into_;
    }
    void Play(const char* name) {
        xAnimPlaySetState(&anim_->Single[0], State(name), 0.0f);
        // Setting the layer's state directly bypasses the transitions, so the manager is moved to
        // the action stored in the state's CallbackData to keep the two in step.
        M().SetCurrentAction(static_cast<zPlayerAction*>(State(name)->CallbackData));
    }
    // The transition is chosen before time advances, so Animate(0) can change the state without
    // any time passing.
    void Animate(float dt) {
        xAnimPlayChooseTransition(anim_);
        xAnimPlayUpdate(anim_, dt);
    }

    zVYRNPlayerHit hit_;
    zVYRNPlayerHitLaunch launch_;
    RigSwimForHits swim_;
    xAnimTransition into_{};
};

TEST_F(zVYRNPlayerHitTest, InWaterOnlyTheSwimmingHitsTakeTheLightAndTheElectricHit) {
    struct Case {
        const char* what;
        HitType hit;
        bool inWater;
        float health;
        bool land, swim, shock;
    };
    // A front hit in water passes none of the three checks, and neither does a light hit at health
    // 0. The land check refuses every row that is in water.
    const Case cases[] = {
        {"light on land", eHitType_Light, false, 4.0f, true, false, false},
        {"electric on land", eHitType_Electric, false, 4.0f, true, false, false},
        {"light in water", eHitType_Light, true, 4.0f, false, true, false},
        {"electric in water", eHitType_Electric, true, 4.0f, false, false, true},
        {"front in water", eHitType_FrontPlayerHit, true, 4.0f, false, false, false},
        {"light in water, dead", eHitType_Light, true, 0.0f, false, false, false},
    };
    for (const Case& c : cases) {
        p_.currentHitType = c.hit;
        p_.bodyOfWater = c.inWater ? HitWater() : nullptr;
        zVYRNPlayer::playerHP = c.health;
        EXPECT_EQ(zPlayerHit::anHitCheck(Into("Hit01"), nullptr, nullptr) != 0, c.land) << c.what;
        EXPECT_EQ(zVYRNPlayerHit::anSwimCheck(Into("HitSwimming01"), nullptr, nullptr) != 0, c.swim) << c.what;
        EXPECT_EQ(zVYRNPlayerHit::anSwimShockCheck(Into("HitSwimShockIn"), nullptr, nullptr) != 0, c.shock) << c.what;
    }
}

TEST_F(zVYRNPlayerHitTest, AHitInWaterPlaysItsWaterStatesAndReturnsToSwimming) {
    struct Case {
        HitType hit;
        std::vector<std::string> states;
    };
    const Case cases[] = {
        {eHitType_Light, {"HitSwimming01", "SwimIdle01"}},
        {eHitType_Electric, {"HitSwimShockIn", "HitSwimShock", "HitSwimShockOut", "SwimIdle01"}},
    };
    for (const Case& c : cases) {
        Play("SwimIdle01");
        p_.bodyOfWater = HitWater();
        p_.currentHitType = c.hit;
        std::vector<std::string> played;
        // The first call only takes the transition out of SwimIdle01. Each later step of 1.1
        // seconds is long enough to end the current state, so the electric hit moves in, loop, out
        // and swim one call at a time.
        Animate(0.0f);
        played.push_back(Playing());
        for (size_t i = 1; i < c.states.size(); ++i) {
            Animate(1.1f);
            played.push_back(Playing());
        }
        EXPECT_EQ(played, c.states) << c.hit;
        EXPECT_EQ(M().currentAction, &swim_) << c.hit;
        EXPECT_EQ(p_.currentHitType, eHitType_None) << c.hit;
        EXPECT_EQ(p_.hitTimer, 2.5f) << c.hit;
    }
}

TEST_F(zVYRNPlayerHitTest, TheSwimmingHitFileIsChosenOnlyForAPlayerInWater) {
    xAnimFile normal{}, swimming{};
    xAnimMultiFile files{};
    files.Count = 2;
    files.Files[0] = {xStrHash("Normal"), &normal};
    files.Files[1] = {xStrHash("Swimming"), &swimming};
    xAnimState* hit = State("Hit01");
    hit->MultiFile = &files;
    for (bool inWater : {false, true}) {
        p_.bodyOfWater = inWater ? HitWater() : nullptr;
        // The callback runs by hand and writes the chosen file into the state's Data, so each
        // round overwrites the result of the one before.
        hit->BeforeEnterCB(nullptr, hit, nullptr);
        EXPECT_EQ(hit->Data, inWater ? &swimming : &normal) << inWater;
    }
    // The files are locals of this test while the state belongs to the table, so both pointers are
    // put back before the locals go out of scope.
    hit->MultiFile = nullptr;
    hit->Data = &file_;
}

TEST_F(zVYRNPlayerHitTest, AHitOrLaunchEndingInFaintingKeepsItsHitTypeAndTheLaunchItsInvulnerableTime) {
    struct Case {
        const char* what;
        zPlayerAction* action;
        uint32_t next;
        HitType hitAfter;
        float timerAfter;
        float velocityAfter;
    };
    // The hit type is cleared unless fainting comes next. The hit sets the timer to 2.5 even then,
    // while the launch leaves it at 0.5. Only the launch touches the vertical velocity: it zeroes
    // it except before a fall, which keeps its 3.
    const Case cases[] = {
        {"hit into idle", &hit_, zCommonActionID::Idle, eHitType_None, 2.5f, 3.0f},
        {"hit into fainting", &hit_, zVYRNActionID::Fainted, eHitType_Light, 2.5f, 3.0f},
        {"launch into idle", &launch_, zCommonActionID::Idle, eHitType_None, 2.5f, 0.0f},
        {"launch into a fall", &launch_, zCommonActionID::Fall, eHitType_None, 2.5f, 3.0f},
        {"launch into fainting", &launch_, zVYRNActionID::Fainted, eHitType_Light, 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        p_.currentHitType = eHitType_Light;
        p_.hitTimer = 0.5f;
        frame_.vel = {0.0f, 3.0f, 0.0f};
        // End reads the coming action to decide what to keep, so this must be set before the call.
        M().nextActionID = c.next;
        c.action->End();
        EXPECT_EQ(p_.currentHitType, c.hitAfter) << c.what;
        EXPECT_EQ(p_.hitTimer, c.timerAfter) << c.what;
        EXPECT_EQ(frame_.vel.y, c.velocityAfter) << c.what;
    }
    M().nextActionID = 0;
}

TEST_F(zVYRNPlayerHitTest, ALaunchEndsOnTheGroundLikeAHitOrInFainting) {
    std::vector<uint32_t> exits;
    for (const xAnimTransitionList* l = State("Launch01")->Default; l; l = l->Next)
        exits.push_back(static_cast<zPlayerAction*>(l->T->Dest->CallbackData)->GetID());
    // Sorting takes the order of the list out of the comparison; the expected ids therefore have
    // to stand in ascending order.
    std::sort(exits.begin(), exits.end());
    EXPECT_EQ(exits, (std::vector<uint32_t>{zCommonActionID::Idle, zCommonActionID::Walk, zCommonActionID::Run}));
    // The transition stores the reciprocal of the blend time, so 0.15 seconds appears as about
    // 6.667.
    for (const xAnimTransitionList* l = State("Launch01")->Default; l; l = l->Next) EXPECT_NEAR(l->T->BlendRecip, 1.0f / 0.15f, 1e-3f);
}

} // namespace
