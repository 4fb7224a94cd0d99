// Point-of-interest cameras placed in a level: on "Switch" they find their thing of interest, borrow
// a two-player camera from their pool and show it with the record's scaled orbit and walls.
#include "Engine/Game/zCamBinaryPOI.h"

#include "Engine/Game/zCamPlaced.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zPlayerConstrainer.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Schema/EventAny.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"

#include <cstdint>
#include <string>

namespace {

constexpr uint64_t kPOIWide = 0x81;   // PhiOffset 15, DistanceScale 1.5, walls 0 and 2, on the move point
constexpr uint64_t kPOIPointer = 0x82; // on the pointer marker, radius 2
constexpr uint64_t kPOINowhere = 0x83; // on an id nothing has
constexpr uint64_t kPOICounter = 0x84; // on a counter: no secondary
constexpr uint64_t kPOIMovePoint = 0x90;
constexpr uint64_t kPOIMarker = 0x91;
constexpr uint64_t kPOITestCounter = 0x92;
constexpr unsigned int kPOITestSwitch = 0x8CEBAE88;
constexpr float kPOIDeg = 3.14159265f / 180.0f;

// A record: the target, margin (degrees), radius or scale, distance scale, elevation and yaw
// (degrees), wall scales, then depth of field on with blur 0.5, near 1 (2), far 100 (10).
TestRecord POIRecord(uint64_t id, uint64_t target, const std::string& scales) {
    return {id, "binary_poi", 1, "u16 0 0\n  pad 4\n  u64 " + std::to_string(target) + "\n  f32 " + scales + "\n  u8 1 0 0 0\n  f32 0.5 1 2 100 10", "pad 4",
            {}, ""};
}

TestRecord POIMovePoint() {
    return {kPOIMovePoint, "MovePoint", 1, "f32 4 1 6\n  u16 1 1\n  f32 0 0\n  u8 0 0 0 0\n  f32 0 0 0 0 0\n  u32 0 0", "", {}, ""};
}

// A pointer marker at (-3, 5, 7), heading 0, with one link, whose head carries the entity flag 0x20:
// a stored record is never an entity, whatever its flags say.
TestRecord POIMarker() {
    return {kPOIMarker, "Pointer", 0x21, "pad 8", "f32 -3 5 7\n  f32 0 0 0", {Link("Reset", "Reset", kPOITestCounter)}, ""};
}

class zCamBinaryPOITest : public LogicTest {
protected:
    void SetUp() override {
        LogicTest::SetUp();
        ASSERT_TRUE(LoadRecords({POIRecord(kPOIWide, kPOIMovePoint, "10 1.5 1.5 15 30 0 2"), POIRecord(kPOIPointer, kPOIMarker, "5 2 1 0 0 1 1"),
                                 POIRecord(kPOINowhere, 0x99, "0 1 1 0 0 1 1"), POIRecord(kPOICounter, kPOITestCounter, "0 1 1 0 0 1 1"),
                                 POIMovePoint(), POIMarker(), Counter(kPOITestCounter, 0)}));
        POICamPool.mNextCamera = 0;
        zCam* cam = zViewportGetCamera(0);
        cam->camGroup.viewportIndex = 0;
        cam->SceneEnter(nullptr);
        cam->zCamSceneSetup();
    }
    void TearDown() override {
        zViewportGetCamera(0)->SceneExit();
        zPlayerConstrainer::SetConstraints(zPlayerConstrainer::kDefaultNearWall, zPlayerConstrainer::kDefaultFarWall);
        LogicTest::TearDown();
    }

    static void Switch(uint64_t id) {
        Zozu::EventActionSwitch s{};
        s.viewport = 1;
        zEntEvent(id, kPOITestSwitch, &s);
    }
    static zCamPlayerPOI* Shown() {
        xCam* shown = zViewportGetCamera(0)->camGroup.primary;
        return POICamPool.Holds(shown) ? static_cast<zCamPlayerPOI*>(shown) : nullptr;
    }
};

TEST_F(zCamBinaryPOITest, TheRecordScalesTheRestOrbitAndTheWallsAndTheTraceNamesItPoi) {
    EXPECT_EQ(POICamPool.mNumCameras, 3);
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Camera));
    testing::internal::CaptureStdout();
    Switch(kPOIWide);
    const std::string trace = testing::internal::GetCapturedStdout();
    Host::GetHarness().SetTraces(0);
    EXPECT_EQ(trace, "camera vp=0 switch poi cut 0\n");
    const zCamPlayerPOI* cam = Shown();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->owner, kPOIWide);
    EXPECT_EQ(cam->cfg_common.priority, 0x81);
    EXPECT_NEAR(cam->rest.input_center_phi, 0.5236f, 1e-4f);
    EXPECT_FLOAT_EQ(cam->rest.dist, 13.5f);
    EXPECT_NEAR(cam->rest.yaw_offset, 30.0f * kPOIDeg, 1e-6f);
    EXPECT_FALSE(cam->mCurveAsCenter);
    EXPECT_TRUE(cam->mFirstFrame);
    EXPECT_EQ(zPlayerConstrainer::sNearWall, 0.0f);
    EXPECT_EQ(zPlayerConstrainer::sFarWall, 60.0f);
    EXPECT_TRUE(cam->dofEnabled);
    EXPECT_EQ(cam->dofBlur, 0.5f);
    EXPECT_EQ(cam->dofFarFocusFalloff, 10.0f);
}

TEST_F(zCamBinaryPOITest, TheThingOfInterestGivesTheSecondaryTargetByItsKind) {
    const struct {
        uint64_t poi;
        bool have;
        xVec3 position;
        float radius, margin;
    } cases[] = {
        {kPOIWide, true, {4.0f, 1.0f, 6.0f}, 1.5f, 10.0f * kPOIDeg},
        {kPOIPointer, true, {-3.0f, 5.0f, 7.0f}, 2.0f, 5.0f * kPOIDeg},
        {kPOICounter, false, {0.0f, 0.0f, 0.0f}, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.poi);
        Switch(c.poi);
        const zCamPlayerPOI* cam = Shown();
        ASSERT_NE(cam, nullptr);
        EXPECT_EQ(cam->mHaveSecondary, c.have);
        EXPECT_EQ(cam->mSecondary.ent, nullptr);
        EXPECT_FLOAT_EQ(cam->mSecondary.position.x, c.position.x);
        EXPECT_FLOAT_EQ(cam->mSecondary.position.y, c.position.y);
        EXPECT_FLOAT_EQ(cam->mSecondary.position.z, c.position.z);
        EXPECT_FLOAT_EQ(cam->mSecondary.radius, c.radius);
        EXPECT_NEAR(cam->mSecondary.marginAngle, c.margin, 1e-6f);
    }
    // The pointer was found as its stored record, not as a live object.
    Switch(kPOIPointer);
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->mTarget.object, nullptr);
    EXPECT_NE(Shown()->mTarget.pointer, nullptr);
}

TEST_F(zCamBinaryPOITest, AnIdThatNamesNothingBorrowsNoCamera) {
    zCamBinaryPOI* poi = Find<zCamBinaryPOI>(kPOINowhere);
    ASSERT_NE(poi, nullptr);
    EXPECT_FALSE(poi->Activate(0, nullptr, false));
    Switch(kPOINowhere);
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_EQ(POICamPool.mNextCamera, 0);
    bool activated = true;
    EXPECT_TRUE(zCamPlacedActivate(*poi, 0, nullptr, false, activated));
    EXPECT_FALSE(activated);
}

} // namespace
