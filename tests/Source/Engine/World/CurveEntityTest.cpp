/*
 * Loads curves from small text descriptions of a blob and checks the entity made from them: its
 * spline and bounds, the refusal of inconsistent tables, projection of a point, and advancing by a
 * distance. CurveBlob writes the description, and Load registers and activates it through the
 * create callback that SetUp installs. Most curves are a straight unit line with x = u, so
 * parameters, distances and coordinates can be compared directly.
 */
#include "Source/Engine/World/CurveEntity.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/RenderResourceTestSupport.h"

#include <cmath>
#include <sstream>
#include <string>

namespace {

constexpr uint64_t kCurve = 0x100;

// One segment; P(u) = 0.5 * (c0 + c1 u + c2 u^2 + c3 u^3), each c a row of three numbers.
std::string CurveBlob(int closed, const std::string& coefficients, int coefficientCount, const std::string& lengths = "1", int segments = 1,
                      uint64_t uid = kCurve) {
    // The counts are written as given and not derived from the tables, so a test can state counts
    // that the data does not meet. coefficientCount counts vectors, four to a segment. The six
    // numbers after `closed` are the low and high corners of the bounds.
    std::ostringstream d;
    d << "blob " << uid << " Curve\n  s32 " << closed << "\n  f32 -1 -2 -3 4 5 6\n  u32 " << coefficientCount << "\n  ptr coef\n  u32 "
      << segments << "\n  ptr len\n  u32 2\n  ptr par\n  label coef\n  f32 " << coefficients << "\n  label len\n  f32 " << lengths
      << "\n  label par\n  f32 0 1\n";
    return d.str();
}

// x = u: a straight unit line.
const char* const kLine = "0 0 0  2 0 0  0 0 0  0 0 0";
// x = u, y = (2u - 1)^2: a valley with its ends at height 1.
const char* const kValley = "0 2 0  2 -8 0  0 8 0  0 0 0";

class CurveEntityTest : public RenderResourceTest {
protected:
    void SetUp() override {
        RenderResourceTest::SetUp();
        // Activation makes the entity through this callback, so it has to be set before the first
        // Load.
        Util::g_rttidDataTable[Util::RTTID_IndexOfName("Curve")].createCB = [](World::EntityHandleBase* h, void* data) {
            return World::CurveEntity::Create(h, static_cast<const World::CurveAsset*>(data));
        };
    }
    // Null when the blob is not registered or its record is refused, so callers assert on the
    // result before using it.
    World::CurveEntity* Load(const std::string& blob, uint64_t uid = kCurve) {
        if (!Register(blob)) return nullptr;
        return static_cast<World::CurveEntity*>(Activate(uid));
    }
};

TEST_F(CurveEntityTest, TheSplineReadsTheRecordsTablesAndTheBoundsAreCopied) {
    World::CurveEntity* c = Load(CurveBlob(0, kLine, 4));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->spline.numSegments, 1);
    EXPECT_EQ(c->spline.savedSegment, -1) << "an empty cache";
    EXPECT_FLOAT_EQ(c->spline.GetPoint(0.25f).x, 0.25f);
    Math::Vector3 low, high;
    // The bounds come from the record and not from the spline: the line spans only 0 to 1 in x,
    // yet the high corner is 4.
    c->GetOBB(low, high);
    EXPECT_FLOAT_EQ(low.z, -3.0f);
    EXPECT_FLOAT_EQ(high.x, 4.0f);
}

TEST_F(CurveEntityTest, ARecordWhoseTablesDoNotDescribeItsSegmentsIsRefused) {
    const std::string refused[] = {
        CurveBlob(0, kLine, 4, "1", 0, 0x201),   // no segment
        CurveBlob(0, kLine, 3, "1", 1, 0x202),   // fewer than four vectors per segment
        CurveBlob(0, kLine, 400, "1", 1, 0x203), // coefficients past the blob's end
        CurveBlob(0, kLine, 4, "1", 2000, 0x204), // lengths past the blob's end
    };
    uint64_t uid = 0x201;
    for (const std::string& blob : refused) {
        SCOPED_TRACE(blob);
        ASSERT_TRUE(Register(blob));
        // Registration succeeds and the refusal comes at activation. The uids count up from 0x201
        // in the order of the array, so the two have to stay in step.
        EXPECT_EQ(Activate(uid++), nullptr);
    }
}

TEST_F(CurveEntityTest, AGuessOutsideTheRangeScansAndOneInsideRefinesNearby) {
    World::CurveEntity* c = Load(CurveBlob(0, kValley, 4));
    ASSERT_NE(c, nullptr);
    // Nearer the right end than the left one: a scan from -1 finds the right end, a guess near the
    // left one stays in the left valley wall.
    const Math::Vector3 p(0.55f, 1.2f, 0.0f);
    float scanned = -5, guessed = -5, distance = -5;
    // The left end (0, 1) is about 0.58 from p and the right end (1, 1) about 0.49, so the right
    // is nearest overall. -1 lies outside the range and asks for the scan; 0.1 starts on the left
    // wall and stays there.
    c->ProjectPoint(p, &scanned, &distance, -1.0f, 0.0f, 1.0f);
    c->ProjectPoint(p, &guessed, nullptr, 0.1f, 0.0f, 1.0f);
    EXPECT_GT(scanned, 0.8f);
    EXPECT_LT(guessed, 0.3f);
    const Math::Vector3 at = c->spline.GetPoint(scanned);
    EXPECT_NEAR(distance, std::sqrt((at.x - p.x) * (at.x - p.x) + (at.y - p.y) * (at.y - p.y)), 1e-4f);
}

TEST_F(CurveEntityTest, ProjectionsOfALine) {
    World::CurveEntity* c = Load(CurveBlob(0, kLine, 4));
    ASSERT_NE(c, nullptr);
    struct Case {
        Math::Vector3 point;
        float guess, lower, upper;
        float u, distance;
    };
    const Case cases[] = {
        {{0.3f, 1.0f, 0.0f}, -1.0f, 0.0f, 1.0f, 0.3f, 1.0f},
        {{2.0f, 0.0f, 0.0f}, -1.0f, 0.0f, 1.0f, 1.0f, 1.0f},   // beyond the end: 1
        {{0.7f, 0.0f, 2.0f}, 0.6f, -1.0f, 5.0f, 0.7f, 2.0f},   // limits outside [0, 1] are not used
        {{0.9f, 0.0f, 0.0f}, -1.0f, 0.2f, 0.5f, 0.5f, 0.4f},   // kept inside the range
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.point.x);
        float u = -5, distance = -5;
        const Math::Vector3 q = c->ProjectPoint(k.point, &u, &distance, k.guess, k.lower, k.upper);
        // The search is numerical, hence the loose tolerance. As x = u on this line, the returned
        // point's x has to match the parameter as well.
        EXPECT_NEAR(u, k.u, 2e-3f);
        EXPECT_NEAR(distance, k.distance, 2e-3f);
        EXPECT_NEAR(q.x, k.u, 2e-3f);
    }
}

// The line has unit speed, so a distance equals a change of u: 0.9 + 0.3 = 1.2 wraps to 0.2 on the
// closed curve and stops at 1 on the open one. Limits of -1 mean none. The result is false
// whenever an end is passed, even when wrapping. In the last case the start 0 is first raised to
// the limit 0.5, then 0.5 + 0.5 is cut to 0.8.
TEST_F(CurveEntityTest, AdvancingWrapsOnlyAClosedCurveWithoutLimits) {
    struct Case {
        int closed;
        float start, distance;
        bool forward;
        float lower, upper;
        float expected;
        bool inside;
    };
    const Case cases[] = {
        {1, 0.9f, 0.3f, true, -1, -1, 0.2f, false},  {1, 0.1f, 0.3f, false, -1, -1, 0.8f, false},
        {1, 0.2f, 0.3f, true, -1, -1, 0.5f, true},   {0, 0.9f, 0.3f, true, -1, -1, 1.0f, false},
        {1, 0.9f, 0.3f, true, 0.0f, 1.0f, 1.0f, false}, {0, 0.1f, 0.3f, false, -1, -1, 0.0f, false},
        {1, 0.9f, 5.3f, true, -1, -1, 0.2f, false},  {0, 0.0f, 0.5f, true, 0.5f, 0.8f, 0.8f, false},
    };
    World::CurveEntity* open = Load(CurveBlob(0, kLine, 4, "1", 1, 0x301), 0x301);
    World::CurveEntity* closed = Load(CurveBlob(1, kLine, 4, "1", 1, 0x302), 0x302);
    ASSERT_NE(open, nullptr);
    ASSERT_NE(closed, nullptr);
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.closed << " " << k.start << " " << k.distance);
        float u = -5;
        EXPECT_EQ((k.closed ? closed : open)->AdvanceU(k.start, k.distance, k.forward, u, k.lower, k.upper), k.inside);
        EXPECT_NEAR(u, k.expected, 1e-5f);
    }
}

TEST_F(CurveEntityTest, ACurveWithoutSpeedDoesNotAdvance) {
    // With the higher coefficients all 0, the curve stays at (1, 2, 3) and its derivative is 0. No
    // step in u covers the distance, so the call returns false and leaves `u` as it was.
    World::CurveEntity* c = Load(CurveBlob(1, "2 4 6  0 0 0  0 0 0  0 0 0", 4));
    ASSERT_NE(c, nullptr);
    float u = 0.123f;
    EXPECT_FALSE(c->AdvanceU(0.5f, 0.25f, true, u, -1, -1));
    EXPECT_FLOAT_EQ(u, 0.123f);
}

TEST_F(CurveEntityTest, ParabolicStepsOnALineKeepTheBestSample) {
    // A curve that is one point: three samples at equal distances have no parabola.
    World::CurveEntity* c = Load(CurveBlob(0, "0 0 0  0 0 0  0 0 0  0 0 0", 4));
    ASSERT_NE(c, nullptr);
    World::CurveEntity::QuadMinCache cache[4];
    // Each sample is at distance 1 from the target, so a parabola through them is flat and has no
    // minimum to step to.
    const float s = c->QuadraticMinimzation(0.2f, 0.4f, 0.6f, Math::Vector3(0, 1, 0), 4, cache);
    EXPECT_FLOAT_EQ(s, 0.2f) << "the first of the equal samples";
    EXPECT_FLOAT_EQ(c->QuadraticMinimzation(0.2f, 0.4f, 0.6f, Math::Vector3(0, 1, 0), 0, cache), 0.4f) << "no iteration: s2";
}

} // namespace
