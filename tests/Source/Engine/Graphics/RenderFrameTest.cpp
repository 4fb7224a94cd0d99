/*
 * Checks the order of the calls that RenderFrame makes. Recording targets, views, shaders,
 * builders and movies append a line per call to one shared list, and a scripted space supplies the
 * entries, so a test compares whole frames as lists of strings. A frame gathers a batch per space
 * and viewport, builds dynamic geometry, then starts the target, sets the viewport and draws the
 * entries in bucket order, in runs between a shader's begin and end. A movie that is due plays
 * after the view is finished. The rendering switch and the movie queue are global, so tests set
 * them back or clear them.
 */
#include "Source/Engine/Graphics/SceneGraph.h"

#include "Platform/Console/GX/GXTransform.h"
#include "Source/Engine/Graphics/Builder.h"
#include "Source/Engine/Graphics/Geometry.h"
#include "Source/Engine/Graphics/MovieQueue.h"
#include "Source/Engine/Graphics/RenderState.h"
#include "Source/Engine/Graphics/RenderTarget.h"
#include "Source/Engine/Graphics/Renderable.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Graphics/Shader.h"
#include "Source/Engine/Graphics/View.h"
#include "Source/Engine/Graphics/Viewport.h"
#include "TestSupport.h"

#include <string>
#include <vector>

namespace Graphics {
namespace {

// Filled by the recorders in call order. SetUp clears it, but a test that draws several frames has
// to clear it between them or read it from the back.
std::vector<std::string> gFrameCalls;

class RecordingTarget : public RenderTarget {
public:
    explicit RecordingTarget(const char* n) : name(n) { width = 640, height = 480; }
    void Start() override { gFrameCalls.push_back(std::string("start ") + name); }
    void Finish() override { gFrameCalls.push_back(std::string("finish ") + name); }
    const char* name;
};

class RecordingView : public View {
public:
    // The base Start runs first and the base Finish last, because Finish has no parameter and
    // reaches the target through the inherited member.
    void Start(Scene& scene, RenderTarget* t) override {
        View::Start(scene, t);
        t->Start();
    }
    void SetViewport(Viewport* v) override { gFrameCalls.push_back("viewport " + std::to_string(v->viewportIndex)); }
    void Finish() override {
        target->Finish();
        View::Finish();
    }
};

class RecordingShader : public Shader {
public:
    explicit RecordingShader(const char* n) : name(n) {}
    void BeginRender() const override { gFrameCalls.push_back(std::string("begin ") + name); }
    void Render(const Effect*, uint8_t index, Renderable** rends, int count, Viewport*) const override {
        std::string line = std::string("render ") + name + " " + std::to_string(index) + ":";
        // hackVertLOD names the renderable in the log: Entry puts the renderable's index there,
        // and the frame copies it from the entry to the renderable before drawing.
        for (int i = 0; i < count; ++i) line += " " + std::to_string(rends[i]->hackVertLOD);
        gFrameCalls.push_back(line);
    }
    void EndRender() const override { gFrameCalls.push_back(std::string("end ") + name); }
    const char* name;
};

class CountingBuilder : public Builder {
public:
    void Build(Geometry*, void*) override { gFrameCalls.push_back("build"); }
    void HackCompleteBuild(Geometry*) override { gFrameCalls.push_back("complete"); }
    void Unbuild(Geometry*) override { gFrameCalls.push_back("unbuild"); }
};

// A space whose entries are given by the test, the same for every viewport.
class ScriptedSpace : public Space {
public:
    // Adds the same script whatever the viewport, references or mask. It goes through AppendEntry
    // and AppendDynamic because these refuse and report what exceeds the frame's room, which one
    // test provokes.
    void GetBatches(Viewport*, Util::PoolArray<RenderEntry>& entries, Util::PoolArray<Renderable*>& dynamics, RenderableSceneRef*, int, uint16_t,
                    uint32_t) override {
        for (const RenderEntry& e : script) AppendEntry(entries, e);
        for (Renderable* r : dynamic) AppendDynamic(dynamics, r);
    }
    std::vector<RenderEntry> script;
    std::vector<Renderable*> dynamic;
};

class RenderFrameTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(SceneGraph::CreateLists());
        RenderState::LoadDefaults();
        gFrameCalls.clear();
        // Slots 0 and 1 share shader A, so an entry can change slot without changing shader; slot
        // 2 brings in B.
        refs[0].shader = &shaderA;
        refs[1].shader = &shaderA;
        refs[2].shader = &shaderB;
        effect.shaderList = refs;
        effect.shaderListSize = 3;
        for (int i = 0; i < 4; ++i) {
            geoms[i].effect = &effect;
            rends[i].geom = &geoms[i];
        }
        // The log shows this viewport as 1; world keeps its default index and shows as 0.
        ui.viewportIndex = Viewport::VIEWPORT_UI;
        space.target = &screen;
        view.AddSpace(&space);
        view.AddViewport(&world);
        view.AddViewport(&ui);
        view.ready = true;
        // Room for the four references the tests count as dynamic (their frame room for built
        // renderables); the zeroed references name no renderable, so no bounds are computed for them.
        ASSERT_TRUE(scene.Create(sceneMem, sizeof sceneMem, 1, 4, 0));
        scene.AddView(&view);
        SceneGraph::AddRenderScene(&scene);
        scene.dynamicCount = 4;
    }
    void TearDown() override {
        // The scene's light kit slots are fixture members: out of the program's light kit list
        // before the fixture's memory goes back to the heap.
        scene.Destroy();
        SceneGraph::DestroyLists();
        EngineTest::TearDown();
    }
    // An index of -1 makes a special reference without a renderable. In the key the low byte is
    // the slot in the effect's shader list and the bits above it are the group: 0x00000202 is
    // group 2, slot 2, so shader B. The fade of 0.5 differs from both 0 and 1, so its copy in
    // hackAlphaFade is recognisable.
    Space::RenderEntry Entry(uint64_t bucket, int rend, uint32_t key) {
        return {bucket, rend < 0 ? nullptr : &rends[rend], key, 0.5f, static_cast<uint8_t>(rend < 0 ? 0 : rend)};
    }

    RecordingTarget screen{"screen"};
    RecordingShader shaderA{"A"}, shaderB{"B"};
    Effect::ShaderRef refs[3];
    Effect effect;
    Geometry geoms[4];
    Renderable rends[4];
    ScriptedSpace space;
    Viewport world, ui;
    RecordingView view;
    // Backs the scene's tables and must outlive it; declared before scene, it is destroyed after
    // it.
    alignas(16) unsigned char sceneMem[16384] = {};
    Scene scene;
};

TEST_F(RenderFrameTest, EntriesAreDrawnInRunsOfOneGroupWithOneBracketPerShaderChange) {
    // Sorted by bucket: a run of group 1 on shader A, one of group 2 on B, then groups 1 and 3, both on
    // A: two runs within one bracket.
    space.script = {Entry(4, 3, 0x00000100), Entry(1, 0, 0x00000100), Entry(2, 1, 0x00000101), Entry(3, 2, 0x00000202),
                    Entry(5, 0, 0x00000300)};
    // Keys 0x100 and 0x101 differ only in the slot, so buckets 1 and 2 form one Render call, which
    // gets slot 0 from its first entry. Bucket 4 is group 1 again but cannot join them, since
    // group 2 sorts in between.
    SceneGraph::RenderFrame();
    const std::vector<std::string> perViewport = {"render A 0: 0 1", "end A", "begin B", "render B 2: 2", "end B", "begin A",
                                                  "render A 0: 3", "render A 0: 0", "end A"};
    std::vector<std::string> expected = {"start screen", "viewport 0", "begin A"};
    expected.insert(expected.end(), perViewport.begin(), perViewport.end());
    expected.insert(expected.end(), {"viewport 1", "begin A"});
    expected.insert(expected.end(), perViewport.begin(), perViewport.end());
    expected.push_back("finish screen"); // one view and target: started once, finished once
    EXPECT_EQ(gFrameCalls, expected);
    EXPECT_EQ(rends[0].hackAlphaFade, 0.5f);
}

TEST_F(RenderFrameTest, TheRenderTraceCountsTheFramesBatchesEntriesAndRuns) {
    // Groups 1, 2, 1 and 3 in bucket order: four runs in each of the two viewports' batches.
    space.script = {Entry(4, 3, 0x00000100), Entry(1, 0, 0x00000100), Entry(2, 1, 0x00000101), Entry(3, 2, 0x00000202),
                    Entry(5, 0, 0x00000300)};
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Render));
    Host::GetHarness().SetFrameNumber(7);
    testing::internal::CaptureStdout();
    SceneGraph::RenderFrame();
    SceneGraph::ToggleRendering(false);
    // With rendering off the batches are still gathered, hence 2 batches and 2 * 5 = 10 entries
    // again, but no runs. Triangles are 0 even in the drawn frame, because the recording shader
    // submits no geometry.
    SceneGraph::RenderFrame();
    SceneGraph::ToggleRendering(true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "render frame 7 batches 2 entries 10 runs 8 draws 8 tris 0 shadows 0 blobs 0\nrender frame 7 batches 2 entries 10 runs 0 draws 0 tris 0 shadows 0 blobs 0\n");
}

TEST_F(RenderFrameTest, SpecialReferencesSwitchBlendingAtTheirBucketAndEndTheShadersBracket) {
    space.script = {Entry(1, 0, 0x00000100), Entry(uint64_t{4} << 48, -1, SceneGraph::kSpecialAlphaBlendTransparent),
                    Entry(uint64_t{4} << 48 | 1, 1, 0x00000100)};
    world.rendering = false; // one batch
    // Both renderables have the same shader and group, yet the special reference sorted between
    // them closes the bracket, so blending switches outside a shader's begin and end.
    SceneGraph::RenderFrame();
    EXPECT_EQ(gFrameCalls, (std::vector<std::string>{"start screen", "viewport 1", "begin A", "render A 0: 0", "end A", "begin A",
                                                "render A 0: 1", "end A", "finish screen"}));
    EXPECT_EQ(RenderState::stateNodes[RS_ZWRITE].value, 0u);
    EXPECT_EQ(RenderState::stateNodes[RS_SRCBLEND].value, 4u);

    gFrameCalls.clear();
    space.script = {Entry(1, -1, SceneGraph::kSpecialAlphaBlendDefault), Entry(2, -1, SceneGraph::kSpecialShadowReceivers)};
    SceneGraph::RenderFrame(); // only special references: no shader, but blending switches
    EXPECT_EQ(gFrameCalls, (std::vector<std::string>{"start screen", "viewport 1", "finish screen"}));
    EXPECT_EQ(RenderState::stateNodes[RS_ZWRITE].value, 1u);
}

TEST_F(RenderFrameTest, WithRenderingOffViewportsAreStillStartedButNoEntryIsDrawn) {
    space.script = {Entry(1, 0, 0x00000100), Entry(2, -1, SceneGraph::kSpecialAlphaBlendTransparent)};
    SceneGraph::ToggleRendering(false);
    SceneGraph::RenderFrame();
    // The switch belongs to SceneGraph and not to the fixture, so leaving it off would carry over
    // into later tests of the same program.
    SceneGraph::ToggleRendering(true);
    EXPECT_EQ(gFrameCalls, (std::vector<std::string>{"start screen", "viewport 0", "viewport 1", "finish screen"}));
    // The transparent reference was not carried out either: depth writing still has the default
    // from SetUp.
    EXPECT_EQ(RenderState::stateNodes[RS_ZWRITE].value, 1u);
}

TEST_F(RenderFrameTest, ANewTargetWithinOneViewFinishesAndRestartsIt) {
    RecordingTarget other{"other"};
    ScriptedSpace second;
    second.target = &other;
    view.AddSpace(&second);
    world.rendering = false;
    // Both scripts are empty, so this also shows that targets are started and viewports set for
    // batches without entries.
    SceneGraph::RenderFrame();
    EXPECT_EQ(gFrameCalls, (std::vector<std::string>{"start screen", "viewport 1", "finish screen", "start other", "viewport 1", "finish other"}));
}

TEST_F(RenderFrameTest, DynamicGeometryIsBuiltOnceAFrameAndUnbuiltAfterTheLastBatch) {
    CountingBuilder builder;
    geoms[0].builder = &builder;
    // The geometry of rends[1] has no builder and is passed over. The two viewports list four
    // renderables between them, yet the log holds a single build.
    space.dynamic = {&rends[0], &rends[1]}; // listed by both viewports
    space.script = {Entry(1, 0, 0x00000100)};
    SceneGraph::RenderFrame();
    EXPECT_EQ(gFrameCalls, (std::vector<std::string>{"build", "complete", "start screen", "viewport 0", "begin A", "render A 0: 0", "end A",
                                                "viewport 1", "begin A", "render A 0: 0", "end A", "finish screen", "unbuild"}));
    EXPECT_FALSE(geoms[0].hackBuilt || geoms[0].hackCompleteBuilt);
}

TEST_F(RenderFrameTest, EntriesAndBuiltRenderablesBeyondTheFramesRoomAreRefusedWithAReport) {
    world.rendering = false;
    // Lowered from the 4 of SetUp. The one active viewport lists two renderables, so the second is
    // over the limit and gives exactly one message.
    scene.dynamicCount = 1;
    space.dynamic = {&rends[0], &rends[1]};
    space.script = {Entry(1, 0, 0x00000100)};
    SceneGraph::RenderFrame();
    EXPECT_EQ(Captured(), "Space: no room for another built renderable this frame (1); it is not built\n");
    ClearCaptured();

    // The entries take the thread arena's room less the reserve: fewer than its bytes / entry size.
    space.dynamic.clear();
    space.script.assign(static_cast<size_t>(kStackArenaBytes / static_cast<int>(sizeof(Space::RenderEntry))), Entry(1, 0, 0x00000100));
    SceneGraph::RenderFrame();
    const std::string report = Captured();
    // Searching backwards from position 0 asks whether the report starts with this text; the
    // number that follows depends on the arena's room and is left open.
    EXPECT_EQ(report.rfind("Space: no room for another render entry this frame (", 0), 0u) << report.substr(0, 200);
    ASSERT_GE(gFrameCalls.size(), 4u);
    // The log still holds the first frame as well, so it is read from its end: begin, one render
    // line, end, finish.
    EXPECT_TRUE(gFrameCalls[gFrameCalls.size() - 4] == "begin A"); // the entries that fit are drawn in one run
    EXPECT_TRUE(gFrameCalls.back() == "finish screen");
}

TEST_F(RenderFrameTest, AFrameWithoutScenesOrWithoutArenaRoomDrawsNothingAndReleasesTheArena) {
    // The arena works as a stack, so an equal mark afterwards means that what the frame took was
    // given back. It is compared both without a scene and after a drawn frame.
    const unsigned char* mark = Memory::GetThreadStackAllocator()->Mark();
    SceneGraph::RemoveRenderScene(&scene);
    SceneGraph::RenderFrame();
    EXPECT_TRUE(gFrameCalls.empty());
    EXPECT_EQ(Memory::GetThreadStackAllocator()->Mark(), mark);

    SceneGraph::AddRenderScene(&scene);
    space.script = {Entry(1, 0, 0x00000100)};
    SceneGraph::RenderFrame();
    EXPECT_EQ(Memory::GetThreadStackAllocator()->Mark(), mark);
}

// A scene gathers its batches only while it refreshes, on its own or when asked to.
TEST_F(RenderFrameTest, AScenesBatchesAreGatheredOnlyWhileItRefreshes) {
    space.script = {Entry(1, 0, 0x00000100)};
    struct Case {
        bool autoRefresh, needRefresh, drawn;
    };
    for (const Case& c : {Case{true, true, true}, Case{true, false, true}, Case{false, true, true}, Case{false, false, false}}) {
        // Either flag is enough, and with neither set not even the target is started. Both are
        // written in each case, so no case depends on what the frame before left in them.
        scene.autoRefresh = c.autoRefresh;
        scene.needRefresh = c.needRefresh;
        gFrameCalls.clear();
        SceneGraph::RenderFrame();
        const std::vector<std::string> drawn = {"start screen", "viewport 0", "begin A", "render A 0: 0", "end A",
                                                "viewport 1",   "begin A",    "render A 0: 0", "end A", "finish screen"};
        EXPECT_EQ(gFrameCalls, c.drawn ? drawn : std::vector<std::string>{}) << c.autoRefresh << c.needRefresh;
    }
}

} // namespace
} // namespace Graphics

namespace Graphics {
namespace {

// Kept at namespace scope so that the lambda passed to RenderMovie needs no capture and the test
// can change the answer between frames.
bool gSaving = false;
movieEndCode RecordMovie(MovieData* m) {
    gFrameCalls.push_back(std::string("movie ") + m->movie);
    // Reports the end on the first call, so the queue is empty after the frame that plays the
    // movie.
    return eMovieEnd;
}

TEST_F(RenderFrameTest, AFullScreenMovieWaitsOneFrameAndWhileASaveRunsThenPlaysWithTheViewFinished) {
    world.rendering = false;
    gSaving = true;
    ClearMovieQueue();
    RenderMovie(RecordMovie, "V1", 0, true, eNotSkippable, nullptr, nullptr, 0, nullptr, [] { return gSaving; });
    const std::vector<std::string> waiting = {"start screen", "viewport 1", "finish screen"};
    SceneGraph::RenderFrame(); // the countdown frame
    EXPECT_EQ(gFrameCalls, waiting);
    gFrameCalls.clear();
    SceneGraph::RenderFrame(); // a save in progress
    EXPECT_EQ(gFrameCalls, waiting);
    // The countdown has already run out, so in this frame the save alone holds the movie back.
    EXPECT_EQ(GetMovie()->startCountdown, 0);
    gFrameCalls.clear();
    gSaving = false;
    SceneGraph::RenderFrame();
    // The view is finished before the movie plays, and not finished again after it.
    EXPECT_EQ(gFrameCalls, (std::vector<std::string>{"start screen", "viewport 1", "finish screen", "movie V1"}));
    EXPECT_FALSE(HasMovie());
}

// Starts as a value the test does not expect, so a movie function that never ran makes the check
// fail.
GXCullMode gCullDuringMovie = GX_CULL_ALL;
movieEndCode RecordCulling(MovieData*) {
    gCullDuringMovie = GXGetCullMode();
    return eMovieEnd;
}

// The movie's pictures are screen quads: whichever faces the 3-D render culls, none is culled while the
// movie plays, and the frame's own culling is back afterwards.
TEST_F(RenderFrameTest, AMovieIsDrawnWithoutFaceCullingAndTheFramesCullingComesBack) {
    world.rendering = false;
    ClearMovieQueue();
    SceneGraph::RenderFrame();
    const GXCullMode frameCulling = GXGetCullMode();
    // If the frame itself culled nothing, the checks below would pass without any switching.
    ASSERT_NE(frameCulling, GX_CULL_NONE);
    // Without a function that reports a save, only the countdown delays the movie, so the second
    // frame plays it.
    RenderMovie(RecordCulling, "V101", 0, true, eNotSkippable, nullptr, nullptr, 0, nullptr, nullptr);
    SceneGraph::RenderFrame(); // the countdown frame
    SceneGraph::RenderFrame();
    EXPECT_FALSE(HasMovie());
    EXPECT_EQ(gCullDuringMovie, GX_CULL_NONE);
    EXPECT_EQ(GXGetCullMode(), frameCulling);
}

} // namespace
} // namespace Graphics
