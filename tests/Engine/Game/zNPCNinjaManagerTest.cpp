/*
 * Plays the attack token coordinator frame by frame: NPCs ask for a player slot's token with
 * `_RequestAttack`, `Timestep` ends the frame, and `ReleaseAttack` gives the token back at once or
 * after a delay. An NPC that is refused waits in that slot's queue and must ask again between
 * steps to stay there. The tests read holder, queue and release timer straight from the manager,
 * so each expectation depends on the exact order of the calls before it.
 */
#include "Engine/Game/zNPCNinjaManager.h"

#include "Engine/Game/zNPCBase.h"
#include "TestSupport.h"

#include <string>

namespace {

class zNPCNinjaManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ninja.ModulePrepUse();
    }

    zNPCNinjaManager ninja;
    zNPCBase a, b, c;
};

TEST_F(zNPCNinjaManagerTest, TheFirstRequesterTakesTheTokenAndOnlyTheQueuesFrontCanTakeItNext) {
    EXPECT_TRUE(ninja._RequestAttack(&a, 0, 1.0f));
    EXPECT_FALSE(ninja._RequestAttack(&b, 0, 1.0f));
    EXPECT_FALSE(ninja._RequestAttack(&c, 0, 1.0f));
    EXPECT_TRUE(ninja._RequestAttack(&a, 0, 1.0f)) << "the holder asking again keeps it";
    EXPECT_TRUE(ninja._RequestAttack(&a, 1, 1.0f)) << "each player slot has its own token";
    // Half of a's one second is left after this step, so it is the release that frees the token
    // and not the time. b and c asked before the step and keep their places.
    ninja.Timestep(0.5f);
    ninja.ReleaseAttack(&a, 0, 0.0f);
    EXPECT_EQ(ninja.curAttacker[0], nullptr) << "a release without delay frees the token at once";
    EXPECT_FALSE(ninja._RequestAttack(&c, 0, 1.0f)) << "c is behind b";
    EXPECT_TRUE(ninja._RequestAttack(&b, 0, 1.0f));
    EXPECT_EQ(ninja.waitingQueue[0].Size(), 1) << "b left the queue for the token";
}

TEST_F(zNPCNinjaManagerTest, ARequestMustBeRepeatedEveryFrameToKeepItsPlace) {
    // a's ten seconds outlast both steps of 0.1, so slot 2 stays taken and b and c have to wait.
    ninja._RequestAttack(&a, 2, 10.0f);
    ninja._RequestAttack(&b, 2, 1.0f);
    ninja._RequestAttack(&c, 2, 1.0f);
    ninja.Timestep(0.1f);
    EXPECT_EQ(ninja.waitingQueue[2].Size(), 2);
    ninja._RequestAttack(&c, 2, 1.0f); // b skips this frame
    ninja.Timestep(0.1f);
    ASSERT_EQ(ninja.waitingQueue[2].Size(), 1);
    EXPECT_EQ(ninja.waitingQueue[2].Front()->slot.requestor, &c);
}

TEST_F(zNPCNinjaManagerTest, TokensRunOutByTimeOrByADelayedRelease) {
    EXPECT_TRUE(ninja._RequestAttack(&a, 0, 0.0f));
    ninja.Timestep(1.0f / 60);
    EXPECT_EQ(ninja.curAttacker[0], nullptr) << "attack time 0 frees the token on the next step";

    EXPECT_TRUE(ninja._RequestAttack(&a, 1, 5.0f));
    ninja.ReleaseAttack(&a, 1, 0.25f);
    EXPECT_FALSE(ninja._RequestAttack(&a, 1, 5.0f)) << "the holder asking during its delayed release is queued";
    EXPECT_EQ(ninja.waitingQueue[1].Size(), 1);
    // 0.2 of the 0.25 delay has passed and a still holds the token. The next 0.1 makes 0.3 and
    // ends it, long before the 5 seconds of attack time.
    ninja.Timestep(0.2f);
    EXPECT_EQ(ninja.curAttacker[1], &a);
    ninja.Timestep(0.1f);
    EXPECT_EQ(ninja.curAttacker[1], nullptr);
    EXPECT_EQ(ninja.delayReleaseTime[1], 0.0f);
}

TEST_F(zNPCNinjaManagerTest, AFullQueueDropsRequestsAndBadSlotsAreRefused) {
    // One NPC more than the queue holds. With a on the token all 33 have to queue: 32 fit and the
    // last, many[32], is dropped.
    zNPCBase many[kNinjaQueueCapacity + 1];
    ninja._RequestAttack(&a, 3, 1.0f);
    for (zNPCBase& n : many) ninja._RequestAttack(&n, 3, 1.0f);
    EXPECT_EQ(ninja.waitingQueue[3].Size(), 32);
    EXPECT_EQ(ninja.waitingQueue[3].Find(&many[32]), nullptr);

    EXPECT_FALSE(ninja._RequestAttack(&a, 4, 1.0f));
    EXPECT_FALSE(ninja._RequestAttack(&a, -1, 1.0f));
    EXPECT_FALSE(ninja._RequestAttack(nullptr, 0, 1.0f));
    EXPECT_NE(Captured().find("attack request for player slot 4 refused"), std::string::npos) << Captured();
    EXPECT_EQ(ninja.curAttacker[0], nullptr);
}

TEST_F(zNPCNinjaManagerTest, TheCoordinatorStandsStillWhileTheGameIsFrozen) {
    EXPECT_FALSE(ninja.flg_updateWhenPaused);
    EXPECT_FALSE(ninja.flg_updateInCinematic);
}

} // namespace
