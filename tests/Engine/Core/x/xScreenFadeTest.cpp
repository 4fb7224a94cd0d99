/*
 * Runs screen fades through darkening, holding and lightening, and checks their state, colour,
 * running count, events, trace lines and drawn box. The first fixture loads fades from text
 * records, starts them with an event or completes a phase directly, and moves time on by hand. The
 * second builds just enough of a scene, material and geometry for a fade to be drawn, and loads
 * its fade straight from a filled record. Both work on program-wide state, namely the count of
 * running fades, the game mode and the fade's draw entity, so what a case changes there has to be
 * put back before the next one.
 */
#include "Engine/Core/x/xScreenFade.h"

#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zUI.h"
#include "Engine/Game/zUIMgr.h"
#include "Engine/Schema/ImmediateVertex.h"
#include "Source/Engine/Graphics/BuildBuffer.h"
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Graphics/SceneGraph.h"
#include "Source/Engine/Memory/FrameAllocator.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/ImmediateGeometry.h"
#include "Source/Engine/World/ImmediateGeometryEntity.h"
#include "Source/Engine/World/ImmediatePrototypeEntity.h"
#include "Source/Engine/World/MaterialEntity.h"
#include "Source/Engine/World/WorldPrivate.h"
#include "TestSupport.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr uint64_t kFade = 0x40;
constexpr uint64_t kOtherFade = 0x41;

// A fade record: its colour (red, green, blue, alpha) and its three times as description numbers.
TestRecord Fade(uint64_t id, const std::string& times, const std::string& color = "0 0 0 255") {
    // The times go in the order down, wait, up. Fade(kFade, "1 2 1") gives the text "u8 0 0 0 255"
    // and, on the next line, "f32 1 2 1".
    return {id, "ScreenFade", 1, "u8 " + color + "\n  f32 " + times, "", {}, ""};
}

class xScreenFadeTest : public LogicTest {
protected:
    void SetUp() override {
        LogicTest::SetUp();
        // The count is static and outlives a test: a fade left running by an earlier case would
        // shift every count expected here, so it is cleared both before and after.
        ScreenFade::GlobalData::cnt_fadesInProgress = 0;
        // The scene steps fades only while the game is not paused, so a mode left at pause would
        // hold them still.
        gGameMode = eGameMode_Game;
    }
    void TearDown() override {
        ScreenFade::GlobalData::cnt_fadesInProgress = 0;
        LogicTest::TearDown();
    }
    static xScreenFade* F(uint64_t id = kFade) { return Find<xScreenFade>(id); }
    // Starts the fade by event, the way game logic does, so the event handler is tested along with
    // the fade itself.
    static void StartFade(xScreenFade* fade) { zEntEvent(fade, kEventStartFade, nullptr); }
    static int Count() { return ScreenFade::GlobalData::cnt_fadesInProgress; }
};

TEST_F(xScreenFadeTest, TimesOneTwoOneDarkenForASecondHoldTwoAndLightenByFourSeconds) {
    ASSERT_TRUE(LoadRecords({Fade(kFade, "1 2 1")}));
    xScreenFade* fade = F();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->baseType, kScreenFadeTypeIndex);
    StartFade(fade);
    EXPECT_EQ(fade->state, xScreenFade::eScreenFadeStateFadeDown);
    // Quarter seconds: the events each frame sent, the count and the colour's alpha after it.
    std::vector<std::string> events;
    std::vector<int> counts, alphas;
    // Sixteen steps of 0.25 s make up the 1 + 2 + 1 seconds; the seventeenth shows that a finished
    // fade sends nothing more and does not lower the count again.
    for (int frame = 1; frame <= 17; ++frame) {
        // The frame number goes in front of the event, so the comparison below checks when an
        // event was sent as well as which one.
        for (const std::string& line : EventsOf([&] { xScreenFade::update_all(0.25f); })) events.push_back(std::to_string(frame) + " " + line);
        counts.push_back(Count());
        alphas.push_back(fade->current_color.a);
    }
    // Darkening ends at 1 / 0.25 = frame 4 and lightening at 4 / 0.25 = frame 16. The end of the
    // hold, at frame 12, sends no event.
    EXPECT_EQ(events, (std::vector<std::string>{"4 " + Line(0, kFade, "FadeDownDone"), "16 " + Line(0, kFade, "FadeUpDone")}));
    // The count drops in the same step that sends FadeUpDone, so it already reads 0 at frame 16.
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0}));
    // Transparent to black by 0.25 s steps, truncated toward zero; held; back to transparent.
    EXPECT_EQ(alphas, (std::vector<int>{63, 127, 191, 255, 255, 255, 255, 255, 255, 255, 255, 255, 191, 127, 63, 0, 0}));
    EXPECT_EQ(fade->state, xScreenFade::eScreenFadeStateOff);
    EXPECT_FALSE(xScreenFade_FadeInProgress());
}

TEST_F(xScreenFadeTest, AStartPicksTheFirstPhaseWithTimeAndANegativeTimeIsTwoSeconds) {
    struct Case {
        uint64_t id;
        const char* times;
        xScreenFade::eScreenFadeState state;
        int alpha; // after the start
        // Running total after this start, as the earlier fades are still running: the fade with no
        // times at all goes straight to off and leaves it at 2, and the next one makes it 3.
        int count;
    } cases[] = {
        {0x50, "0 0 1.5", xScreenFade::eScreenFadeStateFadeUp, 200, 1},
        {0x51, "0 0.5 1", xScreenFade::eScreenFadeStateWait, 200, 2},
        {0x52, "0 0 0", xScreenFade::eScreenFadeStateOff, 0, 2},
        {0x53, "-1 0 0", xScreenFade::eScreenFadeStateFadeDown, 0, 3},
    };
    std::vector<TestRecord> records;
    for (const Case& c : cases) records.push_back(Fade(c.id, c.times, "10 20 30 200"));
    ASSERT_TRUE(LoadRecords(records));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.times);
        xScreenFade* fade = F(c.id);
        StartFade(fade);
        // Phases of zero length are skipped at the start. Starting in the wait or the fade up
        // shows the full colour at once (alpha 200), while a fade down begins at alpha 0.
        EXPECT_EQ(fade->state, c.state);
        EXPECT_EQ(fade->current_color.a, c.alpha);
        EXPECT_EQ(Count(), c.count);
    }
    // The two seconds replace the negative time in the asset itself, so whoever reads the record
    // later sees 2 and not -1.
    EXPECT_EQ(F(0x53)->asset->Fade_down_time.Get(), 2.0f);
    // From the colour, halfway up after 0.75 of 1.5 seconds: each channel halved, truncated.
    F(0x50)->update(0.75f);
    const xColor half = F(0x50)->current_color;
    EXPECT_EQ((std::vector<int>{half.r, half.g, half.b, half.a}), (std::vector<int>{5, 10, 15, 100}));
    // A running fade ignores another start.
    StartFade(F(0x50));
    // A restart would have set the time back to 0.
    EXPECT_EQ(F(0x50)->time_passed, 0.75f);
}

TEST_F(xScreenFadeTest, TwoFadesCountTwoAndAResetZeroesTheCountEvenWhileTheOtherRuns) {
    ASSERT_TRUE(LoadRecords({Fade(kFade, "1 0 1"), Fade(kOtherFade, "2 0 2")}));
    StartFade(F());
    StartFade(F(kOtherFade));
    EXPECT_EQ(Count(), 2);
    // The first fade is past its one second of darkening, while the other stands at 1.5 of 2
    // seconds and so is still fading down when the reset comes.
    xScreenFade::update_all(1.5f);
    EXPECT_TRUE(xScreenFade_FadeInProgress());
    zEntEvent(F(), kEventReset, nullptr);
    EXPECT_EQ(F()->state, xScreenFade::eScreenFadeStateOff);
    EXPECT_EQ(F()->owner, nullptr);
    // The reset sets the count to zero and does not subtract one, which would have left 1 for the
    // fade still running.
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(F(kOtherFade)->state, xScreenFade::eScreenFadeStateFadeDown);
    // The other fade runs on to its end (its hold of no time takes one step), and the count stays at 0.
    xScreenFade::update_all(0.5f);
    xScreenFade::update_all(0.0f);
    xScreenFade::update_all(2.0f);
    EXPECT_EQ(F(kOtherFade)->state, xScreenFade::eScreenFadeStateOff);
    // The end of the other fade must not take the count below zero: a plain decrement would give
    // -1 here.
    EXPECT_EQ(Count(), 0);
}

TEST_F(xScreenFadeTest, EveryResetGivesBackInputThatAMissingPadTookAndTheDebugResetReadsTheRecordAgain) {
    ASSERT_TRUE(LoadRecords({Fade(kFade, "1 0 1")}));
    // Each pass can start the fade again because the reset before it left the fade off. The debug
    // reset has to stay last for the check after the loop.
    for (unsigned int reset : {kEventReset, 0x2DE3146Bu, kEventDebugReset}) {
        SCOPED_TRACE(reset);
        StartFade(F());
        // Puts the UI in the state of a lost pad: input is off and the flag records that the pad
        // was the reason.
        UIMgr::uiDisabledWhenPadMissing = 1;
        zUI::bAllowInput = false;
        zEntEvent(F(), reset, nullptr);
        EXPECT_EQ(F()->state, xScreenFade::eScreenFadeStateOff);
        EXPECT_EQ(Count(), 0);
        EXPECT_TRUE(zUI::bAllowInput);
        EXPECT_EQ(UIMgr::uiDisabledWhenPadMissing, 0);
    }
    // The fade's links point into its asset again after the debug reset, the last event it
    // received.
    EXPECT_EQ(F()->linkArray, &F()->asset->EventLinksNew);
}

TEST_F(xScreenFadeTest, TheFadeTraceTellsEachChangeWithTheCountAfterIt) {
    ASSERT_TRUE(LoadRecords({Fade(kFade, "0.5 0 0.5")}));
    testing::internal::CaptureStdout();
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Fade));
    StartFade(F());
    xScreenFade::update_all(0.5f);
    // A hold of zero seconds still takes an update of its own to leave, so a step of no time moves
    // the fade from wait to up.
    xScreenFade::update_all(0.0f);
    xScreenFade::update_all(0.5f);
    // Tracing is switched off before the comparison, so that it does not carry over into later
    // cases.
    Host::GetHarness().SetTraces(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "fade 0x0000000000000040 down count=1\n"
                                                      "fade 0x0000000000000040 wait count=1\n"
                                                      "fade 0x0000000000000040 up count=1\n"
                                                      "fade 0x0000000000000040 off count=0\n");
}

TEST_F(xScreenFadeTest, CompletingTheFadeDownOrTheWaitJumpsToTheColourWithoutAnEvent) {
    ASSERT_TRUE(LoadRecords({Fade(kFade, "1 1 1", "0 0 0 128"), Fade(kOtherFade, "1 1 1", "0 0 0 128")}));
    // Neither fade has been started: completing a phase also sets an idle fade going, and counts
    // it.
    const std::vector<std::string> events = EventsOf([&] {
        F()->CompleteFadeDownNow();
        F(kOtherFade)->CompleteFadeWaitNow();
    });
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(F()->state, xScreenFade::eScreenFadeStateWait);
    // Completing the wait goes one phase further than completing the fade down: the fade is
    // already on its way up, but still at the full colour.
    EXPECT_EQ(F(kOtherFade)->state, xScreenFade::eScreenFadeStateFadeUp);
    EXPECT_EQ(F()->current_color.a, 128);
    EXPECT_EQ(Count(), 2);
    // Already running: the count does not grow again.
    F()->CompleteFadeWaitNow();
    EXPECT_EQ(Count(), 2);
}

TEST_F(xScreenFadeTest, TheSceneAdvancesFadesOnlyWhileTheGameIsNotPaused) {
    ASSERT_TRUE(LoadRecords({Fade(kFade, "1 0 1")}));
    StartFade(F());
    // The fade is started before the pause, so the unchanged time below comes from the scene
    // holding it back and not from a fade that never ran.
    gGameMode = eGameMode_Pause;
    zSceneUpdate(0.25f);
    EXPECT_EQ(F()->time_passed, 0.0f);
    gGameMode = eGameMode_Game;
    zSceneUpdate(0.25f);
    EXPECT_EQ(F()->time_passed, 0.25f);
}

TEST_F(xScreenFadeTest, WithoutItsDrawModelAFadeStillRunsAndSendsItsEvents) {
    ASSERT_TRUE(LoadRecords({Fade(kFade, "0.5 0 0.5")}));
    // No draw model is available in this test, so the lookup leaves the entity null, and
    // render_all below has to cope with that.
    xScreenFade::SceneInit();
    EXPECT_EQ(xScreenFade::sFadeEntity, nullptr);
    StartFade(F());
    std::vector<std::string> events = EventsOf([] {
        xScreenFade::render_all();
        xScreenFade::update_all(0.5f);
        xScreenFade::update_all(0.0f);
        xScreenFade::update_all(0.5f);
    });
    // The same two events as with a model: the timing does not depend on anything being drawn.
    EXPECT_EQ(events, (std::vector<std::string>{Line(0, kFade, "FadeDownDone"), Line(0, kFade, "FadeUpDone")}));
}

} // namespace

namespace {

// The fade's draw model: one immediate geometry of coloured vertices, drawn in the primary scene.
class xScreenFadeDrawTest : public EngineTest {
protected:
    // Nothing but position ties the geometry to the prototype: the handle pointer has to follow it
    // directly, so keep these two members together and in this order.
    struct PrototypeWithGeometry {
        World::ImmediatePrototypeEntity proto;
        World::EntityHandleBase* geometry;
    };

    // Builds from the bottom up: frame allocators, build buffer and scene graph lists first, then
    // the chain from shader through effect, material and geometry to the prototype. TearDown takes
    // the graphics parts down in the opposite order.
    void SetUp() override {
        EngineTest::SetUp();
        Memory::CreateFrameAllocators();
        ASSERT_TRUE(Graphics::g_renderBuildBuffer.Create());
        ASSERT_TRUE(Graphics::SceneGraph::CreateLists());
        effect.shaders = &shader;
        materialEnt.material.effect = &effect;
        geomEnt.vertexDeclHash = Zozu::ImmediateVertex::kVertexDeclHash;
        geomEnt.builderData.materialEnt = &materialEnt;
        handle.entity = &geomEnt;
        model.proto.geomCount = 1;
        model.geometry = &handle;
        ASSERT_TRUE(scene.Create(sceneMem, sizeof sceneMem, 1, 4, 0));
        // The fade draws into the primary scene, which the drawing test confirms by comparing the
        // box's scene with this one.
        World::WorldPrivate::primaryScene = &scene;
        xScreenFade::sFadeEntity = &model.proto;
        // Red, green, blue and alpha; the vertices carry them packed as 0x102030C0.
        record.color[0] = 0x10, record.color[1] = 0x20, record.color[2] = 0x30, record.color[3] = 0xC0;
        record.Fade_down_time = 1.0f;
        record.Wait_time = 1.0f;
        record.Fade_up_time = 1.0f;
        fade.load(record);
        keptMode = gGameMode;
    }
    void TearDown() override {
        gGameMode = keptMode;
        ScreenFade::GlobalData::cnt_fadesInProgress = 0;
        // These statics point at members of the fixture and would dangle once it is destroyed.
        xScreenFade::sFadeEntity = nullptr;
        World::WorldPrivate::primaryScene = nullptr;
        // The scene's light kit slots are fixture members: out of the program's light kit list
        // before the fixture's memory goes back to the heap.
        scene.Destroy();
        Graphics::SceneGraph::RenderFrameEnd();
        Graphics::SceneGraph::DestroyLists();
        Graphics::g_renderBuildBuffer.Destroy();
        Memory::DestroyFrameAllocators();
        EngineTest::TearDown();
    }

    Graphics::Shader shader;
    Graphics::Effect effect;
    World::MaterialEntity materialEnt;
    World::ImmediateGeometryEntity geomEnt;
    World::EntityHandleBase handle{};
    PrototypeWithGeometry model;
    // The scene is created inside this block, so the block has to live until scene.Destroy() has
    // run.
    alignas(16) unsigned char sceneMem[16384];
    Graphics::Scene scene;
    Zozu::ScreenFade record{};
    xScreenFade fade;
    // Starts with a valid mode because TearDown restores it even when a failed assertion ends
    // SetUp before the real one is saved.
    eGameMode keptMode = eGameMode_Game;
};

TEST_F(xScreenFadeDrawTest, TheBoxCoversTheScreenInTheFadesColourExceptWhilePausedWithoutLeaveOrInTheTitle) {
    struct Case {
        const char* what;
        eGameMode mode;
        bool onPause;
        bool drawn;
    } cases[] = {
        {"playing", eGameMode_Game, false, true},
        {"paused", eGameMode_Pause, false, false},
        {"paused, drawn on pause", eGameMode_Pause, true, true},
        {"title", eGameMode_Title, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gGameMode = c.mode;
        fade.enableRenderingOnPause = c.onPause;
        // Back to off, so that each case starts a fresh fade instead of completing one already
        // past its fade down.
        fade.state = xScreenFade::eScreenFadeStateOff;
        // Clears the box of the case before; otherwise the paused case would find the one drawn
        // while playing and seem to have drawn it.
        geomEnt.renderable = nullptr;
        // Completing the fade down draws the box by itself, without a call to render_all.
        fade.CompleteFadeDownNow();
        // The state moves on even in the cases that draw nothing.
        EXPECT_EQ(fade.state, xScreenFade::eScreenFadeStateWait);
        Graphics::Renderable3D* box = geomEnt.renderable;
        ASSERT_EQ(box != nullptr, c.drawn);
        if (!box) continue;
        EXPECT_EQ(box->scene, &scene);
        const auto* g = static_cast<const World::ImmediateGeometry*>(box->geom);
        EXPECT_EQ(g->primType, Graphics::PRIM_Quads);
        EXPECT_TRUE(g->wiiDirect) << "the vertices lie in the display list";
        EXPECT_EQ(box->geom->effect, &effect) << "the renderer finds the box's passes through its effect";
        EXPECT_EQ(box->geom->material, &materialEnt.material);
        const auto* v = reinterpret_cast<const Zozu::ImmediateVertex*>(g->vertexData);
        EXPECT_EQ(v[0].color.Get(), 0x102030C0u);
        EXPECT_EQ(v[0].x.Get(), -1000.0f);
        // Vertices 0 and 2 are opposite corners of the quad, so together they show that it spans
        // -1000 to 1000 in x.
        EXPECT_EQ(v[2].x.Get(), 1000.0f);
        EXPECT_EQ(v[2].y.Get(), 1000.0f);
    }
}

} // namespace
