// Gradient curves: a record of 48 bytes and 12 per interior key, made into keys sorted by time and a
// table of 512 values; the exact value eases each segment by its closing key, the table is read at
// trunc(511 t); a record that runs past its blob makes no curve.
#include "Engine/Game/zGradientCurve.h"
#include "Engine/Core/x/xString.h"
#include "tests/Source/Engine/World/RenderResourceTestSupport.h"

#include <gtest/gtest.h>

namespace {

using GradientCurve::zGradientCurve;

constexpr uint64_t kGradientId = 0x600;

struct Key {
    float time, val;
    uint8_t type;
};

// The record as the disc holds it: base, start and end values, the last segment's easing, the key
// count and offset (48, right behind the record), no links; then the keys; the whole `trimmed`
// bytes short.
std::vector<unsigned char> GradientBytes(uint64_t id, float start, float end, uint8_t endType, std::vector<Key> keys, size_t trimmed = 0) {
    RecordBytes r;
    r.U64(id).U32(xStrHash("GradientCurve")).U16(0).U16(1).F(start).F(end).U8(endType).Zero(3);
    r.U32(static_cast<uint32_t>(keys.size())).U32(keys.empty() ? 0 : 48).U32(0).U32(0).Zero(4);
    for (const Key& k : keys) r.F(k.time).F(k.val).U8(k.type).Zero(3);
    r.b.resize(r.b.size() - trimmed);
    return r.b;
}

class zGradientCurveTest : public RenderResourceTest {
protected:
    void SetUp() override {
        RenderResourceTest::SetUp();
        savedCreates.Restore(); // the game's create callbacks as well as the engine's
    }
    const zGradientCurve* Make(float start, float end, uint8_t endType, std::vector<Key> keys = {}) {
        const uint64_t id = kGradientId + made_++;
        Put(id, "GradientCurve", GradientBytes(id, start, end, endType, std::move(keys)));
        Activate(id);
        return zGradientCurve::Find(id);
    }
    uint64_t made_ = 0;
};

TEST_F(zGradientCurveTest, EachEasingShapesItsSegmentByTheKeyThatEndsIt) {
    struct Case {
        const char* what;
        uint8_t type;
        float t, expected;
    };
    const Case cases[] = {
        {"smooth at the middle", GradientCurve::SMOOTH, 0.5f, 5.0f},
        {"smooth at a quarter", GradientCurve::SMOOTH, 0.25f, 4.375f},
        {"smooth at three quarters", GradientCurve::SMOOTH, 0.75f, 5.625f},
        {"exponential at the middle", GradientCurve::EXPONENTIAL, 0.5f, 2.5f},
        {"linear at a quarter", GradientCurve::LINEAR, 0.25f, 2.5f},
        {"an unknown easing holds the first value", 7, 0.75f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const zGradientCurve* curve = Make(0.0f, 10.0f, c.type);
        ASSERT_NE(curve, nullptr);
        EXPECT_EQ(curve->numPoints, 2u);
        EXPECT_FLOAT_EQ(curve->EvaluateFull(c.t), c.expected);
    }
}

TEST_F(zGradientCurveTest, InteriorKeysAreSortedByTimeBetweenTheFixedEnds) {
    // Stored out of order: 0.75 → 3 (linear), 0.25 → 8 (linear).
    const zGradientCurve* curve = Make(0.0f, 1.0f, GradientCurve::LINEAR, {{0.75f, 3.0f, 0}, {0.25f, 8.0f, 0}});
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(curve->numPoints, 4u);
    EXPECT_EQ(curve->points[0].time, 0.0f);
    EXPECT_EQ(curve->points[1].time, 0.25f);
    EXPECT_EQ(curve->points[2].time, 0.75f);
    EXPECT_EQ(curve->points[3].time, 1.0f);
    EXPECT_FLOAT_EQ(curve->EvaluateFull(0.25f), 8.0f);
    EXPECT_FLOAT_EQ(curve->EvaluateFull(0.5f), 5.5f);
    EXPECT_FLOAT_EQ(curve->EvaluateFull(0.875f), 2.0f);
    // Outside [0, 1] the exact value is that of the nearer end.
    EXPECT_FLOAT_EQ(curve->EvaluateFull(-0.5f), 0.0f);
    EXPECT_FLOAT_EQ(curve->EvaluateFull(7.0f), 1.0f);
}

TEST_F(zGradientCurveTest, TheTableIsSampledAtSteps1Over512AndReadAtTrunc511T) {
    const zGradientCurve* curve = Make(0.0f, 512.0f, GradientCurve::LINEAR);
    ASSERT_NE(curve, nullptr);
    EXPECT_FLOAT_EQ(curve->Evaluate(1.0f), 511.0f) << "entry 511, the value at 511/512, not the end value";
    EXPECT_FLOAT_EQ(curve->Evaluate(0.999f), 510.0f) << "trunc(510.489)";
    EXPECT_FLOAT_EQ(curve->Evaluate(0.0f), 0.0f);
    // Out of its range the index stays inside the table.
    EXPECT_FLOAT_EQ(curve->Evaluate(-3.0f), 0.0f);
    EXPECT_FLOAT_EQ(curve->Evaluate(9.0f), 511.0f);
}

TEST_F(zGradientCurveTest, KeysOfEqualTimesStepToTheLaterValue) {
    const zGradientCurve* curve = Make(0.0f, 1.0f, GradientCurve::LINEAR, {{0.5f, 2.0f, 0}, {0.5f, 6.0f, 0}});
    ASSERT_NE(curve, nullptr);
    EXPECT_FLOAT_EQ(curve->EvaluateFull(0.5f), 6.0f);
    EXPECT_FLOAT_EQ(curve->EvaluateFull(0.25f), 1.0f) << "the segment up to the first key at 0.5";
    EXPECT_FLOAT_EQ(curve->EvaluateFull(0.75f), 3.5f) << "the segment from the later key at 0.5";
}

TEST_F(zGradientCurveTest, ARecordWhoseKeysRunPastItsBlobMakesNoCurve) {
    Put(kGradientId, "GradientCurve", GradientBytes(kGradientId, 0.0f, 1.0f, 0, {{0.5f, 2.0f, 0}}, 4));
    Activate(kGradientId);
    EXPECT_EQ(zGradientCurve::Find(kGradientId), nullptr);
    EXPECT_NE(Captured().find("run past its blob"), std::string::npos) << Captured();
    EXPECT_EQ(zGradientCurve::Find(0), nullptr);
    EXPECT_EQ(zGradientCurve::Find(0x9999), nullptr);
}

} // namespace
