/*
 * Writes list records as text, loads them through the logic test fixture and checks the total
 * weight each created list holds. One test follows a good list and an empty one through both reset
 * events; the other gives a record a count its data cannot hold and expects no list.
 */
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zRandomModelList.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"

#include <string>
#include <vector>

namespace {

constexpr uint64_t kRandomModelListA = 0x10;
constexpr uint64_t kRandomModelListEmpty = 0x11;

// A list record with an entry per weight: a model instance of no prototype, then the weight.
TestRecord RandomModelListRecord(uint64_t id, const std::vector<std::string>& weights) {
    // The id is part of the label, so lists loaded together each point at their own entries.
    const std::string label = "rml" + std::to_string(id);
    std::string entries = "label " + label;
    for (const std::string& w : weights) entries += "\n  pad 64\n  f32 " + w + "\n  pad 12";
    return {id, "RandomModelList", 1, weights.empty() ? "u32 0 0" : "u32 " + std::to_string(weights.size()) + "\n  ptr " + label, "",
            {}, weights.empty() ? "" : entries};
}

class zRandomModelListTest : public LogicTest {};

TEST_F(zRandomModelListTest, TheTotalIsTheSumOfTheWeightsFixedAtCreation) {
    ASSERT_TRUE(LoadRecords({RandomModelListRecord(kRandomModelListA, {"1.5", "2.25", "0.25"}), RandomModelListRecord(kRandomModelListEmpty, {})}));
    auto* list = Find<zRandomModelList>(kRandomModelListA);
    ASSERT_NE(list, nullptr);
    EXPECT_FLOAT_EQ(list->totalWeight, 4.0f);
    EXPECT_EQ(Find<zRandomModelList>(kRandomModelListEmpty)->totalWeight, 0.0f);
    // The total must survive both resets: summing again on top of the old value would give 8.
    zEntEvent(list, kEventDebugReset, nullptr);
    zEntEvent(list, kEventReset, nullptr);
    EXPECT_FLOAT_EQ(list->totalWeight, 4.0f);
    EXPECT_EQ(list->asset->base.id.Get(), kRandomModelListA);
}

TEST_F(zRandomModelListTest, AListWhoseEntriesRunPastItsBlobIsNotMade) {
    // The tail holds 80 bytes, one entry of 64 + 4 + 12, while the count claims 1000.
    TestRecord bad = RandomModelListRecord(kRandomModelListA, {});
    bad.before = "u32 1000\n  ptr rmlfar";
    bad.tail = "label rmlfar\n  pad 80";
    ASSERT_TRUE(LoadRecords({bad}));
    EXPECT_EQ(Find<zRandomModelList>(kRandomModelListA), nullptr);
}

} // namespace
