/*
 * Drives the sharing and throttling of animations on the reference instances of a game model. The
 * first bind gives the model one pooled node per instance; bound nodes with the same animation
 * share one unique entry that counts its users, and unbinding the last instance returns the nodes
 * and entries. A limit that follows a smoothed frame rate then disables instances, one per update.
 * The pools, lists, limit and estimate are globals, so SetUp resets them for each test, and
 * MakeGame must run before the first bind.
 */
#include "Engine/Core/x/xModelRefAnim.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zEntSimpleObj.h"
#include "Platform/Console/Memory/Poison.h"
#include "Engine/Schema/AnimEventParams.h"
#include "Source/Engine/Graphics/ModelPrototype.h"
#include "Source/Engine/World/ModelPrototypeEntity.h"
#include "Source/Engine/World/xOGModel.h"
#include "TestSupport.h"
#include "tests/Source/Engine/Graphics/ModelTestSupport.h"

#include <vector>

namespace {

using namespace xModelRefAnim;

class xModelRefAnimTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        xMemInitAllocList();
        xModelUniqueRefAnimationPoolInit(kRefUniqueAnimations);
        ASSERT_TRUE(xModelRefAnimNodePoolInit(kRefInstanceNodes));
        // Each test starts without a limit and with an estimate of 30 frames per second, whatever
        // the one before left behind.
        referenceAnimationLimit = kRefAnimNoLimit;
        referenceAnimationLODCurrentFPS = 30.0f;
        refAnimLimitRefreshTimeElapsed = 0.0f;
    }
    void TearDown() override {
        // Turns tracing off again even if a test stopped at a failed ASSERT before doing so
        // itself.
        Host::GetHarness().SetTraces(0);
        ModelFixture::TearDown();
    }
    // A prototype with one reference entry (id 0x50) of `instances` instances, one child transform each.
    void MakeGame(int instances) {
        entry.id = 0x50;
        entry.numChildTransforms = 1;
        entry.numInstances = static_cast<uint16_t>(instances);
        entry.childTransformOffset = 0;
        desc.refEntries = &entry;
        desc.refEntryCount = 1;
        Tree tree{std::vector<uint16_t>(static_cast<size_t>(instances), 0), 0, {1}};
        MakePrototype(tree);
        protoEnt.modelProto = proto;
        // The model is built inside this block. The division rounds down, so one more Chunk covers
        // the remainder; the block must stay in place while the model is used.
        block.assign(static_cast<size_t>(proto.createSize) / sizeof(Chunk) + 1, Chunk{});
        ASSERT_TRUE(proto.CreateModel(&game.mModelArt.model, block.data(), proto.createSize, Math::_matIdentity, false));
        game.mModelArt.model.CommitWorldTransformDetached();
        game.mModelArt.protoEnt = &protoEnt;
    }
    int Bind(uint64_t anim, uint32_t first, int32_t count) {
        // Returns the number of instances bound. A negative count runs from the first instance to
        // the end of the entry.
        return game.BindRefModelAnimation(xRefModelAnimationData{anim, 0x50, first, count, true, false});
    }
    // Counts by walking the global used list, so it covers the entries of all models and not just
    // this one.
    static int UsedEntries() {
        int n = 0;
        for (RefUnique* e = uniqueRefAnimationsUsed; e; e = e->next) ++n;
        return n;
    }
    using RefUnique = xModelInstance::RefUniqueAnimation;

    Graphics::ModelPrototype::ReferenceModelEntry entry{};
    World::ModelPrototypeEntity protoEnt;
    World::xOGModel game;
};

TEST_F(xModelRefAnimTest, AFirstBindTakesOneUniqueEntryAndRebindingTheSameInstancesAddsNothing) {
    MakeGame(5);
    EXPECT_EQ(Bind(0xA1, 0, 3), 3);
    ASSERT_EQ(UsedEntries(), 1);
    EXPECT_EQ(uniqueRefAnimationsUsed->refCount, 3u);
    EXPECT_EQ(game.boundRefModelInstanceAnimationCount, 3);
    // The entry counts instances and not bind calls: binding the same three again leaves 3, not 6.
    EXPECT_EQ(Bind(0xA1, 0, 3), 3);
    EXPECT_EQ(uniqueRefAnimationsUsed->refCount, 3u);
}

TEST_F(xModelRefAnimTest, ASimpleObjectsReferenceModelEventsPlayAndStopARangeOfInstances) {
    MakeGame(5);
    zEntSimpleObj prop;
    prop.ogModel = &game;
    Zozu::EventActionAnimRefModelPlay play{};
    play.refModelID = 0x50;
    play.animationAssetID = 0xA1;
    play.firstInstance = 1;
    play.numInstances = 2;
    play.looping = 1;
    zEntSimpleObjEventCB(nullptr, &prop, kEventRefModelPlay, &play);
    // The event names first instance 1 and a count of 2, so instances 1 and 2 play and instance 0
    // stays unbound.
    EXPECT_EQ(game.boundRefModelInstanceAnimationCount, 2);
    EXPECT_EQ(game.GetRefAnimation(0x50, 0)->animFile, nullptr);
    EXPECT_NE(game.GetRefAnimation(0x50, 2)->animFile, nullptr);
    EXPECT_EQ(uint32_t{game.GetRefAnimation(0x50, 1)->looping}, 1u);
    Zozu::EventActionAnimRefModelStop stop{};
    stop.refModelID = 0x50;
    stop.firstInstance = 2;
    stop.numInstances = 1;
    zEntSimpleObjEventCB(nullptr, &prop, kEventRefModelStop, &stop);
    EXPECT_EQ(game.boundRefModelInstanceAnimationCount, 1);
    EXPECT_NE(game.GetRefAnimation(0x50, 1)->animFile, nullptr);
    EXPECT_EQ(game.GetRefAnimation(0x50, 2)->animFile, nullptr);
    prop.ogModel = nullptr; // the fixture's model is no instance of its own
}

TEST_F(xModelRefAnimTest, ANegativeCountBindsToTheEndOfTheEntry) {
    MakeGame(5);
    // Five instances from index 2 on leave 5 - 2 = 3 to bind.
    EXPECT_EQ(Bind(0xA1, 2, -1), 3);
    EXPECT_EQ(game.GetRefAnimation(0x50, 1)->animFile, nullptr);
    EXPECT_NE(game.GetRefAnimation(0x50, 2)->animFile, nullptr);
    // An unknown entry id gives no node at all, while an unbound instance of a known entry has a
    // node with a null animFile.
    EXPECT_EQ(game.GetRefAnimation(0x99, 0), nullptr);
}

TEST_F(xModelRefAnimTest, RebindingReleasesTheOldEntryWhichReturnsToTheAvailableList) {
    MakeGame(2);
    Bind(0xA1, 0, 1);
    // Instance 0 was the only user of 0xA1, so this bind drops that entry's count to 0. The entry
    // is cleared and becomes the head of the available list.
    Bind(0xA2, 0, 1);
    ASSERT_EQ(UsedEntries(), 1);
    EXPECT_EQ(uniqueRefAnimationsUsed->animID, 0xA2u);
    EXPECT_EQ(uniqueRefAnimationsAvailable->animID, 0u);
    EXPECT_EQ(uniqueRefAnimationsAvailable->refCount, 0u);
    EXPECT_EQ(game.boundRefModelInstanceAnimationCount, 1);
}

TEST_F(xModelRefAnimTest, The51stUniqueAnimationIsRefusedWithAMessage) {
    MakeGame(51);
    // Each animation id goes to an instance of its own, so no bind releases an entry and all 50
    // stay in use.
    for (uint32_t k = 0; k < 50; ++k) ASSERT_EQ(Bind(0x100 + k, k, 1), 1) << k;
    EXPECT_EQ(Bind(0x200, 50, 1), 0);
    EXPECT_EQ(game.GetRefAnimation(0x50, 50)->animFile, nullptr);
    EXPECT_NE(Captured().find("all 50 unique reference animations are in use"), std::string::npos);
}

TEST_F(xModelRefAnimTest, AnExhaustedNodePoolLeavesTheModelWithoutNodesAndSaysSo) {
    ASSERT_TRUE(xModelRefAnimNodePoolInit(3));
    MakeGame(5);
    // Nodes are taken for all five instances of the model, not just for the one being bound, so a
    // pool of three fails here.
    EXPECT_EQ(Bind(0xA1, 0, 1), 0);
    EXPECT_EQ(game.referenceAnimations, nullptr);
    EXPECT_EQ(game.numAnimationsEnabled, 0u);
    EXPECT_NE(Captured().find("reference-instance nodes is used up"), std::string::npos);
    // The nodes taken went back to the pool.
    int free = 0;
    // Walks the free list by hand. Each link must be opened before it is read, and the loop counts
    // the nodes on the way.
    for (void* node = refAnimPool.FreeList; node; ++free) {
        void** link = &static_cast<xModelInstance::RefInstanceAnimation*>(node)->forUseByMemPool;
        Console::UnpoisonMemory(link, sizeof *link); // the pool keeps a free node poisoned
        node = *link;
    }
    EXPECT_EQ(free, 3);
}

TEST_F(xModelRefAnimTest, UnbindingTheLastInstanceReturnsAllNodesAndClearsTheLists) {
    MakeGame(3);
    Bind(0xA1, 0, -1);
    EXPECT_EQ(game.numAnimationsEnabled, 3u);
    // With no instance bound any more, the model gives back all its nodes, so both of its lists
    // become null and not merely disabled.
    EXPECT_EQ(game.UnbindRefModelAnimation(0x50, 0, -1), 3);
    EXPECT_EQ(game.referenceAnimations, nullptr);
    EXPECT_EQ(game.enabledReferenceAnimations, nullptr);
    EXPECT_EQ(game.numAnimationsEnabled, 0u);
    EXPECT_EQ(UsedEntries(), 0);
}

TEST_F(xModelRefAnimTest, ASquaredDistanceIsStoredAndComparedInFourteenBits) {
    struct Case {
        uint32_t distance2;
        uint32_t stored;
    };
    // The field keeps the low 14 bits, so 16383 is the largest value it holds: 16384 wraps to 0
    // and 16500 to 16500 - 16384 = 116.
    const Case cases[] = {{16500, 116}, {16383, 16383}, {16384, 0}, {100, 100}};
    for (const Case& c : cases) {
        xModelInstance::RefInstanceAnimation node{};
        xModelStoreLODDistance(&node, c.distance2);
        EXPECT_EQ(node.currentLODDistance, c.stored) << c.distance2;
    }
    // So 16,500 compares as nearer than 200.
    xModelInstance::RefInstanceAnimation far{}, near{};
    xModelStoreLODDistance(&far, 16500);
    xModelStoreLODDistance(&near, 200);
    EXPECT_LT(far.currentLODDistance, near.currentLODDistance);
}

TEST_F(xModelRefAnimTest, ASteadySixtyFramesASecondKeepsTheLimitUnset) {
    // Ten seconds of frames. Each one shrinks the gap to 60 by a factor of 59/60, so the starting
    // gap of 30 ends near 0.001, within the tolerance.
    for (int frame = 0; frame < 600; ++frame) xModelUpdateReferenceAnimationLODFPS(1.0f / 60.0f);
    EXPECT_NEAR(referenceAnimationLODCurrentFPS, 60.0f, 0.01f);
    EXPECT_EQ(referenceAnimationLimit, kRefAnimNoLimit);
}

TEST_F(xModelRefAnimTest, TheLimitFollowsTheFrameRateEveryQuarterSecond) {
    struct Case {
        float fps;
        uint32_t limit, expected;
    };
    const Case cases[] = {
        {25.0f, 100, 83}, // r = ceil(100 × 5/30) = 17
        {30.0f, 100, 101}, // the rate holds: one more
        {25.0f, 1, 0},     // r = ceil(1 × 5/30) = 1 takes the whole limit
        {25.0f, 0, 0},     // never below 0
    };
    for (const Case& c : cases) {
        referenceAnimationLimit = c.limit;
        // A quarter of a second has already gathered, so the call below is due to refresh the
        // limit at once.
        refAnimLimitRefreshTimeElapsed = 0.25f;
        // A frame whose estimate stays where it is: current × (1 − dt) + 1 = current for dt = 1/current.
        referenceAnimationLODCurrentFPS = c.fps;
        xModelUpdateReferenceAnimationLODFPS(1.0f / c.fps);
        EXPECT_EQ(referenceAnimationLimit, c.expected) << c.fps << " fps, limit " << c.limit;
        // A refresh starts the quarter second anew.
        EXPECT_EQ(refAnimLimitRefreshTimeElapsed, 0.0f);
    }
}

TEST_F(xModelRefAnimTest, TheTraceReportsLimitChanges) {
    testing::internal::CaptureStdout();
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Anim));
    xModelSetReferenceAnimationLimit(100);
    // Setting the same limit again is no change and prints no line.
    xModelSetReferenceAnimationLimit(100);
    xModelSetReferenceAnimationLimit(kRefAnimNoLimit);
    Host::GetHarness().SetTraces(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "anim reflimit 100\nanim reflimit none\n");
}

TEST_F(xModelRefAnimTest, OverTheLimitOneInstanceIsDisabledPerFrame) {
    MakeGame(4);
    Bind(0xA1, 0, -1);
    referenceAnimationLimit = 2;
    // Four instances are enabled against a limit of 2: the first two calls disable one each, and
    // the third finds the limit met.
    for (uint32_t expected : {3u, 2u, 2u}) {
        game.UpdateReferenceAnimationLOD();
        EXPECT_EQ(game.numAnimationsEnabled, expected);
        int disabled = 0;
        // A disabled node stays on the model's list with its flag cleared, so enabled and disabled
        // nodes still add up to 4.
        for (auto* node = game.referenceAnimations; node; node = node->next) disabled += node->enabled ? 0 : 1;
        EXPECT_EQ(disabled, static_cast<int>(4 - expected));
    }
}

TEST_F(xModelRefAnimTest, TheLODCursorWalksTheEnabledRingThenTheDisabledRing) {
    MakeGame(4);
    Bind(0xA1, 0, -1);
    auto* n0 = game.GetRefAnimation(0x50, 0);
    auto* n1 = game.GetRefAnimation(0x50, 1);
    auto* n2 = game.GetRefAnimation(0x50, 2);
    auto* n3 = game.GetRefAnimation(0x50, 3);
    game.RefAnimationDisable(n1);
    game.RefAnimationDisable(n3);
    // Enabled ring n0 n2, disabled ring n3 n1 (each disabled node becomes the head).
    std::vector<xModelInstance::RefInstanceAnimation*> seen;
    game.nextReferenceAnimationLODUpdate = n0;
    // Five steps over four nodes, so the last one shows the cursor wrapping from the disabled ring
    // back to the enabled one.
    for (int k = 0; k < 5; ++k) {
        seen.push_back(game.nextReferenceAnimationLODUpdate);
        game.nextReferenceAnimationLODUpdate = game.GetNextAnimationLODUpdateNode();
    }
    EXPECT_EQ(seen, (std::vector<xModelInstance::RefInstanceAnimation*>{n0, n2, n3, n1, n0}));
}

} // namespace
