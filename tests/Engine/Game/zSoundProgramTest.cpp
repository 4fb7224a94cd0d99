// Sounds driven by values: the physics sound pool of 64 and its retiring, the queue of programmatic
// sounds, and the engine sound's RPM and load.
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zSoundDromoEngine.h"
#include "Engine/Game/zSoundProgMgr.h"
#include "Engine/Game/zSoundSourcesPhysics.h"
#include "Platform/Sound/Event.h"
#include "SoundTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The physics pool is static and shared by all cases, so it is emptied both before and after each
// one; a source left behind would take one of the 64 slots. NoSoundFX is cleared because the RPM
// parameter ignores its input while it is set.
class zSoundProgramTest : public testing::Test {
protected:
    void SetUp() override {
        globals.NoSoundFX = false;
        zSoundSourcesPhysics::ResetPool();
    }
    void TearDown() override { zSoundSourcesPhysics::ResetPool(); }
};

TEST_F(zSoundProgramTest, AFullPoolTakesBackARetiredSourceOnce) {
    std::vector<zSoundSourcesPhysics*> taken;
    for (int i = 0; i < 64; ++i) taken.push_back(zSoundSourcesPhysics::GetInstance());
    for (zSoundSourcesPhysics* s : taken) ASSERT_NE(s, nullptr);
    EXPECT_EQ(zSoundSourcesPhysics::GetInstance(), nullptr);
    // A full pool takes back a scheduled source within GetInstance itself, without waiting for
    // RetireScheduled. Reuse also clears the mark, so the next request gets null again instead of
    // the same slot twice.
    taken[17]->ScheduleForDelete();
    EXPECT_EQ(zSoundSourcesPhysics::GetInstance(), taken[17]) << "the retired slot is the one taken";
    EXPECT_EQ(zSoundSourcesPhysics::GetInstance(), nullptr);
}

TEST_F(zSoundProgramTest, TheModulesRetiringFreesScheduledSourcesAndTheSetUpEmptiesThePool) {
    zSoundSourcesPhysics* a = zSoundSourcesPhysics::GetInstance();
    zSoundSourcesPhysics* b = zSoundSourcesPhysics::GetInstance();
    zSoundSourcesPhysics* c = zSoundSourcesPhysics::GetInstance();
    a->ScheduleForDelete();
    c->ScheduleForDelete();
    EXPECT_EQ(zSoundSourcesPhysics::InUseCount(), 3) << "a scheduled source is kept until the module's update";
    // Retiring frees a and c and leaves b, so the count goes from 3 to 1. DeInitInstances below
    // frees b as well, though it was never scheduled.
    zSoundSourcesPhysics::RetireScheduled();
    EXPECT_EQ(zSoundSourcesPhysics::InUseCount(), 1);
    EXPECT_FALSE(b->m_bScheduledForDelete);
    zSoundSourcesPhysics::DeInitInstances();
    EXPECT_EQ(zSoundSourcesPhysics::InUseCount(), 0);
}

// A programmatic sound that only counts its refreshes and exits.
class CountingSound : public zSoundProgAsset {
public:
    CountingSound() : zSoundProgAsset("P", "G", "E") {}
    void updateSound() override { ++updates; }
    void sceneExit() override { ++exits; }
    int updates = 0;
    int exits = 0;
};

TEST_F(zSoundProgramTest, TheQueueKeepsTheEightNewestAndReleasesThemAll) {
    zSoundProgMgr queue;
    CountingSound sounds[9];
    // Nine sounds go into a queue of eight, so the ninth add pushes out sounds[0].
    for (CountingSound& s : sounds) queue.add(&s);
    EXPECT_EQ(queue.count(), 8);
    queue.updateSound();
    EXPECT_EQ(sounds[0].updates, 0) << "the oldest is dropped from the refresh";
    for (int i = 1; i < 9; ++i) EXPECT_EQ(sounds[i].updates, 1) << i;
    queue.releaseAll();
    EXPECT_EQ(queue.count(), 0);
    // A sound pushed out of the queue gets no sceneExit from it, neither when it is dropped nor
    // when the rest are released.
    EXPECT_EQ(sounds[0].exits, 0);
    EXPECT_EQ(sounds[8].exits, 1);
}

TEST_F(zSoundProgramTest, RpmClampsItsInputAndStepsByItsAcceleration) {
    zSoundDromoEngine::DynamicParamRPM rpm;
    // The input 1.5 is clamped to 1, and each call then moves the value up by at most m_accel:
    // 0.1, 0.2, 0.3.
    rpm.m_min = 0.0f, rpm.m_max = 1.0f, rpm.m_accel = 0.1f, rpm.m_deAccel = 0.25f;
    for (float expected : {0.1f, 0.2f, 0.3f}) {
        rpm.updateValue(1.5f);
        EXPECT_NEAR(rpm.m_value, expected, 1e-6f);
    }
    // The input is clamped to 0 and the fall uses m_deAccel: 0.3 - 0.25 = 0.05. The next step
    // would reach -0.2 and is held at the minimum.
    rpm.updateValue(-2.0f);
    EXPECT_NEAR(rpm.m_value, 0.05f, 1e-6f);
    rpm.updateValue(0.0f);
    EXPECT_EQ(rpm.m_value, 0.0f) << "the fall stops exactly at the minimum";
    // The load has no steps: it takes its input at once, clamped to 0.2 to 0.8, so 0.9 gives 0.8
    // and 0.5 stays as it is.
    zSoundDromoEngine::DynamicParamLoad load;
    load.m_min = 0.2f, load.m_max = 0.8f;
    load.updateValue(0.9f);
    EXPECT_FLOAT_EQ(load.m_value, 0.8f);
    load.updateValue(0.5f);
    EXPECT_FLOAT_EQ(load.m_value, 0.5f);
}

TEST_F(zSoundProgramTest, TheEngineRunsWhileItsRpmIsOffTheMinimum) {
    zSoundDromoEngine engine("P", "G", "E");
    engine.sceneReset();
    // With steps of 0.5 the value goes 0.5, 1.0, 0.5, 0 over the four updateValue calls below. The
    // running flag changes only in updateSound, which is why that is called before each check.
    engine.m_dynamicParamRpm.m_accel = engine.m_dynamicParamRpm.m_deAccel = 0.5f;
    engine.updateSound();
    EXPECT_FALSE(engine.m_bIsSoundRunning);
    engine.m_dynamicParamRpm.updateValue(1.0f);
    engine.updateSound();
    EXPECT_TRUE(engine.m_bIsSoundRunning);
    engine.m_dynamicParamRpm.updateValue(1.0f);
    engine.m_dynamicParamRpm.updateValue(0.0f);
    engine.updateSound();
    EXPECT_TRUE(engine.m_bIsSoundRunning) << "0.5 is not the minimum";
    engine.m_dynamicParamRpm.updateValue(0.0f);
    engine.updateSound();
    EXPECT_FALSE(engine.m_bIsSoundRunning);
}

TEST_F(zSoundProgramTest, WithoutSoundEffectsTheEngineIgnoresItsInput) {
    globals.NoSoundFX = true;
    zSoundDromoEngine::DynamicParamRPM rpm;
    // A step this large would show in the value after a single call if the input got through.
    rpm.m_accel = 1.0f;
    rpm.updateValue(1.0f);
    EXPECT_EQ(rpm.m_value, 0.0f);
    globals.NoSoundFX = false;
}

// The engine's event over the audio kit: its "rpm" and "load" parameters are bound by name, their
// ranges read, and the module's every frame hands them the values fed in.
constexpr const char* kVehicles = R"(project VEHs
category SFX
group Engine
event Engine/run category=SFX loop 3d
parameter rpm 800 7000
parameter load 0 1
)";

class zSoundEngineKitTest : public SoundTest {
protected:
    // Returns -1 when the event is null or has no such parameter. That lies outside both ranges,
    // 800 to 7000 and 0 to 1, so a failed lookup cannot pass for a reading.
    static float Read(FMOD::Event* event, const char* name) {
        FMOD::EventParameter* parameter = nullptr;
        float value = -1.0f;
        if (event && event->getParameter(name, &parameter) == FMOD_OK) parameter->getValue(&value);
        return value;
    }
    // The state is a set of bits, so the playing bit is masked out and not compared with the whole
    // value.
    static bool Playing(FMOD::Event* event) {
        FMOD_EVENT_STATE state = 0;
        return event && event->getState(&state) == FMOD_OK && (state & FMOD_EVENT_STATE_PLAYING);
    }
};

TEST_F(zSoundEngineKitTest, TheModulesFrameSetsTheRpmAndLoadFedIn) {
    WriteProject(kVehicles);
    zSoundModule* sound = StartSound({"VEHs.fdp"});
    zSoundDromoEngine engine("VEHs", "Engine", "run");
    // Entering the scene finds the event by its three names and binds both parameters, taking
    // their ranges from the project. The engine is then driven by the module's update and ended by
    // its releaseAll.
    engine.sceneEnter();
    FMOD::Event* event = engine.m_pProgAssetEvent;
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(engine.m_dynamicParamRpm.m_min, 800.0f);
    EXPECT_EQ(engine.m_dynamicParamRpm.m_max, 7000.0f);
    EXPECT_EQ(Read(event, "rpm"), 800.0f) << "set to the bottom of its range";
    EXPECT_EQ(Read(event, "load"), 0.0f);
    engine.m_dynamicParamRpm.m_accel = 1000.0f;
    engine.m_pos = {3.0f, 4.0f, 5.0f};
    // These two calls change only the engine's own values; the event gets them in the module's
    // Update. The RPM takes one step from its minimum, 800 + 1000 = 1800, and a second one further
    // down gives 2800.
    engine.m_dynamicParamRpm.updateValue(1.0f);
    engine.m_dynamicParamLoad.updateValue(0.25f);
    sound->Update(2);
    EXPECT_EQ(Read(event, "rpm"), 1800.0f) << "one step of 1000 above the minimum";
    EXPECT_EQ(Read(event, "load"), 0.25f);
    EXPECT_TRUE(Playing(event));
    FMOD_VECTOR at{};
    ASSERT_EQ(event->get3DAttributes(&at, nullptr), FMOD_OK);
    EXPECT_EQ(at.x, 3.0f);
    EXPECT_EQ(at.z, 5.0f);
    engine.m_dynamicParamRpm.updateValue(1.0f);
    sound->Update(2);
    EXPECT_EQ(Read(event, "rpm"), 2800.0f);
    // Releasing clears the engine's pointers to the event and its parameter, so the local copy of
    // the event is what the kit is asked about afterwards.
    sound->soundProgAssetManager.releaseAll();
    EXPECT_EQ(engine.m_pProgAssetEvent, nullptr);
    EXPECT_EQ(engine.m_dynamicParamRpm.m_pParam, nullptr);
    EXPECT_FALSE(Playing(event));
}

} // namespace
