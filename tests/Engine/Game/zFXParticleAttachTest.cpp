// The attach trail of particle motion: the lagged and current displacements of the followed
// position, and where particles of each weight are drawn.
#include "Engine/Game/zFXParticleAttach.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Schema/ParticleMotionRecords.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace FX::Particles::MotionSystems;

// The weight curves are baked in the scene's memory: one level per test.
class zFXParticleAttachTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        xMemInitAllocList();
        level_ = xMemPushBase();
    }
    void TearDown() override {
        xMemPopBase(level_);
        EngineTest::TearDown();
    }
    int level_ = -1;
};

Zozu::AttachEffect MotionTestAttachRecord(float delay, float weight) {
    Zozu::AttachEffect r;
    std::memset(&r, 0, sizeof r);
    r.Delay = delay;
    r.MaxDistance = 10.0f;
    r.CurveMin = weight;
    r.CurveMax = weight;
    return r;
}

TEST_F(zFXParticleAttachTest, AnAttachTrailWithDelayHalfASecondLagsThirtyUpdates) {
    static Attach attach;
    attach.Restart();
    attach.Create(MotionTestAttachRecord(0.5f, 1.0f), 0, nullptr);
    for (int step = 0; step <= 100; ++step) attach.Step(xVec3{static_cast<float>(step), 0.0f, 0.0f});
    EXPECT_EQ(attach.mTrailIdx, 30u);
    EXPECT_FLOAT_EQ(attach.mCurrentDiff.x, 100.0f);
    EXPECT_FLOAT_EQ(attach.mTrailDiff.x, 70.0f); // where the entity was 30 updates ago
}

TEST_F(zFXParticleAttachTest, AttachedParticlesFollowRigidlyAtWeightZeroAndLateAtWeightOne) {
    static Attach rigid, late;
    for (Attach* a : {&rigid, &late}) a->Restart();
    rigid.Create(MotionTestAttachRecord(0.5f, 0.0f), 0, nullptr);
    late.Create(MotionTestAttachRecord(0.5f, 1.0f), 0, nullptr);
    xVec3 rigidLoc{}, lateLoc{};
    uint32_t rigidFlags = 0, lateFlags = 0;
    for (int step = 0; step <= 100; ++step) {
        const xVec3 entity{static_cast<float>(step), 0.0f, 0.0f};
        rigid.Step(entity);
        late.Step(entity);
        if (step == 40) { // both born 2 units above the entity
            rigidLoc = lateLoc = xVec3Sum(entity, xVec3{0.0f, 2.0f, 0.0f});
            rigid.SetupParticle(rigidLoc, rigidFlags);
            late.SetupParticle(lateLoc, lateFlags);
        }
    }
    EXPECT_EQ(rigidFlags & 0x3FFu, 0u);
    EXPECT_EQ(lateFlags & 0x3FFu, 1023u);
    const xVec3 r = rigid.GetLocation(rigidLoc, rigidFlags);
    EXPECT_FLOAT_EQ(r.x, 100.0f); // keeps its offset to the entity
    EXPECT_FLOAT_EQ(r.y, 2.0f);
    const xVec3 l = late.GetLocation(lateLoc, lateFlags);
    EXPECT_FLOAT_EQ(l.x, 70.0f); // where the entity was 30 updates ago
    // A restarted trail with nothing queued draws particles where they are stored.
    late.Restart();
    const xVec3 stored = late.GetLocation(lateLoc, lateFlags);
    EXPECT_FLOAT_EQ(stored.x, lateLoc.x);
}

} // namespace
