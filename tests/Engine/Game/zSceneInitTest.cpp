// The scene init walks its states while the scene's pack loads, files the scene objects by type and
// builds the update list; the set-up runs the types in their fixed order.
#include "Engine/Core/x/xCounter.h"
#include "Engine/Core/x/xTimer.h"
#include "Engine/Game/zSceneLife.h"
#include "tests/Engine/Game/SceneLifeTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Builds small scenes out of text records, enters each one and checks the outcome through three
// views: the trace lines, the captured log and the fields of the current scene. Every scene test
// follows the same order: the pack or directory is written first, tracing starts before the scene
// is entered if a trace is wanted, and the scene is inspected only once entering has succeeded.
// The last two tests need no scene and compare constant type tables entry by entry. Those tables
// decide the set-up sequence and which types are updated each frame.
constexpr uint64_t kCounterA = 0x11;
constexpr uint64_t kTimerA = 0x12;
constexpr uint64_t kCounterB = 0x13;
constexpr uint64_t kTimerB = 0x14;

using SceneInitTest = SceneLifeTest;

TEST_F(SceneInitTest, TheInitWalksItsStatesAndFilesEveryObjectByType) {
    // The counters are written with the higher id first, so finding 0x11 before 0x13 later proves
    // that the order comes from the ids and not from the order of writing.
    WriteScene({Counter(kCounterB, 4), Timer(kTimerA, "1", "0"), Counter(kCounterA, 2), Timer(kTimerB, "2", "0")});
    StartTrace(Traces({Host::Trace::State, Host::Trace::Scene}));
    ASSERT_TRUE(Enter());
    const std::vector<std::string> lines = StopTrace();
    // No settings record was written, so 20, 5 and 4 are the defaults.
    EXPECT_EQ(lines, (std::vector<std::string>{"state scene eLoadingPlayer", "state scene eLoadingScenes", "state scene eInitObjects",
                                               "scene TEST init objects 4 maxbombs 20 idledelay 5 lodfade 4", "state scene eSceneInit"}));
    zScene* scene = globals.sceneCur;
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->sceneID, kTestScene);
    // Within a type, the scene pack's order: by asset id.
    std::vector<uint64_t> counters, timers, updated;
    zSceneForEachOfType(scene, 64, [&](xBase* b) { counters.push_back(b->id); });
    zSceneForEachOfType(scene, 78, [&](xBase* b) { timers.push_back(b->id); });
    // The list links nodes rather than objects, and its end is a node too, so the walk compares
    // against End() and maps each node back to its object.
    for (Util::NodeHeader* n = scene->update_list.First(); n != scene->update_list.End(); n = n->next) updated.push_back(zSceneObjectOfUpdateNode(n)->id);
    EXPECT_EQ(counters, (std::vector<uint64_t>{kCounterA, kCounterB}));
    EXPECT_EQ(timers, (std::vector<uint64_t>{kTimerA, kTimerB}));
    EXPECT_EQ(updated, timers) << "counters are not updated each frame";
    EXPECT_EQ(scene->num_global_persistant, 0u);
    EXPECT_EQ(scene->global_persistant, nullptr);
    EXPECT_FALSE(gInSceneResetOrInit);
}

TEST_F(SceneInitTest, AScenesSettingsRecordGivesItsParameters) {
    // MaxBombs 7, ExtraIdleDelay 3, LODFadeDistance 12.5 (offset 40).
    WriteScene({Counter(kCounterA, 0)}, "blob 0x20 Scene\n  u32 0 0 0 0 0 0\n  u8 7 3 0 0\n  u32 0 0\n  f32 0 12.5\n  pad 140\n  u64 0 0\n  u32 0 0\n");
    // The settings record lies in the pack beside the counter but is not counted as an object,
    // hence "objects 1".
    StartTrace(Traces({Host::Trace::Scene}));
    ASSERT_TRUE(Enter());
    EXPECT_EQ(StopTrace(), (std::vector<std::string>{"scene TEST init objects 1 maxbombs 7 idledelay 3 lodfade 12.5"}));
}

TEST_F(SceneInitTest, AnObjectThatWasNeverActivatedIsReportedAndLeftOut) {
    // One bad record must not fail the whole init: entering still succeeds, and type 64 holds just
    // the other counter.
    WriteScene({Counter(kCounterA, 0)}, "blob 0x13 Counter flags 0\n  u64 0x13\n  type Counter\n  u16 0 1\n  s16 1\n  pad 2\n  u32 0 0\n  pad 4\n");
    ASSERT_TRUE(Enter());
    EXPECT_EQ(globals.sceneCur->baseInfo[64].size, 1u);
    EXPECT_NE(Captured().find("zSceneInit: asset 0x0000000000000013 of type 64 has no object; not in the scene"), std::string::npos) << Captured();
}

TEST_F(SceneInitTest, AMissingScenePackStillGivesAnEmptySceneWithTheDefaults) {
    WriteDirectory({});
    Boot();
    StartTrace(Traces({Host::Trace::Load, Host::Trace::Scene}));
    ASSERT_TRUE(Enter());
    // The missing pack is reported first, and the init still runs to its end with no objects.
    EXPECT_EQ(StopTrace(), (std::vector<std::string>{"domain /vyrn/levels/level_test/test missing",
                                                     "scene TEST init objects 0 maxbombs 20 idledelay 5 lodfade 4"}));
}

TEST(SceneSetupOrderTest, TypesAreSetUpInTheFixedOrder) {
    const uint32_t expected[] = {240, 208, 77,  73,  68,  66,  86,  88,  81,  85,  161, 52,  177, 168, 89,  96,  98,  101, 104, 114,
                                 105, 175, 90,  91,  116, 117, 118, 120, 156, 121, 112, 107, 113, 122, 125, 127, 124, 128, 129, 131,
                                 132, 108, 109, 159, 160, 134, 149, 150, 151, 154, 173, 119, 162, 171, 176, 110, 155, 135, 137, 133,
                                 138, 136, 111, 152, 153, 166, 167, 170, 184, 198, 200, 239, 238, 243, 95,  92,  93};
    // A length mismatch has to stop the test here, because the loop indexes the expected array by
    // the table's own count.
    ASSERT_EQ(std::size(expected), static_cast<size_t>(kSceneSetupStepCount));
    for (int i = 0; i < kSceneSetupStepCount; ++i) EXPECT_EQ(kSceneSetupOrder[i].type, expected[i]) << "step " << i;
}

TEST(SceneUpdateTypesTest, TheUpdateListTakesSixtyFourTypesInOrder) {
    // This order is independent of the set-up order: 91 precedes 90 here but follows it there.
    // Type 78 is listed and 64 is not, which is why the timers above reach the update list and the
    // counters do not.
    const uint32_t expected[] = {80,  73,  78,  76,  58,  168, 96,  101, 79,  103, 104, 114, 243, 92,  94,  126, 91,  90,  117, 118, 120, 156,
                                 121, 112, 107, 113, 122, 125, 127, 124, 128, 130, 131, 132, 108, 109, 159, 134, 149, 150, 151, 154, 173, 119,
                                 162, 171, 176, 110, 155, 135, 137, 133, 129, 138, 136, 111, 153, 115, 201, 191, 234, 200, 238, 239};
    ASSERT_EQ(std::size(expected), static_cast<size_t>(kUpdateTypeCount));
    for (int i = 0; i < kUpdateTypeCount; ++i) EXPECT_EQ(s_baseTypeNeedsUpdate[i], expected[i]) << "entry " << i;
}

} // namespace
