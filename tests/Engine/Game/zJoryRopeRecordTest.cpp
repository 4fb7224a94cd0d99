// The boy's rope made from its record through the loading road: its ledge, flags and icon, a rope
// whose ledge is missing or is named as something else, and the two crossed quads it is drawn with.
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zJoryRope.h"
#include "Engine/Game/zLedge.h"
#include "Engine/Game/zSceneServices.h"
#include "Engine/Schema/EventAny.h"
#include "Platform/Host/Harness.h"
#include "SceneObjectTestSupport.h"

#include <cmath>

namespace {

constexpr uint64_t kRopeLedgeId = 0x1ED6F, kRopeId = 0x20BE, kRopeOtherId = 0x20BF;
constexpr uint32_t kRopeSetLedge = 0x30ED049B;

bool RopeNear(const xVec3& a, const xVec3& b) { return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f && std::fabs(a.z - b.z) < 1e-5f; }

// Ten units along +X at height 2.
TestRecord RopeLedgeRecord() {
    TestRecord r;
    r.id = kRopeLedgeId;
    r.type = "Ledge";
    r.before = "u8 0\n  pad 7\n  u32 2\n  ptr pts\n  u8 0\n  pad 7\n  u64 0\n  u8 0\n  pad 7";
    r.tail = "label pts\n  f32 0 2 0 10 2 0";
    return r;
}

// A rope on `ledge`, its icon raised by 1, the old man holding on as `holdOn` says, no animations,
// triggers or sounds.
TestRecord RopeRecord(uint64_t id, uint64_t ledge, bool holdOn) {
    TestRecord r;
    r.id = id;
    r.type = "JoryRope";
    r.before = "f32 0 1 0\n  pad 4\n  u64 " + std::to_string(ledge) + "\n  u8 " + (holdOn ? "1" : "0") +
               "\n  pad 7\n  u64 0 0 0 0\n  u32 0 0 0\n  u32 0 0 0";
    return r;
}

class zJoryRopeRecordTest : public SceneObjectTest {
protected:
    zJoryRope* SetUpRope(const std::vector<TestRecord>& records, uint64_t id = kRopeId) {
        if (!LoadRecords(records)) return nullptr;
        if (xBase* ledge = Find(kRopeLedgeId)) zLedge_Setup(ledge);
        auto* rope = Find<zJoryRope>(id);
        if (rope) zInteractionDevice_Setup(rope);
        return rope;
    }
    static void SetLedge(zJoryRope* rope, uint64_t id) {
        Zozu::EventActionEnt named{};
        named.id = id;
        rope->eventFunc(nullptr, rope, kRopeSetLedge, &named);
    }
    std::string Output() const { return Host::GetHarness().Captured(); }
};

TEST_F(zJoryRopeRecordTest, TheRopeFindsItsLedgeAndPlacesItsIconOverTheLedgesCentre) {
    zJoryRope* rope = SetUpRope({RopeLedgeRecord(), RopeRecord(kRopeId, kRopeLedgeId, true)});
    ASSERT_NE(rope, nullptr);
    EXPECT_EQ(rope->ledge, Find(kRopeLedgeId));
    EXPECT_EQ(rope->GetType(), 30);
    EXPECT_EQ(rope->GetContextID(), 31);
    EXPECT_TRUE(rope->osricAlwaysHoldOn);
    EXPECT_FLOAT_EQ(rope->ropeLengthTotal, 1.0f);
    EXPECT_EQ(rope->osricTrigger, nullptr);
    EXPECT_EQ(rope->joryTrigger, nullptr);
    // 2.5 above the centre (5, 2, 0), raised by the record's offset of 1.
    EXPECT_TRUE(RopeNear(rope->icon.pos, {5.0f, 5.5f, 0.0f}));
    EXPECT_EQ(rope->icon.imageNameHash, xStrHash("use_jory_reference"));
    EXPECT_FLOAT_EQ(rope->icon.iconScale, 1.5f);
    EXPECT_FLOAT_EQ(rope->icon.outerRadius2, 100.0f);
    EXPECT_FLOAT_EQ(rope->icon.innerRadius2, 4.0f);
}

TEST_F(zJoryRopeRecordTest, ARopeWithoutALedgeSaysSoAndSetLedgeTakesOnlyALedge) {
    zJoryRope* rope = SetUpRope({RopeLedgeRecord(), RopeRecord(kRopeId, 0x5EED, false), RopeRecord(kRopeOtherId, kRopeLedgeId, false)});
    ASSERT_NE(rope, nullptr);
    EXPECT_EQ(rope->ledge, nullptr);
    EXPECT_FALSE(rope->osricAlwaysHoldOn);
    EXPECT_NE(Output().find("its ledge 0x0000000000005EED is missing or no ledge"), std::string::npos) << Output();
    SetLedge(rope, kRopeLedgeId);
    EXPECT_EQ(rope->ledge, Find(kRopeLedgeId));
    SetLedge(rope, 0x5EED); // nothing of that id: the ledge stays
    EXPECT_EQ(rope->ledge, Find(kRopeLedgeId));
    SetLedge(rope, kRopeOtherId); // another rope is no ledge
    EXPECT_EQ(rope->ledge, nullptr);
    EXPECT_NE(Output().find("\"SetLedge\" names 0x00000000000020BF, which is no ledge"), std::string::npos) << Output();
}

TEST(zJoryRopeDrawTest, EachSegmentIsTwoCrossedQuadsFourHundredthsEitherSideOfItsAxis) {
    const xVec3 right{1.0f, 0.0f, 0.0f}, up{0.0f, 1.0f, 0.0f};
    // A segment hanging two units straight down.
    Zozu::ImmediateVertex v[8];
    zJoryRope::RopeQuads({0.0f, 0.0f, 0.0f}, {0.0f, -2.0f, 0.0f}, right, up, v);
    const xVec3 expected[8] = {{0.04f, 0, 0}, {0.04f, -2, 0}, {-0.04f, -2, 0}, {-0.04f, 0, 0},
                               {0, 0, 0.04f}, {0, -2, 0.04f}, {0, -2, -0.04f}, {0, 0, -0.04f}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(RopeNear({v[i].x.Get(), v[i].y.Get(), v[i].z.Get()}, expected[i])) << i;
        EXPECT_EQ(v[i].color.Get(), 0xFFFFFFFFu) << i;
    }
    // u runs from 0 at the top to twice the length at the bottom; v is 0 and 1 across.
    EXPECT_FLOAT_EQ(v[0].tu.Get(), 0.0f);
    EXPECT_FLOAT_EQ(v[1].tu.Get(), 4.0f);
    EXPECT_FLOAT_EQ(v[1].tv.Get(), 0.0f);
    EXPECT_FLOAT_EQ(v[2].tv.Get(), 1.0f);
    // A segment along the camera's right axis faces the quads with its up axis instead.
    zJoryRope::RopeQuads({0.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}, right, up, v);
    const float spread = std::fabs(v[0].y.Get()) + std::fabs(v[0].z.Get()) + std::fabs(v[4].y.Get()) + std::fabs(v[4].z.Get());
    EXPECT_NEAR(spread, 0.08f, 1e-6f) << "both quads lie across the axis, none collapses";
    EXPECT_FLOAT_EQ(v[1].tu.Get(), 6.0f);
}

} // namespace
