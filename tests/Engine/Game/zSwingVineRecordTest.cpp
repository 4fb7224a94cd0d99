// A swing vine made from its record: the rope's layout, angle and stops as the record gives them,
// and a record whose rope has no vertex or more than twenty refused with a message naming it.
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zSwingVine.h"
#include "Engine/Schema/TraversalPointRecords.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/World/RenderResourceTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A vine hanging from (2, 8, 0) to (2, -2, 0), bottom pinned, swinging along +x, 20°, one stop at 4.
std::string VineRecord(uint64_t id, int nodes) {
    const std::string uid = std::to_string(id);
    return "blob " + uid + " SwingVine\n  u64 " + uid + "\n  type SwingVine\n  u16 0 0x0001\n" +
           "  f32 2 8 0\n  f32 2 -2 0\n  u8 1\n  pad 3\n  f32 0\n  f32 0 0 0\n  u8 " + std::to_string(nodes) + "\n  pad 3\n" +
           "  u64 0 0\n  f32 -1 0 0\n  f32 20\n" +
           "  u8 0\n  pad 3\n  u32 0 0\n  u8 0\n  pad 3\n  u32 0 0\n  u8 0\n  pad 3\n  u32 0 0\n  u8 0\n  pad 3\n  u32 0 0\n" +
           "  u32 1\n  ptr stops\n  u32 0 0\n  label stops\n  f32 4\n";
}

class zSwingVineRecordTest : public RenderResourceTest {
protected:
    void SetUp() override {
        RenderResourceTest::SetUp();
        xMemInitAllocList();
    }
    World::Entity* Make(uint64_t id, int nodes) {
        if (!Register(VineRecord(id, nodes))) return nullptr;
        return Zozu::zSwingVineAsset::Create(H(id), static_cast<Zozu::zSwingVineAsset*>(H(id)->BlobData()));
    }
};

TEST_F(zSwingVineRecordTest, TheRecordLaysOutTheRopeAndItsStops) {
    auto* vine = static_cast<zSwingVine*>(Make(0x500, 5));
    ASSERT_NE(vine, nullptr);
    EXPECT_EQ(vine->settings.numNodes, 5);
    EXPECT_TRUE(vine->settings.doFixedEndB);
    EXPECT_FLOAT_EQ(vine->settings.posEndB.y, -2.0f);
    EXPECT_FLOAT_EQ(vine->settings.maxAngle, 20.0f);
    ASSERT_EQ(vine->settings.stopCount, 1u);
    EXPECT_FLOAT_EQ(vine->settings.stops[0].Get(), 4.0f);
    EXPECT_NEAR(vine->axis.x, 1.0f, 1e-5f) << "the axis before Setup is the default";
}

TEST_F(zSwingVineRecordTest, ARopeOfNoVertexOrMoreThanTwentyIsRefusedNamingTheRecord) {
    for (int nodes : {0, 21, 255}) {
        Host::GetHarness().SetCapture(true);
        Host::GetHarness().ClearCaptured();
        EXPECT_EQ(Make(0x510 + static_cast<uint64_t>(nodes), nodes), nullptr) << nodes;
        const std::string out = Host::GetHarness().Captured();
        Host::GetHarness().SetCapture(false);
        EXPECT_NE(out.find(": damaged field numNodes: not 1 to 20; not made"), std::string::npos) << out;
    }
}

} // namespace
