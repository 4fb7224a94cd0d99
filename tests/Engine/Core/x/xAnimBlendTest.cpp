/*
 * Checks how the animation blend derives each bone's weight, from per-bone pairs or from one
 * shared time, and what it does when a pose is absent. Most tests read the weight straight from a
 * blended translation through TranslationWeights.
 */
#include "Engine/Core/x/xAnimBlend.h"

#include <gtest/gtest.h>

namespace {

// Blends translations (0, 0, 0) towards (1, 0, 0) for `count` bones; the weights per bone.
std::vector<float> TranslationWeights(float blendTime, float recip, const uint16_t* pairs, const float* boneWeights, int count) {
    // With x going from 0 to 1, the blended x of a bone equals its weight.
    std::vector<xVec3> a(static_cast<size_t>(count), xVec3{0, 0, 0}), b(static_cast<size_t>(count), xVec3{1, 0, 0}), out(static_cast<size_t>(count));
    std::vector<xQuat> qa(static_cast<size_t>(count), g_IQ), qb(static_cast<size_t>(count), g_IQ), qo(static_cast<size_t>(count));
    xAnimBlend(blendTime, recip, pairs, boneWeights, count, a.data(), nullptr, qa.data(), b.data(), nullptr, qb.data(), out.data(), nullptr,
               qo.data());
    std::vector<float> w;
    for (const xVec3& v : out) w.push_back(v.x);
    return w;
}

TEST(xAnimBlendTest, PerBonePairsStartAtTheirOffsetAndRunAtTheirRate) {
    // Each pair is an offset and a rate in units of 1/1024, and 0xFFFF ends the list. At time 0.75
    // the second bone gets (0.75 - 0.5) * 2 = 0.5.
    const uint16_t pairs[] = {0, 1024, 512, 2048, 0xFFFF};
    const std::vector<float> w = TranslationWeights(0.75f, 0.0f, pairs, nullptr, 2);
    EXPECT_FLOAT_EQ(w[0], 0.75f);
    EXPECT_FLOAT_EQ(w[1], 0.5f);
}

TEST(xAnimBlendTest, APairOfRateZeroStepsAtItsOffset) {
    // The offset is 512 / 1024 = 0.5, and a time exactly on it already counts as arrived.
    const uint16_t pairs[] = {512, 0, 0xFFFF};
    EXPECT_FLOAT_EQ(TranslationWeights(0.25f, 0.0f, pairs, nullptr, 1)[0], 0.0f);
    EXPECT_FLOAT_EQ(TranslationWeights(0.5f, 0.0f, pairs, nullptr, 1)[0], 1.0f);
}

TEST(xAnimBlendTest, BonesPastTheEndOfThePairsHaveArrived) {
    const uint16_t pairs[] = {0, 1024, 0xFFFF};
    const std::vector<float> w = TranslationWeights(0.25f, 0.0f, pairs, nullptr, 3);
    EXPECT_FLOAT_EQ(w[0], 0.25f);
    EXPECT_FLOAT_EQ(w[1], 1.0f);
    EXPECT_FLOAT_EQ(w[2], 1.0f);
}

TEST(xAnimBlendTest, OneWeightServesEveryBoneLimitedToTheUnitRangeAndScaledPerBone) {
    // The weight is time times recip, held to 0..1. A negative time inverts it: -0.25 gives 1 -
    // 0.25 = 0.75.
    const struct {
        float blendTime, recip, want;
    } cases[] = {{0.5f, 1.0f, 0.5f}, {3.0f, 1.0f, 1.0f}, {-0.25f, 1.0f, 0.75f}, {0.25f, 2.0f, 0.5f}};
    for (const auto& c : cases) {
        const std::vector<float> w = TranslationWeights(c.blendTime, c.recip, nullptr, nullptr, 2);
        EXPECT_FLOAT_EQ(w[0], c.want) << c.blendTime;
        EXPECT_FLOAT_EQ(w[1], c.want) << c.blendTime;
    }
    const float boneWeights[] = {1.0f, 0.5f};
    EXPECT_FLOAT_EQ(TranslationWeights(0.5f, 1.0f, nullptr, boneWeights, 2)[1], 0.25f);
}

TEST(xAnimBlendTest, AnAbsentPoseIsTheIdentityAndInvertsTheWeight) {
    xVec3 t{2, 4, 6}, s{3, 3, 3};
    xQuat q = g_IQ;
    // The output arrays are the inputs, so this also covers blending in place. Scale goes from 3
    // towards 1: 3 - 0.75 * 2 = 1.5.
    xAnimBlend(0.25f, 1.0f, nullptr, nullptr, 1, &t, &s, &q, nullptr, nullptr, nullptr, &t, &s, &q);
    EXPECT_FLOAT_EQ(t.x, 0.5f); // 0.75 of the way to no translation
    EXPECT_FLOAT_EQ(s.y, 1.5f); // 0.75 of the way to unit scale
    xVec3 t2{2, 0, 0};
    // The two inversions cancel and leave weight 0.25: 2 * (1 - 0.25) = 1.5.
    xAnimBlend(-0.25f, 1.0f, nullptr, nullptr, 1, &t2, nullptr, &q, nullptr, nullptr, nullptr, &t2, nullptr, &q);
    EXPECT_FLOAT_EQ(t2.x, 1.5f) << "absent and negative: not inverted";
}

} // namespace
