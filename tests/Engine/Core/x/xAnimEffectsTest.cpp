/*
 * Drives layers of animation players through states that carry sound and visual effects, and
 * checks what starts, what stops and what the two rings sfxPool and vfxPool hold afterwards. A
 * test builds states in table_, hangs effects on them, then either advances a pooled player with
 * SingleUpdate or calls RunFor, which runs a state's effects directly for a chosen owner. States
 * have to be added before Play() takes the player, because the player begins in the table's first
 * state. Results are read from the effect's bIsPlaying mark, from the FMOD event itself, from the
 * rings and from the captured trace lines, since these can differ from one another.
 */
#include "Engine/Core/x/xAnimEffects.h"

#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "tests/Engine/Game/zFXSpawnTestSupport.h"
#include "Source/Engine/World/xOGModel.h"
#include "Engine/Game/SoundTestSupport.h"
#include "TestSupport.h"

#include <deque>
#include <memory>

namespace {

// The animation sounds' project: a one-shot sound and a looping one, each with room for every pair.
const char kEffectsProject[] = R"(project FXs
group Anim
event Anim/once instances=64 ms=100
event Anim/hum loop instances=64 ms=100
)";

class xAnimEffectsTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        WriteProject(kEffectsProject);
        StartSound({"FXs.fdp"});
        xMemInitAllocList();
        xAnimTempTransitionInit(8);
        xAnimTempStateInit(8);
        // Room for two players: the tests use one, and the destruction test takes both to prove
        // that a released player came back.
        xAnimPoolInit(&pool_, 2, 1, 1, 0);
        InitAnimFXInstances();
        globals.NoSoundFX = false;
        table_.Name = "test";
        // Traces print this id as sixteen hex digits, so the expected lines in the trace test
        // contain 0x0000000200000A0A.
        owner_.id = 0x0000000200000A0A;
    }
    void TearDown() override {
        DeInitAnimFXInstances(true);
        Host::GetHarness().SetTraces(0);
        SoundTest::TearDown();
        // The temporary animation pools lie in memory the case gives back: none is left to lend.
        xAnimTempTransitionInit(0);
        xAnimTempStateInit(0);
    }

    // Adds a state backed by an animation file of which just the duration is filled in. That is
    // enough for time to advance and wrap; no pose is evaluated here. The table takes states in
    // call order, which decides where a new player begins.
    xAnimState* NewState(const char* name, uint32_t flags, float duration) {
        files_.push_back(std::make_unique<xAnimFile>());
        files_.back()->Duration = duration;
        xAnimState* s = xAnimTableNewState(&table_, name, flags, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr,
                                           nullptr, 0, 0);
        EXPECT_NE(s, nullptr);
        if (s) s->Data = files_.back().get();
        return s;
    }
    // A sound effect appended to the state's list: the project's one-shot or looping sound.
    xAnimSoundEffect* AddSound(xAnimState* state, float start, float end, bool loops = false, bool stopOnEnd = true) {
        // References into a deque stay valid when it grows at the end, so earlier effects can stay
        // linked into state lists and the returned pointer keeps working.
        sounds_.emplace_back();
        xAnimSoundEffect& e = sounds_.back();
        e.startTime = start;
        e.endTime = end;
        // The last index picks the event within the group, in the project's order: 0 is the
        // one-shot "once", 1 is the looping "hum".
        const int32_t path[] = {2, 0, loops ? 1 : 0};
        e.SoundAsset.Init("FXs.fdp", path, false);
        e.SoundAsset.stopOnAnimEnd = stopOnEnd;
        // Walks the address of the link rather than the node, so an empty list and a filled one
        // are appended to in the same way. Append order matters to the test of the four-sound cap.
        xAnimSoundEffect** at = &state->SoundEffects;
        while (*at) at = &(*at)->Next;
        *at = &e;
        return &e;
    }
    // Takes the player on the first call and hands out the same one later. A test that resets
    // table_ must also null play_, or it would go on with the player of the previous case.
    xAnimPlay* Play() {
        if (!play_) play_ = xAnimPoolAlloc(&pool_, static_cast<xEffectAttachIntf*>(&owner_), &table_, &model_);
        return play_;
    }
    xAnimSingle& Layer() { return Play()->Single[0]; }
    static bool Playing(const xAnimSoundEffect* e) { return e->SoundAsset.IsPlaying(); }
    // Asks FMOD rather than the effect record. The state is a bit mask, so the playing bit is
    // tested alone, and a failed query counts as not playing.
    static bool Playing(zSoundEvent* event) {
        FMOD_EVENT_STATE state = 0;
        return event->getState(&state) == FMOD_OK && (state & FMOD_EVENT_STATE_PLAYING) != 0;
    }

    // Runs the effects of `state` for `owner` as its layer would, at `time`.
    void RunFor(xEnt& owner, xAnimState* state, float time) {
        // The player and layer are throwaways on the stack. The pair of owner and state, and the
        // sound it started, stay in sfxPool after the call, which lets a test fill the ring with
        // many pairs without needing a pooled player for any of them.
        xAnimPlay play{};
        xAnimSingle single{};
        play.Object = static_cast<xEffectAttachIntf*>(&owner);
        single.Play = &play;
        single.State = state;
        single.Time = time;
        EffectSingleRun(&single);
    }
    // Splits at line feeds; text after the last line feed is dropped, and empty lines are kept.
    static std::vector<std::string> Lines(const std::string& out) {
        std::vector<std::string> lines;
        size_t at = 0;
        for (size_t nl; (nl = out.find('\n', at)) != std::string::npos; at = nl + 1) lines.push_back(out.substr(at, nl - at));
        return lines;
    }

    // States hold raw pointers to these files. The unique_ptr keeps a file at its address while
    // the vector reallocates.
    std::vector<std::unique_ptr<xAnimFile>> files_;
    std::deque<xAnimSoundEffect> sounds_;
    xAnimTable table_{};
    xMemPool pool_{};
    World::xOGModel model_;
    xEnt owner_;
    xAnimPlay* play_ = nullptr;
};

// A sound starts once the layer's time is strictly past its start time. Entry leaves the time at
// 0, and 0 is not past 0; one step of 1/60 s is.
TEST_F(xAnimEffectsTest, ASoundAtTimeZeroStartsOnTheFirstAdvanceAboveZeroNotAtEntry) {
    xAnimState* stop = NewState("stop00", AnimState_EndLoop, 1.0f);
    xAnimSoundEffect* step = AddSound(stop, 0.0f, 0.0f);
    Play();
    SingleUpdate(&Layer(), 0.0f);
    EXPECT_FALSE(step->bIsPlaying);
    SingleUpdate(&Layer(), 1.0f / 60.0f);
    EXPECT_TRUE(step->bIsPlaying);
    EXPECT_TRUE(Playing(step));
}

// The start condition is start < time, and time < end when the end is above 0. In the last case
// 0.75 s lies between 0.5 and 1.0 and starts the sound; the next step reaches 1.25 s, where it
// could no longer start, yet it plays on. The state lasts 10 s, so even the 4.9 s advance does not
// wrap.
TEST_F(xAnimEffectsTest, StartAndEndTimesDecideWhenASoundStarts) {
    struct Case {
        float start, end;
        std::vector<float> advances;
        bool started;
    };
    const Case cases[] = {
        {0.2f, 0.0f, {4.9f}, true},        // an end time of 0 never ends by time
        {0.2f, -1.0f, {4.9f}, true},       // nor one below 0
        {0.5f, 1.0f, {1.0f}, false},       // the layer reaches 1.0: no longer started
        {0.5f, 1.0f, {0.75f}, true},       // within the window
        {0.5f, 1.0f, {0.5f}, false},       // the start time itself is not past it
        {0.5f, 1.0f, {0.75f, 0.5f}, true}, // already running: the end time does not stop it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << " end " << c.end);
        // A fresh table leaves the new state as its first one, so the next player begins in it and
        // not in a state of the previous case.
        table_ = xAnimTable{};
        table_.Name = "test";
        play_ = nullptr;
        xAnimState* run = NewState("run", AnimState_EndLoop, 10.0f);
        xAnimSoundEffect* e = AddSound(run, c.start, c.end);
        Play();
        SingleUpdate(&Layer(), 0.0f);
        for (float dt : c.advances) SingleUpdate(&Layer(), dt);
        EXPECT_EQ(e->bIsPlaying, c.started);
        if (c.started) {
            EXPECT_TRUE(Playing(e));
        }
        // Six cases share a pool of two players, so each has to give its player back.
        xAnimPoolFree(play_);
    }
}

// The expected lines fix the order: entering the first state, starting its sound, stopping that
// sound, and then the line of the new state. The stop is thus traced before the state change that
// causes it.
TEST_F(xAnimEffectsTest, LeavingTheStateStopsItsSoundsAndTracesStartAndStop) {
    xAnimState* stop = NewState("stop00", AnimState_EndLoop, 1.0f);
    xAnimState* loop = NewState("loop00", AnimState_EndLoop, 1.0f);
    xAnimSoundEffect* hum = AddSound(stop, 0.0f, 0.0f, true);
    testing::internal::CaptureStdout();
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Anim));
    Play();
    SingleUpdate(&Layer(), 0.0f);
    SingleUpdate(&Layer(), 0.1f);
    // Fetched before the state change, so the event itself can be queried afterwards whatever the
    // record then refers to.
    zSoundEvent* event = hum->SoundAsset.event;
    xAnimPlaySetState(&Layer(), loop, 0.0f);
    Host::GetHarness().SetTraces(0);
    char id[16];
    // The trace names a sound by the hash of its bank's name, in upper-case hex without leading
    // zeros.
    std::snprintf(id, sizeof id, "0x%X", xStrHash("FXs.fdp"));
    EXPECT_EQ(Lines(testing::internal::GetCapturedStdout()),
              (std::vector<std::string>{"anim 0x0000000200000A0A layer 0 state stop00", std::string("anim 0x0000000200000A0A effect sound ") + id + " start",
                                        std::string("anim 0x0000000200000A0A effect sound ") + id + " stop",
                                        "anim 0x0000000200000A0A layer 0 state loop00"}));
    ASSERT_NE(event, nullptr);
    EXPECT_FALSE(Playing(event));
    EXPECT_FALSE(hum->bIsPlaying);
    EXPECT_EQ(sfxPool.size, 0);
}

// Just the pairing of scene JU04 with state loop03 restarts effects at a wrap. Time goes 0, 0.5,
// then 1.3, which wraps to 0.3. The sound starts at 0.5, past its 0.2. At the wrap the special
// pairing stops it, and 0.3 is past 0.2 again, so it starts anew. In the other two cases it is
// still marked as playing, so no second start is traced.
TEST_F(xAnimEffectsTest, InSceneJU04Loop03RestartsItsEffectsAtEachWrap) {
    struct Case {
        uint32_t scene;
        const char* state;
        std::vector<std::string> events; ///< the sound's effect lines, in order
    };
    const Case cases[] = {
        {zSceneIdOf("JU04"), "loop03", {"start", "stop", "start"}},
        {zSceneIdOf("JU01"), "loop03", {"start"}},
        {zSceneIdOf("JU04"), "loop02", {"start"}},
    };
    auto scene = std::make_unique<zScene>();
    zScene* const saved = globals.sceneCur;
    globals.sceneCur = scene.get();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.scene << " " << c.state);
        scene->sceneID = c.scene;
        table_ = xAnimTable{};
        table_.Name = "test";
        play_ = nullptr;
        xAnimState* loop = NewState(c.state, AnimState_EndLoop, 1.0f);
        xAnimSoundEffect* drip = AddSound(loop, 0.2f, 0.0f);
        testing::internal::CaptureStdout();
        Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Anim));
        Play();
        SingleUpdate(&Layer(), 0.0f);
        SingleUpdate(&Layer(), 0.5f);
        SingleUpdate(&Layer(), 0.8f); // wraps to 0.3, past the start time again
        Host::GetHarness().SetTraces(0);
        std::vector<std::string> events;
        for (const std::string& line : Lines(testing::internal::GetCapturedStdout()))
            if (line.find(" effect sound ") != std::string::npos) events.push_back(line.substr(line.rfind(' ') + 1));
        EXPECT_EQ(events, c.events);
        EXPECT_TRUE(drip->bIsPlaying);
        // Stops the sound after the capture has ended, so this stop is not among the events
        // compared, and the next case begins without it.
        EffectSingleStop(&Layer());
        xAnimPoolFree(play_);
    }
    // The global must not keep pointing at the local scene, which dies with this test.
    globals.sceneCur = saved;
}

// Destroying the model releases its player through the releaseAnimations hook, and that stops
// sounds whatever their settings: the cases cover a loop that stops with its animation, a loop
// that does not, and a one-shot that does not. The hook is a static pointer shared by all models,
// so the test puts the previous one back.
TEST_F(xAnimEffectsTest, ADestroyedModelStopsEverySoundItsPlayerStartedAndReturnsThePlayer) {
    struct Case {
        bool stopOnEnd;
        bool loops;
    };
    const Case cases[] = {{true, true}, {false, true}, {false, false}};
    void (*const saved)(World::xOGModel*) = World::xOGModel::releaseAnimations;
    World::xOGModel::releaseAnimations = &xModelReleaseAnimations;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stop on end " << c.stopOnEnd << ", loops " << c.loops);
        table_ = xAnimTable{};
        table_.Name = "test";
        play_ = nullptr;
        xAnimState* idle = NewState("idle", AnimState_EndLoop, 1.0f);
        xAnimSoundEffect* hum = AddSound(idle, 0.0f, 0.0f, c.loops, c.stopOnEnd);
        Play();
        // Allocating the player with a model links the two; the release finds the player through
        // this link.
        ASSERT_EQ(model_.Anim, play_);
        SingleUpdate(&Layer(), 0.0f);
        SingleUpdate(&Layer(), 0.1f);
        ASSERT_TRUE(Playing(hum));
        model_.DeferDestroy();
        EXPECT_FALSE(Playing(hum));
        EXPECT_FALSE(hum->bIsPlaying);
        EXPECT_EQ(sfxPool.size, 0);
        EXPECT_EQ(model_.Anim, nullptr);
        // The player went back: the pool's two players can be taken again.
        xAnimPlay* first = xAnimPoolAlloc(&pool_, static_cast<xEffectAttachIntf*>(&owner_), &table_, nullptr);
        xAnimPlay* second = xAnimPoolAlloc(&pool_, static_cast<xEffectAttachIntf*>(&owner_), &table_, nullptr);
        EXPECT_NE(first, nullptr);
        EXPECT_NE(second, nullptr);
        if (first) xAnimPoolFree(first);
        if (second) xAnimPoolFree(second);
    }
    World::xOGModel::releaseAnimations = saved;
}

// At 0.5 s all five sounds are past their start time of 0, so the cap alone decides. The first
// four in list order start, the fifth stays silent, and the message gives the full count.
TEST_F(xAnimEffectsTest, MoreThanFourSoundsInAStateAreCappedWithAMessage) {
    xAnimState* busy = NewState("busy", AnimState_EndLoop, 1.0f);
    std::vector<xAnimSoundEffect*> effects;
    for (int k = 0; k < 5; ++k) effects.push_back(AddSound(busy, 0.0f, 0.0f));
    RunFor(owner_, busy, 0.5f);
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(effects[k]->bIsPlaying) << k;
    EXPECT_FALSE(effects[4]->bIsPlaying);
    EXPECT_NE(Captured().find("state busy has 5 sound effects; only the first 4 play"), std::string::npos);
}

// The ring holds 128 pairs. The 129th lands in slot 0, over the oldest, and first moves to 1. At()
// counts from the oldest pair while data is indexed by slot, so At(0) is now the pair of states[1]
// and data[0] that of states[128]. The states share a name but are told apart by address.
TEST_F(xAnimEffectsTest, The129thPairOverwritesTheOldestAndStopsItsLoopingSoundFirst) {
    std::vector<xAnimState*> states;
    std::vector<xAnimSoundEffect*> effects;
    for (int k = 0; k < 129; ++k) {
        xAnimState* s = NewState("s", AnimState_EndLoop, 1.0f);
        states.push_back(s);
        effects.push_back(AddSound(s, 0.0f, 0.0f, k == 0));
    }
    for (int k = 0; k < 128; ++k) RunFor(owner_, states[k], 0.5f);
    EXPECT_EQ(sfxPool.size, 128);
    zSoundEvent* oldest = effects[0]->SoundAsset.event;
    ASSERT_NE(oldest, nullptr);
    ASSERT_TRUE(effects[0]->SoundAsset.IsLoopingEvent());
    RunFor(owner_, states[128], 0.5f);
    EXPECT_EQ(sfxPool.size, 128);
    EXPECT_EQ(sfxPool.first, 1);
    EXPECT_EQ(sfxPool.data[0].state, states[128]);
    EXPECT_EQ(sfxPool.At(0).state, states[1]);
    // The overwritten pair's looping sound was stopped.
    EXPECT_FALSE(Playing(oldest));
    EXPECT_FALSE(effects[0]->bIsPlaying);
}

// A removed pair's place is filled by the last one. From A0 B1 A2 B3 B4, removing A0 gives B4 B1
// A2 B3; removing A2 then moves B3 into its place, giving B4 B1 B3. Code that walks the ring while
// removing must look at the filled place again.
TEST_F(xAnimEffectsTest, RemovingAnOwnersPairsKeepsTheOthersInOrderApartFromTheMovedLastPair) {
    xEnt other;
    other.id = 0xB;
    xAnimState* s[5];
    xAnimSoundEffect* e[5];
    for (int k = 0; k < 5; ++k) {
        s[k] = NewState("s", AnimState_EndLoop, 1.0f);
        e[k] = AddSound(s[k], 0.0f, 0.0f, false, false);
    }
    // Ring: A0 B1 A2 B3 B4.
    RunFor(owner_, s[0], 0.5f);
    RunFor(other, s[1], 0.5f);
    RunFor(owner_, s[2], 0.5f);
    RunFor(other, s[3], 0.5f);
    RunFor(other, s[4], 0.5f);
    zSoundEvent* a0 = e[0]->SoundAsset.event;
    zSoundEvent* a2 = e[2]->SoundAsset.event;
    xAnimSFX_RemovePairs(static_cast<xEffectAttachIntf*>(&owner_));
    ASSERT_EQ(sfxPool.size, 3);
    EXPECT_EQ(sfxPool.At(0).state, s[4]);
    EXPECT_EQ(sfxPool.At(1).state, s[1]);
    EXPECT_EQ(sfxPool.At(2).state, s[3]);
    // Stopped although they do not stop with their animation; the records keep their marks.
    EXPECT_FALSE(Playing(a0));
    EXPECT_FALSE(Playing(a2));
    EXPECT_TRUE(e[0]->bIsPlaying);
    EXPECT_TRUE(Playing(e[1]));
}

// Entering a state borrows a spawn point for its visual effect straight away, but the point runs
// only once the time has passed startTime: not at 0, but at 0.5, which is past 0.25. Leaving the
// state empties the ring.
TEST_F(xAnimEffectsTest, VisualEffectsBorrowSpawnPointsAndGiveThemBack) {
    FXSpawnTestPools pools;
    pools.Open(false);
    FXSpawnTestTemplate templ(0x77);
    templ.Register();
    Zozu::AnimationSet::AnimVFX source{};
    // The id links the effect's source to the registered template; the running point is later
    // checked to carry that template's record.
    source.FXSpawnID = 0x77;
    xAnimVFX_Effect vfx{};
    vfx.startTime = 0.25f;
    vfx.spawnSource = &source;
    xAnimState* stop = NewState("stop00", AnimState_EndLoop, 1.0f);
    NewState("loop00", AnimState_EndLoop, 1.0f);
    // The state points at a local effect, which therefore has to outlive the updates and the state
    // change below.
    stop->VFXEffects = &vfx;
    stop->mNumVFXEffects = 1;
    Play();
    SingleUpdate(&Layer(), 0.0f);
    ASSERT_EQ(vfxPool.size, 1);
    FX::zFXSpawn* point = vfxPool.At(0).spawnPt[0];
    ASSERT_NE(point, nullptr);
    EXPECT_FALSE(point->IsRunning()); // borrowed, not yet due
    SingleUpdate(&Layer(), 0.5f);
    EXPECT_TRUE(point->IsRunning());
    EXPECT_EQ(point->mAsset, templ.Record());
    xAnimPlaySetState(&Layer(), xAnimTableGetState(&table_, "loop00"), 0.0f);
    EXPECT_EQ(vfxPool.size, 0);
    // Given back, the point plays out at the next pool update and is freed at the one after.
    zFXScriptSpawnPtMgr::UpdateAll(0.1f);
    zFXScriptSpawnPtMgr::UpdateAll(0.1f);
    EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), 0);
    templ.Unregister();
    pools.Close();
}

// The sound is set not to stop with its animation, so its silence comes from the reset. TearDown
// makes the same call again, on rings that are already empty.
TEST_F(xAnimEffectsTest, SceneResetStopsEverySoundAndEmptiesTheRings) {
    xAnimState* s = NewState("s", AnimState_EndLoop, 1.0f);
    xAnimSoundEffect* e = AddSound(s, 0.0f, 0.0f, false, false);
    RunFor(owner_, s, 0.5f);
    zSoundEvent* event = e->SoundAsset.event;
    DeInitAnimFXInstances(true);
    EXPECT_FALSE(Playing(event));
    EXPECT_FALSE(e->bIsPlaying);
    EXPECT_EQ(sfxPool.size, 0);
    EXPECT_EQ(sfxPool.first, 0);
}

// The time of 0.5 s would start this sound otherwise. With the switch on, no pair enters the ring
// either, so there is nothing to stop later.
TEST_F(xAnimEffectsTest, WithSoundEffectsOffNothingStarts) {
    globals.NoSoundFX = true;
    xAnimState* s = NewState("s", AnimState_EndLoop, 1.0f);
    xAnimSoundEffect* e = AddSound(s, 0.0f, 0.0f);
    RunFor(owner_, s, 0.5f);
    EXPECT_FALSE(e->bIsPlaying);
    EXPECT_EQ(sfxPool.size, 0);
    globals.NoSoundFX = false;
}

} // namespace
