// Object systems: emission by rate and burst, ageing to 1, motion along the speed range, distance
// culling, the pause freeze, the live-count trace and the object-system widget's steps.
#include "Engine/Game/zFXObjectSystem.h"

#include "Engine/Game/zFXObjectSystemInstance.h"
#include "Engine/Game/zFXObjects.h"
#include "Engine/Game/zFXWidgetKinds.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Schema/SceneEffects.h"
#include "Platform/Host/Harness.h"
#include "tests/Engine/Core/x/RandFeed.h"
#include "tests/Engine/Game/zFXSpawnTestSupport.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <new>
#include <string>

// Named, not anonymous: the unity build would merge anonymous namespaces and their using-declarations.
namespace fx_object_system_test {

using FX::Objects::SystemInstance;
using FX::Objects::zFXObjectSystem;
namespace ObjLocal = FX::Objects::Local;

constexpr uint32_t kObjSysHalfDraw = 0x80000000u; // a bipolar draw of 0
// Only the address is used, to mark a cinematic as running. There is no zCinematic behind it, so
// nothing may read through the pointer.
int gObjSysCinematicStandIn = 0;
int gObjSysFlyStandIn = 0;

xMat4x3 ObjSysIdentity() {
    xMat4x3 m{};
    m.right = {1.0f, 0.0f, 0.0f};
    m.up = {0.0f, 1.0f, 0.0f};
    m.at = {0.0f, 0.0f, 1.0f};
    return m;
}

// The fixture owns one record, one system and one instance. Tests edit the record, call Start,
// then step either the whole module with FX::Objects::Update or a single instance or system.
class zFXObjectSystemTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        pools_.Open();
        ASSERT_TRUE(FX::Objects::SceneEnter());
        savedMode_ = gGameMode;
        gGameMode = eGameMode_Game;
        // The viewport is global and is about to point at this fixture's camera, so it is copied
        // whole and put back in TearDown before the camera goes away.
        savedView_ = zViewportNS::viewports[0];
        zViewportNS::viewports[0].zcam = &camera_;
        zViewportNS::viewports[0].isActive = true;
        camera_.camGroup.mat.pos = {0.0f, 0.0f, 0.0f};
        std::memset(&record_, 0, sizeof record_);
        record_.base.id = 0x0000000200000E91;
        record_.velDir[2] = 1.0f;
        record_.LifetimeBase = 10.0f;
        // A negative distance selects the very wide limit, so the camera at the origin culls
        // nothing unless a test changes it.
        record_.cullDistance = -1.0f;
        record_.Width.Min = record_.Width.Max = 1.0f;
        record_.Height.Min = record_.Height.Max = 1.0f;
        record_.Depth.Min = record_.Depth.Max = 1.0f;
        // Tests change record_ after this call and expect the change to count, so the system has
        // to go on reading the record it was given and not a copy.
        system_.Init(&record_);
        // Has to follow Init, so that the model stays cleared whatever Init made of the record.
        system_.mModelAsset = nullptr; // objects without models: the tests watch their records
        system_.ResolveCurves();
    }
    void TearDown() override {
        Host::GetHarness().SetTraces(0);
        globals.runningCinematic = nullptr;
        globals.runningCameraFly = nullptr;
        zViewportNS::viewports[0] = savedView_;
        gGameMode = savedMode_;
        // The volume record is given back while the object module is still set up; the scene exit
        // and the closing of the pools come after it.
        system_.mLocator.release();
        FX::Objects::SceneExit();
        pools_.Close();
        EngineTest::TearDown();
    }
    /// An instance of the system at the origin, registered and started as a spawn point starts it.
    void Start(SystemInstance& inst, float accumulator = 1.0f) {
        // Starting from a fresh value lets a test use the same instance for several cases.
        inst = SystemInstance{};
        inst.mSystem = &system_;
        // The cull distance is taken from the record at this moment, so a test must set it before
        // calling Start.
        inst.mUseCulling = {record_.cullDistance.Get(), 0};
        inst.mBaseTransform.transform = ObjSysIdentity();
        inst.mIsRegistered = true;
        ASSERT_NE(FX::Objects::RegisterInstance(inst), 0u);
        inst.mIsRunning = inst.mIsEmitting = true;
        // The default of 1 is one whole emission already saved up, so the first update emits
        // without waiting for the rate.
        inst.mEmitAccumulator = accumulator;
        FX::Objects::GeneratorOf(inst.mPoolIdx)->mObjectsAlive = 0;
    }
    static int Alive() { return FX::Objects::LiveObjects(); }
    // Live objects are packed at positions 0 to Alive() - 1, so a position may name another object
    // after one has been removed.
    static ObjLocal::object_instance& Object(int pos) { return *ObjLocal::sObjectPool[pos]; }

    FXSpawnTestPools pools_;
    Zozu::FXObjectSystem record_;
    zFXObjectSystem system_;
    SystemInstance inst_{};
    zCam camera_;
    zViewport savedView_;
    eGameMode savedMode_ = eGameMode_Boot;
};

TEST_F(zFXObjectSystemTest, AContinuousSystemEmitsAtMostOneObjectPerFrame) {
    // 600 per second is 10 per frame at 1/60 s, well above the one object that a frame may add.
    record_.EmitRate = 600.0f;
    Start(inst_);
    for (int frame = 1; frame <= 5; ++frame) {
        FX::Objects::Update(1.0f / 60.0f);
        EXPECT_EQ(Alive(), frame);
    }
    EXPECT_EQ(FX::Objects::GeneratorOf(inst_.mPoolIdx)->mObjectsAlive, 5);
    EXPECT_LT(inst_.mEmitAccumulator, 1.0f) << "the whole part is dropped";
}

TEST_F(zFXObjectSystemTest, ALifeOfTwoSecondsAgesByAHalfAndEndsWhenTheAgeReachesOne) {
    record_.Burst = 1;
    record_.EmitRate = 1.0f;
    record_.LifetimeBase = 2.0f;
    // A life of 2 s gives an age rate of 1/2, so each 0.25 s step adds 0.125: the age is 0.875
    // after seven steps and 1 after eight. These values are exact in binary, which is why plain
    // equality works.
    Start(inst_);
    FX::Objects::Update(0.25f);
    ASSERT_EQ(Alive(), 1);
    EXPECT_EQ(Object(0).ageRate, 0.5f);
    EXPECT_EQ(Object(0).age, 0.125f) << "aged in the frame it was born";
    EXPECT_FALSE(inst_.mIsEmitting) << "a burst emits once";
    for (int frame = 2; frame <= 7; ++frame) FX::Objects::Update(0.25f);
    EXPECT_EQ(Alive(), 1) << "1.75 s";
    EXPECT_TRUE(inst_.mIsRunning);
    FX::Objects::Update(0.25f);
    EXPECT_EQ(Alive(), 0) << "2 s: age 1";
    EXPECT_EQ(FX::Objects::GeneratorOf(inst_.mPoolIdx)->mObjectsAlive, 0);
    // The last object is gone after the eighth step; the instance is given one more update before
    // it has to report that it has stopped.
    FX::Objects::Update(0.25f);
    EXPECT_FALSE(inst_.mIsRunning) << "nothing emits and nothing lives";
}

TEST_F(zFXObjectSystemTest, ALifeVarianceReachingTheBaseFloorsTheLifeAtOneMillisecond) {
    record_.Burst = 1;
    record_.EmitRate = 1.0f;
    record_.LifetimeBase = 1.0f;
    // A draw of -1 takes the whole variance off the base, 1 - 1 = 0, which would make the age rate
    // a division by zero. The floor of 0.001 s gives 1000 instead.
    record_.LifetimeVariance = 1.0f;
    // Speed (2), size (1), width, height, depth (3), yaw, pitch, roll (3), alpha (1), colour (1): the
    // lifetime's draw is the twelfth, here -1.
    Feed({kObjSysHalfDraw, kObjSysHalfDraw, kObjSysHalfDraw, kObjSysHalfDraw, kObjSysHalfDraw, kObjSysHalfDraw, kObjSysHalfDraw, kObjSysHalfDraw,
          kObjSysHalfDraw, kObjSysHalfDraw, kObjSysHalfDraw, 0u});
    Start(inst_);
    // The system is stepped directly and with no time, so the object keeps the rate it was born
    // with and does not age out at once.
    system_.Update(&inst_, 0.0f);
    ASSERT_EQ(Alive(), 1);
    EXPECT_FLOAT_EQ(Object(0).ageRate, 1000.0f);
}

TEST_F(zFXObjectSystemTest, ABurstWaitsForAWholeAccumulationThenEmitsItsCountAtOnce) {
    record_.Burst = 1;
    record_.EmitRate = 4.0f;
    // From 0 a rate of 4 adds 0.5 per step of 0.125 s, so the burst is due on the second step. The
    // same rate is also the number of objects it emits.
    Start(inst_, 0.0f);
    FX::Objects::Update(0.125f);
    EXPECT_EQ(Alive(), 0) << "0.5 accumulated";
    FX::Objects::Update(0.125f);
    EXPECT_EQ(Alive(), 4);
    FX::Objects::Update(0.125f);
    EXPECT_EQ(Alive(), 4) << "and then stops";
}

TEST_F(zFXObjectSystemTest, WithoutCurvesTheSpeedGrowsLinearlyFromMinToMax) {
    record_.Burst = 1;
    record_.EmitRate = 1.0f;
    record_.LifetimeBase = 1.0f;
    record_.Speed.Min = 0.0f;
    record_.Speed.Max = 4.0f;
    // The age advances before the object moves. In the other order the first step would use the
    // speed at age 0, which is 0, and the object would stay at the origin.
    Start(inst_);
    FX::Objects::Update(0.25f);
    ASSERT_EQ(Alive(), 1);
    EXPECT_FLOAT_EQ(Object(0).loc.z, 0.25f) << "age 0.25: speed 1 for 0.25 s";
    FX::Objects::Update(0.25f);
    EXPECT_FLOAT_EQ(Object(0).loc.z, 0.75f) << "age 0.5: speed 2";
    EXPECT_EQ(Object(0).loc.x, 0.0f);
}

TEST_F(zFXObjectSystemTest, DistanceCullingByCameraDistance) {
    struct Case {
        const char* what;
        float cullDistance;
        float cameraZ;
        bool fly, cinematic;
        bool emits;
    };
    // At these distances neighbouring floats are 1 or 2 units apart, so the cameras stand 10 units
    // to either side of a limit. A running fly doubles the limit for a negative distance, and a
    // cinematic lifts the culling at distance 0.
    const Case cases[] = {
        {"distance 0 culls with the camera on the spot", 0.0f, 0.0f, false, false, false},
        {"distance 0 while a cinematic runs", 0.0f, 0.0f, false, true, true},
        {"negative: within 10,000,000", -1.0f, 9999990.0f, false, false, true},
        {"negative: beyond 10,000,000", -1.0f, 10000010.0f, false, false, false},
        {"negative in a fly: within 20,000,000", -1.0f, 19999990.0f, true, false, true},
        {"negative in a fly: beyond 20,000,000", -1.0f, 20000010.0f, true, false, false},
        {"30 with the camera at 29", 30.0f, 29.0f, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        record_.EmitRate = 60.0f;
        record_.cullDistance = c.cullDistance;
        camera_.camGroup.mat.pos = {0.0f, 0.0f, c.cameraZ};
        globals.runningCameraFly = c.fly ? reinterpret_cast<zCameraFly*>(&gObjSysFlyStandIn) : nullptr;
        globals.runningCinematic = c.cinematic ? reinterpret_cast<zCinematic*>(&gObjSysCinematicStandIn) : nullptr;
        Start(inst_);
        // The instance is updated directly, so the outcome depends only on its own culling
        // decision and emission.
        inst_.Update(1.0f / 60.0f);
        EXPECT_EQ(Alive() == 1, c.emits);
        // Emitting drops the whole part and leaves 0; a culled instance keeps the 1 that Start
        // gave it.
        EXPECT_EQ(inst_.mEmitAccumulator, c.emits ? 0.0f : 1.0f) << "a culled continuous system does not accumulate";
        // The cases share one instance and one pool: objects left alive would spoil the next
        // count, and the registration has to be returned before Start takes another.
        inst_.KillAll();
        FX::Objects::UnregisterInstance(inst_);
    }
}

TEST_F(zFXObjectSystemTest, ACulledBurstIsDroppedAndAParentCulledInstanceIsCulled) {
    record_.Burst = 1;
    record_.EmitRate = 3.0f;
    Start(inst_);
    inst_.SetParentCulled(true);
    FX::Objects::Update(0.125f);
    EXPECT_EQ(Alive(), 0);
    // The burst is not kept for later: the one culled update ends both emitting and running, so
    // coming back into view would not release the three objects.
    EXPECT_FALSE(inst_.mIsEmitting);
    EXPECT_FALSE(inst_.mIsRunning);
}

TEST_F(zFXObjectSystemTest, APausedGameWithoutACinematicFreezesEveryObject) {
    record_.Burst = 1;
    record_.EmitRate = 1.0f;
    record_.Speed.Min = record_.Speed.Max = 1.0f;
    Start(inst_);
    FX::Objects::Update(0.25f);
    ASSERT_EQ(Alive(), 1);
    // Both age and position are compared, since a freeze of only one of them would still show as
    // ageing or drifting.
    const float age = Object(0).age, z = Object(0).loc.z;
    gGameMode = eGameMode_Pause;
    FX::Objects::Update(0.25f);
    EXPECT_EQ(Object(0).age, age);
    EXPECT_EQ(Object(0).loc.z, z);
    // The game mode is still paused here; the running cinematic alone makes the difference.
    globals.runningCinematic = reinterpret_cast<zCinematic*>(&gObjSysCinematicStandIn);
    FX::Objects::Update(0.25f);
    EXPECT_GT(Object(0).age, age) << "a cinematic keeps them going";
}

TEST_F(zFXObjectSystemTest, KillAllTakesOnlyItsOwnObjects) {
    record_.EmitRate = 60.0f;
    SystemInstance other{};
    Start(inst_);
    Start(other);
    // Each instance emits one object per frame, so three frames give 3 + 3.
    for (int frame = 0; frame < 3; ++frame) FX::Objects::Update(1.0f / 60.0f);
    ASSERT_EQ(Alive(), 6);
    inst_.KillAll();
    EXPECT_EQ(Alive(), 3);
    // Removal has to close the gaps: the survivors fill positions 0 to 2 and all carry the other
    // instance's index.
    for (int pos = 0; pos < Alive(); ++pos) EXPECT_EQ(Object(pos).poolIdx, other.mPoolIdx);
    EXPECT_EQ(FX::Objects::GeneratorOf(inst_.mPoolIdx)->mObjectsAlive, 0);
    EXPECT_EQ(FX::Objects::GeneratorOf(other.mPoolIdx)->mObjectsAlive, 3);
}

TEST_F(zFXObjectSystemTest, AFullPoolSkipsFurtherEmissions) {
    record_.Burst = 1;
    // 300 is more than the pool's 256 places. The surplus 44 are dropped, and the instance's count
    // takes in only the objects that got a place.
    record_.EmitRate = 300.0f;
    Start(inst_);
    FX::Objects::Update(0.125f);
    EXPECT_EQ(Alive(), FX::Objects::kMaxObjects);
    EXPECT_EQ(FX::Objects::GeneratorOf(inst_.mPoolIdx)->mObjectsAlive, 256);
    EXPECT_FALSE(inst_.mIsEmitting) << "the burst still ends";
}

TEST_F(zFXObjectSystemTest, TheTraceShowsAnInstancesLiveCountWhenItChanges) {
    record_.Burst = 1;
    record_.EmitRate = 2.0f;
    // A life of 0.5 s is four steps of 0.125 s, so the two objects appear on the first step and
    // are gone on the fourth. The exact comparison also proves that the steps without a change
    // print nothing.
    record_.LifetimeBase = 0.5f;
    Start(inst_);
    Host::GetHarness().SetTraces(static_cast<uint64_t>(Host::Trace::Fx));
    testing::internal::CaptureStdout();
    for (int frame = 0; frame < 5; ++frame) FX::Objects::Update(0.125f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "fx objects 1 alive=2\nfx objects 1 alive=0\n");
}

TEST_F(zFXObjectSystemTest, TheColourFormPacksClampedChannelsRedFirst) {
    const xVec3 lo{0.0f, 0.0f, 0.0f}, hi{2.0f, 1.0f, 0.5f};
    // Halfway the channels are 1, 0.5 and 0.25. Times 255 and cut to whole numbers they are 255,
    // 127 and 63, or FF, 7F and 3F, followed by a low byte of 01.
    EXPECT_EQ(ObjLocal::EvaluateColor(nullptr, 0.5f, lo, hi), 0xFF7F3F01u);
    EXPECT_EQ(ObjLocal::EvaluateColor(nullptr, 1.0f, hi, xVec3{-1.0f, 0.0f, 0.0f}), 0x00000001u) << "below 0 packs as 0";
    EXPECT_EQ(ObjLocal::EvaluateColor(nullptr, 0.5f, lo, xVec3{std::nanf(""), 1.0f, 1.0f}), 0x007F7F01u) << "a channel that is no number packs as 0";
    // The scalar form is a plain blend when there is no curve: 2 + 0.25 * (6 - 2) = 3.
    EXPECT_EQ(ObjLocal::Evaluate(nullptr, 0.25f, 2.0f, 6.0f), 3.0f);
}

TEST_F(zFXObjectSystemTest, TheWidgetStartsABurstStraightIntoFinishingAndAForcedRateAgesAgelessObjects) {
    FX::zFXSpawn* spawn = pools_.Placed(FXSpawnTestRecord(0x0000000200000E90, 1));
    // Set to running first, so that the finishing state seen below can only come from the start
    // step.
    spawn->mFxState[0] = FX::eRunning;
    const FX::WidgetKindOps* ops = FX::WidgetKindOpsOf(FX::WidgetKind::Objects);
    ASSERT_NE(ops, nullptr);
    record_.Burst = 1;
    record_.EmitRate = 2.0f;
    record_.LifetimeBase = 0.0f; // ageless
    Start(inst_);
    // Start has already switched both flags on; they are cleared so that the widget's own start
    // has to do it.
    inst_.mIsEmitting = inst_.mIsRunning = false;
    xVec3 soundPos{};
    EXPECT_TRUE(ops->start(*spawn, 0, &inst_, &soundPos));
    EXPECT_EQ(spawn->mFxState[0], FX::eFinishing);
    EXPECT_TRUE(inst_.mIsEmitting);
    FX::Objects::Update(0.25f);
    ASSERT_EQ(Alive(), 2);
    EXPECT_EQ(Object(0).age, 0.0f) << "no forced rate yet";
    // An age rate of 2 over 0.25 s adds 0.5, even though a lifetime of 0 gives the objects no rate
    // of their own.
    ops->setForcedAgeRate(&inst_, 2.0f);
    FX::Objects::Update(0.25f);
    EXPECT_EQ(Object(0).age, 0.5f);
    EXPECT_FALSE(ops->isFinished(*spawn, 0, &inst_));
    // Ageless objects would never end by themselves and the widget would never count as finished,
    // so a stop without force still has to remove them.
    ops->stop(*spawn, 0, &inst_, false);
    EXPECT_EQ(Alive(), 0) << "stopping a system of ageless objects removes them";
    FX::Objects::Update(0.25f);
    EXPECT_TRUE(ops->isFinished(*spawn, 0, &inst_));
    // Cleanup gives the registration back and resets the pool index to 0, the value that
    // RegisterInstance does not return on success.
    ops->cleanup(*spawn, 0, &inst_);
    EXPECT_FALSE(inst_.mIsRegistered);
    EXPECT_EQ(inst_.mPoolIdx, 0u);
}

TEST_F(zFXObjectSystemTest, ASystemGoingAwayGivesItsVolumeRecordBackAndTheMovedRecordKeepsItsHolder) {
    // Raw storage lets the test end the system's life at a chosen line by calling the destructor
    // itself; nothing destroys the object a second time at the end of the scope.
    alignas(zFXObjectSystem) unsigned char storage[sizeof(zFXObjectSystem)];
    auto* gone = new (storage) zFXObjectSystem();
    gone->Init(&record_);
    // The order matters: the system that goes away takes record 0 and system_ takes record 1, so
    // the destructor leaves a gap that record 1 must fill, along with its owner link.
    ASSERT_TRUE(gone->mLocator.activate(record_));
    ASSERT_TRUE(system_.mLocator.activate(record_));
    ASSERT_EQ(ObjLocal::obj_activities_used, 2);
    gone->~zFXObjectSystem();
    EXPECT_EQ(ObjLocal::obj_activities_used, 1);
    ASSERT_EQ(system_.mLocator.activity, &ObjLocal::obj_activities[0]);
    EXPECT_EQ(ObjLocal::obj_activities[0].owner, &system_.mLocator);
}

} // namespace fx_object_system_test
