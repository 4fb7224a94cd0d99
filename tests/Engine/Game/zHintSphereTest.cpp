/*
 * Checks when a hint sphere that has already played is armed to play again. The first test calls
 * Rewind directly and shows that it clears the finished flag only on an enabled sphere. The second
 * hangs a sphere on an animation state and enters that state in three ways, through a real
 * animation pool, table and layer. Every way ends in the same state, so the flag alone shows which
 * kind of transition rewound the sphere.
 */
#include "Engine/Game/zHintSphere.h"

#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Source/Engine/World/xOGModel.h"
#include "TestSupport.h"

namespace {

TEST(zHintSphereTest, OnlyAnEnabledSphereThatHasPlayedIsRearmed) {
    struct Case {
        bool enabled;
        bool played;
        bool playedAfter;
    };
    // The second row is the one that matters: a disabled sphere that has played stays finished.
    // The last two show that Rewind never sets the flag itself.
    const Case cases[] = {{true, true, false}, {false, true, true}, {true, false, false}, {false, false, false}};
    for (const Case& c : cases) {
        zHintSphere sphere;
        sphere.baseFlags = c.enabled ? kBaseEnabled : 0;
        sphere.isFinish = c.played;
        sphere.Rewind();
        EXPECT_EQ(sphere.isFinish, c.playedAfter) << "enabled " << c.enabled << ", played " << c.played;
        EXPECT_EQ(sphere.baseFlags, c.enabled ? kBaseEnabled : 0);
    }
}

class zHintSphereAnimTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        xMemInitAllocList();
        xAnimTempTransitionInit(4);
        xAnimTempStateInit(4);
        // The pool is set up with counts of one, so each case must hand its play back before the
        // next one allocates.
        xAnimPoolInit(&pool_, 1, 1, 1, 0);
        table_.Name = "hint";
        file_.Duration = 1.0f;
    }
    void TearDown() override {
        EngineTest::TearDown();
        // The temporary animation pools lie in memory the case gives back: none is left to lend.
        xAnimTempTransitionInit(0);
        xAnimTempStateInit(0);
    }
    xAnimState* NewState(const char* name, uint32_t flags = 0) {
        xAnimState* s = xAnimTableNewState(&table_, name, flags, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr,
                                           nullptr, 0, 0);
        // All states share the one-second file, which puts the end of the source at 1.0 s.
        if (s) s->Data = &file_;
        return s;
    }

    xMemPool pool_{};
    xAnimTable table_{};
    xAnimFile file_{};
    xEnt owner_{};
    World::xOGModel model_;
};

// Only a transition the game starts re-arms the destination's sphere; one that fires by itself
// inside the layer's advance, queued or by default at the source's end, leaves it as it was.
TEST_F(zHintSphereAnimTest, OnlyATransitionStartedDirectlyRearmsItsHintSphere) {
    enum How { kDirect, kQueued, kDefault };
    struct Case {
        const char* name;
        How how;
        bool playedAfter;
    };
    const Case cases[] = {{"started directly", kDirect, false}, {"queued, firing at its source time", kQueued, true},
                          {"default, firing at the source's end", kDefault, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only a state that ends in a transition goes on to its default; for the other two cases
        // the source loops.
        xAnimState* source = NewState("source", c.how == kDefault ? AnimState_EndTransition : AnimState_EndLoop);
        xAnimState* hint = NewState("hint");
        ASSERT_TRUE(source && hint);
        zHintSphere sphere;
        sphere.baseFlags = kBaseEnabled;
        sphere.isFinish = true;
        hint->TriggerHintSphere = &sphere;
        xAnimPlay* play = xAnimPoolAlloc(&pool_, static_cast<xEffectAttachIntf*>(&owner_), &table_, &model_);
        ASSERT_NE(play, nullptr);
        xAnimSingle& layer = play->Single[0];
        xAnimPlaySetState(&layer, source, 0.0f);
        xAnimTransition toHint{};
        toHint.Dest = hint;
        xAnimTransitionList defaults{};
        if (c.how == kDefault) {
            defaults.T = &toHint;
            source->Default = &defaults;
        } else {
            // A source time of 0 starts the transition at once, while 0.5 leaves it waiting until
            // the layer gets there.
            toHint.SrcTime = c.how == kQueued ? 0.5f : 0.0f;
            xAnimPlayStartTransition(play, &toHint);
        }
        // The first step passes the queued time of 0.5 s but not the source's end; the second
        // brings the total to 1.25 s and sets off the default at 1.0 s.
        SingleUpdate(&layer, 0.75f);
        SingleUpdate(&layer, 0.5f);
        EXPECT_EQ(layer.State, hint);
        EXPECT_EQ(sphere.isFinish, c.playedAfter);
        xAnimPoolFree(play);
    }
}

} // namespace
