// The biplane's flight curves: a record of 24 bytes and 32 per point, found by id or by the scene's
// reference name, flown stage by stage from the summed angle changes, and refused with a report when
// it is missing, of another type, empty or runs past its blob.
#include "Engine/Core/x/xMath.h"
#include "Engine/Core/x/xST.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Game/zBiplaneCurve.h"
#include "tests/Source/Engine/World/RenderResourceTestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr uint64_t kCurveId = 0x500, kOtherId = 0x501, kReferenceId = 0x502;
// The load slot the test lends the scene's reference.
constexpr int kCurveReferenceSlot = kSTSlotCount - 1;

struct CurvePoint {
    float yaw, pitch, roll, speed, camX, camHeight, camZ;
};

// Yaw 90, 90, 180; pitch 0, -90, 90; roll 45, 45, -90: the stages sum to headings of pi/2, pi and
// 2 pi, pitches of 0, -1 and 0 units and rolls of 0.5, 1 and 0 units of 90 degrees.
const CurvePoint kSpiral[] = {
    {90, 0, 45, 30, 0, 5, -20},
    {90, -90, 45, 40, 10, 2, 0},
    {180, 90, -90, 20, 0, 0, 15},
};

// The record as the disc holds it: the base (id, type, links, flags), the point count, the offset of
// the points (24, right behind the record) and the points, the whole `trimmed` bytes short.
std::vector<unsigned char> CurveBytes(uint32_t count, const CurvePoint* points, size_t trimmed = 0) {
    RecordBytes r;
    r.U64(kCurveId).U32(xStrHash("BiplaneCurve")).U16(0).U16(1).U32(count).U32(24);
    for (uint32_t k = 0; points && k < count; ++k) {
        const CurvePoint& p = points[k];
        r.F(p.yaw).F(p.pitch).F(p.roll).F(p.speed).F(p.camX).F(p.camHeight).F(p.camZ).U32(0xDEADBEEF);
    }
    r.b.resize(r.b.size() - trimmed);
    return r.b;
}

class zBiplaneCurveTest : public RenderResourceTest {
protected:
    void SetUp() override {
        RenderResourceTest::SetUp();
        savedCreates.Restore(); // the game's create callbacks as well as the engine's
        savedSlot_ = g_xstdata.hipscn[kCurveReferenceSlot];
        savedLock_ = g_xstdata.loadlock;
    }
    void TearDown() override {
        g_xstdata.hipscn[kCurveReferenceSlot] = savedSlot_;
        g_xstdata.loadlock = savedLock_;
        RenderResourceTest::TearDown();
    }
    // The scene's reference of that name to the id, as a loaded pack lists it.
    void LoadReference(const char* name, uint64_t target) {
        RecordBytes r;
        r.U32(xStrHash(name)).Zero(4).U64(target);
        World::EntityHandleBase* h = Put(kReferenceId, "UIDReference", r.b);
        ASSERT_NE(h, nullptr);
        asset_.goodie.Set(h);
        type_ = {kUIDReferenceTypeIndex, 0, 1};
        st_STRAN_SCENE& slot = g_xstdata.hipscn[kCurveReferenceSlot];
        slot.numAssets = 1;
        slot.assetList = &asset_;
        slot.numTypes = 1;
        slot.typeList = &type_;
        slot.initialized = true;
        g_xstdata.loadlock |= 1u << kCurveReferenceSlot;
    }

    st_STRAN_ASSET asset_{};
    st_STRAN_TYPE type_{};
    st_STRAN_SCENE savedSlot_{};
    uint32_t savedLock_ = 0;
};

TEST_F(zBiplaneCurveTest, ACurveOfTwoPointsIsItsHeaderAndTwo32ByteStagesWithNothingToSpare) {
    Put(kCurveId, "BiplaneCurve", CurveBytes(2, kSpiral));
    ASSERT_EQ(H(kCurveId)->Record().bytes, 24u + 2 * 32);
    const Zozu::zBiplaneCurveAsset* curve = zBiplaneCurveFind(kCurveId);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->PointCount(), 2u);
    EXPECT_EQ(curve->Point(1).speed.Get(), 40.0f);
    EXPECT_EQ(curve->Point(1).camera.x.Get(), 10.0f);
    EXPECT_NE(Activate(kCurveId), nullptr);
}

TEST_F(zBiplaneCurveTest, TheSceneReferenceNameFindsItsCurve) {
    Put(kCurveId, "BiplaneCurve", CurveBytes(3, kSpiral));
    LoadReference("Biplane_DeathSpiral_01_reference", kCurveId);
    const Zozu::zBiplaneCurveAsset* curve = zBiplaneCurveFind("Biplane_DeathSpiral_01_reference");
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->PointCount(), 3u);
    EXPECT_EQ(zBiplaneCurveFind("Biplane_DeathSpiral_02_reference"), nullptr);
    EXPECT_NE(Captured().find("\"Biplane_DeathSpiral_02_reference\""), std::string::npos) << Captured();
}

TEST_F(zBiplaneCurveTest, EachStageSumsTheAngleChangesSoFarAndTakesItsOwnSpeedAndCamera) {
    Put(kCurveId, "BiplaneCurve", CurveBytes(3, kSpiral));
    const Zozu::zBiplaneCurveAsset* curve = zBiplaneCurveFind(kCurveId);
    ASSERT_NE(curve, nullptr);
    struct Expected {
        int32_t stage;
        float yawPos, pitch, roll, speed, camX, camHeight, camZ;
        int32_t next;
    };
    const Expected cases[] = {
        {0, kPi / 2, 0.0f, 0.5f, 30, 0, 5, -20, 1},
        {1, kPi, -1.0f, 1.0f, 40, 10, 2, 0, 2},
        {2, 2 * kPi, 0.0f, 0.0f, 20, 0, 0, 15, -1},
    };
    for (const Expected& e : cases) {
        SCOPED_TRACE(e.stage);
        zBiplaneCurveGoals g{};
        ASSERT_TRUE(zBiplaneCurveStageGoals(curve, e.stage, &g));
        EXPECT_NEAR(g.yawPos, e.yawPos, 1e-5f);
        EXPECT_NEAR(g.pitch, e.pitch, 1e-6f);
        EXPECT_NEAR(g.roll, e.roll, 1e-6f);
        EXPECT_EQ(g.speed, e.speed);
        EXPECT_EQ(g.camera.x, e.camX);
        EXPECT_EQ(g.camera.y, e.camHeight);
        EXPECT_EQ(g.camera.z, e.camZ);
        EXPECT_EQ(zBiplaneCurveNextStage(curve, e.stage), e.next);
    }
    zBiplaneCurveGoals untouched{};
    EXPECT_FALSE(zBiplaneCurveStageGoals(curve, 3, &untouched));
    EXPECT_FALSE(zBiplaneCurveStageGoals(curve, -1, &untouched));
    EXPECT_EQ(zBiplaneCurveNextStage(curve, -1), -1);
}

TEST_F(zBiplaneCurveTest, ACurveThatCannotBeFlownIsRefusedWithAReport) {
    struct Case {
        const char* what;
        const char* type; // null: no record at all
        std::vector<unsigned char> bytes;
        const char* report;
    };
    const Case cases[] = {
        {"missing", nullptr, {}, "no such record"},
        {"of another type", "RawBlob", CurveBytes(3, kSpiral), "not a flight curve"},
        {"empty", "BiplaneCurve", {}, "shorter than a flight curve's record"},
        {"without points", "BiplaneCurve", CurveBytes(0, nullptr), "without points"},
        {"points past its blob", "BiplaneCurve", CurveBytes(2, kSpiral, 1), "run past its blob"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (World::EntityHandleBase* old = Mgr().FindHandle(kOtherId)) Mgr().RemoveHandle(old);
        ClearCaptured();
        if (c.type) Put(kOtherId, c.type, c.bytes);
        EXPECT_EQ(zBiplaneCurveFind(kOtherId), nullptr);
        EXPECT_NE(Captured().find(c.report), std::string::npos) << Captured();
        if (c.type && std::string(c.type) == "BiplaneCurve") {
            ClearCaptured();
            EXPECT_EQ(Activate(kOtherId), nullptr);
            EXPECT_NE(Captured().find("refused"), std::string::npos) << Captured();
        }
    }
}

} // namespace
