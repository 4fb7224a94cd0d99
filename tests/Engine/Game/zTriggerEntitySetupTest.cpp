// Entity triggers loaded with their scene: the status records their set-up builds from the ids they
// watch and the groups below them.
#include "Engine/Game/zTriggerEntity.h"
#include "tests/Engine/Game/SceneLifeTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The tests write a scene of groups and one trigger, enter it, look the trigger up by id and call
// DoSetup by hand before reading its status records. SetupGroup and SetupEntityTrigger turn a list
// of ids into record text, so a test can nest groups or name an id that has no record.
constexpr uint64_t kSetupTrigger = 0x41, kSetupOuter = 0x42, kSetupInner = 0x43, kSetupLoop = 0x44, kSetupCycleTrigger = 0x45;
constexpr uint64_t kSetupA = 0x51, kSetupB = 0x52, kSetupC = 0x53;

// The stored count and the ids in the tail come from the same vector, so they agree.
TestRecord SetupGroup(uint64_t id, const std::vector<uint64_t>& items) {
    std::string tail = "u64";
    for (uint64_t item : items) tail += " " + std::to_string(item);
    return {id, "Group", 1, "u16 " + std::to_string(items.size()) + " 0", "pad 4\n  u64 0", {}, tail};
}

// A sphere trigger of radius 1 at the origin watching `ids`, threshold 2.
TestRecord SetupEntityTrigger(uint64_t id, const std::vector<uint64_t>& ids) {
    // Labels carry the id in decimal to stay distinct: 0x41 gives "e65end" and "e65ids".
    const std::string tag = "e" + std::to_string(id);
    std::string list = "u64";
    for (uint64_t each : ids) list += " " + std::to_string(each);
    return {id,
            "TriggerEnt",
            1,
            "u8 1 1 0 0 0 0\n  pad 2\n  u64 0\n  f32 0.0 0.0 0.0\n  f32 0.0 0.0 0.0\n  f32 1.0 1.0 1.0\n  pad 12\n  u64 0 0\n  u32 0 0\n  ptr " +
                tag + "end\n  ptr " + tag + "end\n  u16 0 0\n  u32 0\n  f32 0.0 0.0\n  u32 0 0\n  u64 0\n  u64 0\n  pad 84\n  pad 12",
            "f32 0.0 0.0 0.0 1.0\n  pad 48\n  u32 " + std::to_string(ids.size()) + "\n  ptr " + tag + "ids\n  u32 2\n  pad 4",
            {},
            "label " + tag + "end\n  label " + tag + "ids\n  " + list};
}

class zTriggerEntitySetupTest : public SceneLifeTest {};

TEST_F(zTriggerEntitySetupTest, RecordsFollowTheWatchedIdsDepthFirstSkippingMissingOnes) {
    WriteScene({Counter(kSetupA, 0), Counter(kSetupB, 0), Counter(kSetupC, 0), SetupGroup(kSetupInner, {kSetupB}),
                SetupGroup(kSetupOuter, {kSetupA, kSetupInner}), SetupEntityTrigger(kSetupTrigger, {kSetupOuter, 0xDEAD, kSetupC, kSetupA})});
    ASSERT_TRUE(Enter());
    auto* t = static_cast<zTriggerEntity*>(zSceneFindObject(kSetupTrigger));
    ASSERT_NE(t, nullptr);
    t->DoSetup();
    EXPECT_EQ(t->threshold, 2);
    std::vector<uint64_t> order;
    for (int i = 0; i < t->numberOfBaseStatus; ++i) order.push_back(t->baseStatus[i].basePtr->id);
    // The outer group comes first, then A, the inner group and its B. 0xDEAD leaves no record, C
    // follows, and A appears again because duplicates are kept.
    EXPECT_EQ(order, (std::vector<uint64_t>{kSetupOuter, kSetupA, kSetupInner, kSetupB, kSetupC, kSetupA}));
}

TEST_F(zTriggerEntitySetupTest, AGroupHoldingItselfIsCutAndReported) {
    WriteScene({SetupGroup(kSetupLoop, {kSetupLoop}), SetupEntityTrigger(kSetupCycleTrigger, {kSetupLoop})});
    ASSERT_TRUE(Enter());
    auto* t = static_cast<zTriggerEntity*>(zSceneFindObject(kSetupCycleTrigger));
    ASSERT_NE(t, nullptr);
    t->DoSetup();
    // The exact depth of the cut is left open.
    EXPECT_GT(t->numberOfBaseStatus, 1);
    EXPECT_NE(Captured().find("(cyclic?)"), std::string::npos);
    // No expectation follows; the update only has to get through the records left by the cut.
    t->Update(1.0f / 60.0f);
}

} // namespace
