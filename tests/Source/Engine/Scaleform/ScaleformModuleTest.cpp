// The UI movie module's pass and draws over a coordinator of its own: the first pass after the start
// only switches, views advance once loaded and rendering, a paused view is marked once and then
// skipped, a dying view is let go once, and each UI viewport draws its own movies.
#include "Source/Engine/Scaleform/ScaleformModule.h"

#include "Platform/Host/Harness.h"
#include "Platform/UIMovie/GFxLoader.h"
#include "Platform/UIMovie/GFxMovieView.h"
#include "Platform/UIMovie/GFxRenderConfig.h"
#include "Platform/UIMovie/UIMovieWriter.h"
#include "Source/Engine/Scaleform/CustomCommandHandler.h"
#include "Source/Engine/Scaleform/SFEventNode.h"
#include "Source/Engine/Scaleform/ViewNode.h"
#include "Source/Engine/System/Globals.h"
#include "Source/Engine/World/ScaleformOGAsset.h"
#include "TestSupport.h"
#include "tests/Platform/UIMovie/RecordingRenderer.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Scaleform::ViewNode;

/// A movie blob without textures over a movie of three frames, or the font library movie.
std::vector<uint8_t> ModuleMovieBlob(const std::string& name, const char* movieText, bool font = false) {
    std::vector<uint8_t> movie;
    std::string error;
    EXPECT_TRUE(UIMovie::BuildUIMovie(movieText, std::strlen(movieText), movie, error)) << error;
    std::vector<uint8_t> blob(16);
    blob.insert(blob.end(), name.begin(), name.end());
    blob.push_back(0);
    while (blob.size() % 8) blob.push_back(0);
    const auto put32 = [&](size_t at, uint32_t v) {
        for (int b = 0; b < 4; ++b) blob[at + b] = static_cast<uint8_t>(v >> (24 - 8 * b));
    };
    put32(0, static_cast<uint32_t>(blob.size()));
    put32(8, font ? 1 : 0);
    put32(12, static_cast<uint32_t>(blob.size()));
    blob.insert(blob.end(), movie.begin(), movie.end());
    return blob;
}

class ModuleOwner final : public World::ScaleformOGAsset {
public:
    explicit ModuleOwner(int displayLayer) : layer(displayLayer) {}
    void sendEvent(void*, const char* command, const char* args) override { calls += std::string(command) + "(" + args + ")"; }
    void externalInterface(GFxValue* result, void*, const char* method, const GFxValue*, unsigned int count) override {
        calls += std::string(method) + "/" + std::to_string(count);
        if (answer) result->SetNumber(7.0);
    }
    Graphics::Rect2D refreshViewport() override { return rect; }
    void stopMovie() override {}
    void movieStopped() override { ++stopped; }
    int getDisplayLayer() override { return layer; }

    int layer;
    Graphics::Rect2D rect{0, 0, 0, 0};
    int stopped = 0;
    bool answer = false;
    std::string calls;
};

class ScaleformModuleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The program's coordinator first: a view asks it for the viewport, and made later it would take
        // the kit's allocator from this one while this one's blocks are still out.
        Scaleform::Coordinator::GetCoord();
        coord = std::make_unique<Scaleform::Coordinator>();
        recorder = new RecordingRenderer();
        config = new GFxRenderConfig(recorder, 0);
        module.coordinator = coord.get();
        coord->AddListener(&module);
        savedDt = Globals::dt;
        Globals::dt = 1.0f; // one movie frame per pass
    }
    void TearDown() override {
        Globals::dt = savedDt;
        // Kit objects go back to the allocator they came from, which goes with the coordinator.
        config->Release();
        recorder->Release();
        coord.reset();
        EngineTest::TearDown();
    }
    void Register(const std::string& name, const char* movieText = "movie\nframe\nframe\nframe\n", bool font = false) {
        blobs.push_back(std::make_unique<std::vector<uint8_t>>(ModuleMovieBlob(name, movieText, font)));
        ASSERT_TRUE(coord->LoadMovie(nullptr, blobs.back()->data(), static_cast<int>(blobs.back()->size())));
        // The movies draw through a recording renderer instead of the console's.
        coord->GetLoader()->SetRenderConfig(config);
    }
    /// Starts the movies and gets the module past its first frame.
    void Start() {
        coord->LoadTextures();
        ASSERT_EQ(module.curState, Scaleform::eState_Started);
        module.Update(3);    // only switches the lists
        module.SwapUpdate(0); // the first frame is over
    }
    ViewNode* ViewOf(ModuleOwner& owner) { return coord->GetMovieByAsset(&owner); }
    int BeginDisplays() {
        int n = 0;
        for (const std::string& c : recorder->calls) n += c.rfind("BeginDisplay", 0) == 0;
        recorder->calls.clear();
        return n;
    }

    Scaleform::ScaleformModule module;
    std::unique_ptr<Scaleform::Coordinator> coord;
    RecordingRenderer* recorder = nullptr;
    GFxRenderConfig* config = nullptr;
    std::vector<std::unique_ptr<std::vector<uint8_t>>> blobs;
    float savedDt = 0.0f;
};

TEST_F(ScaleformModuleTest, LayerMasksPickTheUIViewport) {
    const struct {
        unsigned int mask, viewport;
    } cases[] = {{0x10, 0}, {0x20, 1}, {0x40, 2}, {0x80, 3}, {0x01, 4}, {0x00, 4}, {0x30, 4}, {0x100, 4}};
    for (const auto& c : cases) EXPECT_EQ(Scaleform::ScaleformModule::ViewportOfMask(c.mask), c.viewport) << std::hex << c.mask;
}

TEST_F(ScaleformModuleTest, ViewsAdvanceOnlyAfterTheFirstFrameAndAPausedViewIsMarkedOnceThenSkipped) {
    Register("hud.gfx");
    ModuleOwner owner(1);
    owner.rect = {0, 0, 640, 480};
    coord->PlayMovie("hud.gfx", &owner, "US", 4, {0, 0, 640, 480}, false);
    ViewNode* view = ViewOf(owner);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->pMovieUpd, nullptr) << "a play before the movie is loaded waits for it";
    module.Update(3);
    coord->LoadTextures();
    ASSERT_NE(view->pMovieUpd, nullptr);
    EXPECT_TRUE(view->firstUpdate);
    module.Update(3);
    EXPECT_TRUE(view->firstUpdate) << "the first pass after the start only switches";
    module.SwapUpdate(0);
    module.Update(3);
    EXPECT_FALSE(view->firstUpdate);
    EXPECT_EQ(view->pMovieUpd->GetCurrentFrame(), 1u); // entered at 0, then one frame time
    view->paused = true;
    module.Update(3);
    EXPECT_TRUE(view->pauseCaughtUp);
    EXPECT_EQ(view->pMovieUpd->GetCurrentFrame(), 1u);
    module.Update(3);
    EXPECT_EQ(view->pMovieUpd->GetCurrentFrame(), 1u);
    view->paused = false;
    module.Update(3);
    EXPECT_FALSE(view->pauseCaughtUp);
    EXPECT_EQ(view->pMovieUpd->GetCurrentFrame(), 2u);
    // A cleared view is not advanced.
    view->cleared = true;
    module.Update(3);
    EXPECT_EQ(view->pMovieUpd->GetCurrentFrame(), 2u);
}

TEST_F(ScaleformModuleTest, AViewWaitsForARealRectangleAndRefreshesTheFrameAfterItIsAsked) {
    Register("hud.gfx");
    ModuleOwner owner(1);
    coord->PlayMovie("hud.gfx", &owner, "US", 4, {0, 0, 0, 0}, false);
    ViewNode* view = ViewOf(owner);
    ASSERT_NE(view, nullptr);
    Start();
    ASSERT_TRUE(view->refreshViewport);
    view->renderMovie = false;
    module.Update(3); // an empty rectangle: the view stops asking
    EXPECT_FALSE(view->refreshViewport);
    EXPECT_FALSE(view->renderMovie);
    view->refreshNextFrame = true;
    owner.rect = {0, 0, 320, 240};
    module.Update(3); // moves the request on
    EXPECT_TRUE(view->refreshViewport);
    EXPECT_FALSE(view->renderMovie);
    module.Update(3);
    EXPECT_FALSE(view->refreshViewport);
    EXPECT_TRUE(view->renderMovie);
    EXPECT_TRUE(view->pMovieUpd->GetVisible());
}

TEST_F(ScaleformModuleTest, QueuedCallsAreAppliedInThePassUnlessTheViewIsPaused) {
    Register("hud.gfx");
    ModuleOwner owner(1);
    coord->PlayMovie("hud.gfx", &owner, "US", 4, {0, 0, 640, 480}, false);
    Start();
    ViewNode* view = ViewOf(owner);
    ASSERT_NE(view->pMovieUpd, nullptr);
    const auto queue = [&](const char* path, double value) {
        Scaleform::SFEventNode* node = Scaleform::SFEventNode::Create(1);
        ASSERT_NE(node, nullptr);
        node->e = Scaleform::eSFEvent_SetASVar;
        node->SetStr(path);
        node->arg[0].SetNumber(value);
        ASSERT_TRUE(view->QueueEvent(node));
    };
    queue("score", 3.0);
    view->paused = true;
    module.Update(3);
    module.Update(3);
    EXPECT_EQ(view->pMovieUpd->GetVariable("score"), nullptr) << "a paused view's queue waits";
    view->paused = false;
    view->cleared = true; // a cleared view still has its queue applied
    module.Update(3);
    ASSERT_NE(view->pMovieUpd->GetVariable("score"), nullptr);
    EXPECT_STREQ(view->pMovieUpd->GetVariable("score"), "3");
    EXPECT_TRUE(view->pendingEventsList.Empty());
}

TEST_F(ScaleformModuleTest, ADyingViewIsLetGoOnceAndItsOwnerToldOnce) {
    Register("hud.gfx");
    ModuleOwner owner(1);
    coord->PlayMovie("hud.gfx", &owner, "US", 4, {0, 0, 640, 480}, false);
    Start();
    coord->StopMovie(&owner);
    module.Update(3);
    module.Update(3);
    EXPECT_EQ(owner.stopped, 1);
    EXPECT_TRUE(coord->IsDeadMovie(&owner));
}

TEST_F(ScaleformModuleTest, EachUIViewportDrawsItsOwnMoviesAndTheCursorIsRewoundForTheNext) {
    Register("hud.gfx");
    ModuleOwner left(1), full(2);
    coord->PlayMovie("hud.gfx", &left, "US", 2, {0, 0, 320, 240}, false);
    coord->PlayMovie("hud.gfx", &full, "US", 4, {0, 0, 640, 480}, false);
    Start();
    module.Update(3); // both views' first zero-time advance is done
    recorder->calls.clear();
    module.display(0x40);
    EXPECT_EQ(BeginDisplays(), 1);
    module.display(0x40); // the first draw left the cursor rewound
    EXPECT_EQ(BeginDisplays(), 1);
    module.display(0x10);
    EXPECT_EQ(BeginDisplays(), 0);
    module.display(0x01);
    EXPECT_EQ(BeginDisplays(), 1);
    // While the movies unload nothing is drawn.
    module.sfPlayerStateChanged(Scaleform::eState_Unloading);
    module.display(0x40);
    module.display(0x01);
    EXPECT_EQ(BeginDisplays(), 0);
}

TEST_F(ScaleformModuleTest, MovieCallsReachTheOwnerOfTheCallingView) {
    Register("hud.gfx");
    ModuleOwner owner(1), other(2);
    coord->PlayMovie("hud.gfx", &owner, "US", 4, {0, 0, 640, 480}, false);
    coord->PlayMovie("hud.gfx", &other, "US", 4, {0, 0, 640, 480}, false);
    coord->LoadTextures();
    Scaleform::CustomCommandHandler commands(coord.get());
    Scaleform::ExternalInterfaceHandler external(coord.get());
    GFxMovieView* movie = ViewOf(owner)->pMovieUpd;
    EXPECT_EQ(Scaleform::FindCallingView(coord.get(), movie), ViewOf(owner));
    Host::GetHarness().SetTraces(static_cast<uint64_t>(Host::Trace::Movie));
    testing::internal::CaptureStdout();
    commands.Callback(movie, "StartGame", "1");
    GFxValue args[3];
    args[0].SetString("x");
    args[1].SetNumber(2.5);
    args[2].SetBoolean(true);
    external.Callback(movie, "getScore", args, 3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "movie fscommand 0x00000000 StartGame 1\nmovie ei 0x00000000 getScore x 2.5 true\n");
    Host::GetHarness().SetTraces(0);
    EXPECT_TRUE(movie->GetExternalInterfaceRetVal().IsUndefined()) << "an owner that sets no result answers undefined";
    owner.answer = true;
    external.Callback(movie, "getScore", nullptr, 0);
    EXPECT_EQ(movie->GetExternalInterfaceRetVal().GetNumber(), 7.0);
    EXPECT_EQ(owner.calls, "StartGame(1)getScore/3getScore/0");
    EXPECT_EQ(other.calls, "");
    // A movie view of no view calls nobody.
    EXPECT_EQ(Scaleform::FindCallingView(coord.get(), nullptr), nullptr);
}

TEST_F(ScaleformModuleTest, CustomTextsWaitForTheFontLibraryMovie) {
    Scaleform::CustomTextRendererFontParams look;
    EXPECT_FALSE(module.IsCustomTextRendererAvailable());
    module.SetCustomText("A", 0.0f, 0.0f, 1.0f, 1.0f, look, Scaleform::CustomText_HAlign_Left, Scaleform::CustomText_VAlign_Top, 0.0f, 0.0f);
    module.ClearCustomText();
    Register("fonts.gfx", "movie\nbitmap atlas a8 16x8 solid=255\nfont $font_bodyText atlas=atlas em=8\nglyph A 0 0 8 8 10\nframe\n", true);
    coord->LoadTextures();
    ASSERT_TRUE(module.IsCustomTextRendererAvailable());
    Scaleform::CustomTextRenderer* texts = module.TextRenderer();
    module.SetCustomText("A", 0.0f, 0.0f, 1.0f, 1.0f, look, Scaleform::CustomText_HAlign_Left, Scaleform::CustomText_VAlign_Top, 0.0f, 0.0f);
    module.displayCustomTextsOnly();
    EXPECT_EQ(texts->textCount, 1u);
    // Clearing empties the next set and, with texts shown, makes the next draw adopt it.
    module.SetCustomText("A", 0.0f, 0.0f, 1.0f, 1.0f, look, Scaleform::CustomText_HAlign_Left, Scaleform::CustomText_VAlign_Top, 0.0f, 0.0f);
    module.ClearCustomText();
    EXPECT_EQ(texts->nextFrameTextCount, 0u);
    EXPECT_TRUE(texts->textChanged);
    module.display(0x10); // not the full-screen viewport: the texts stay
    EXPECT_EQ(texts->textCount, 1u);
    module.display(0x01);
    EXPECT_EQ(texts->textCount, 0u);
}

} // namespace
