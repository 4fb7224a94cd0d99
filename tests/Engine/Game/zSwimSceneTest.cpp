// Water volumes made from their records through the loading road.
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zSwim.h"
#include "SceneObjectTestSupport.h"

namespace {

constexpr uint64_t kWaterId = 0x5741544552000001ull;

// A water volume with two trigger ids (which name nothing here), switched alive, without a current,
// its middle at (3, 0, 4); `claimedTriggers` is the count the record gives for them.
TestRecord WaterRecord(uint32_t claimedTriggers) {
    TestRecord r;
    r.id = kWaterId;
    r.type = "Water";
    r.before = "u8 0 0 0 0\n  u32 " + std::to_string(claimedTriggers) +
               "\n  ptr trig\n  f32 1.5\n  u64 0\n  u8 1 0 0 0\n  f32 3\n  f32 0\n  f32 4\n  u64 0\n  u64 0\n  u64 0";
    r.tail = "label trig\n  u64 777\n  u64 778";
    return r;
}

class SwimSceneTest : public SceneObjectTest {
protected:
    void SetUp() override {
        SceneObjectTest::SetUp();
        xMemInitAllocList(); // the trigger table is scene memory
    }
};

TEST_F(SwimSceneTest, AWaterVolumeLoadsFromItsRecord) {
    ASSERT_TRUE(LoadRecords({WaterRecord(2)}));
    zSwim* water = Find<zSwim>(kWaterId);
    ASSERT_NE(water, nullptr);
    water->Setup();
    EXPECT_TRUE(water->Alive);
    EXPECT_FALSE(water->Current);
    EXPECT_FLOAT_EQ(water->targetForOsric.x, 3.0f);
    EXPECT_FLOAT_EQ(water->targetForOsric.y, 4.0f);
    ASSERT_EQ(water->triggers.count, 2u);
    // Ids that name no trigger leave empty slots: the volume holds nobody.
    EXPECT_EQ(water->triggers.slots[0], nullptr);
    EXPECT_EQ(water->triggers.slots[1], nullptr);
    EXPECT_FALSE(water->triggers.Hold({0.0f, 0.0f, 0.0f}));
    EXPECT_FLOAT_EQ(water->directionVec.length(), 0.0f); // no marker
}

TEST_F(SwimSceneTest, ATriggerCountPastTheBlobIsRefused) {
    ASSERT_TRUE(LoadRecords({WaterRecord(1000)}));
    EXPECT_EQ(Find<zSwim>(kWaterId), nullptr);
}

} // namespace
