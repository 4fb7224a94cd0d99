// The movie coordinator and the movie life cycle: registration and its pools, play order by display
// layer, one view per owner, stop (dying, then dead after the pass), unload and the release of the
// textures one pass later, the listeners, the font map of the locale and the movie blob checks.
#include "Source/Engine/Scaleform/Coordinator.h"

#include "Platform/UIMovie/GFxFontMap.h"
#include "Platform/UIMovie/GFxLoader.h"
#include "Platform/UIMovie/GFxMovieView.h"
#include "Platform/UIMovie/UIMovieWriter.h"
#include "Source/Engine/Scaleform/ViewNode.h"
#include "Source/Engine/World/ResourceRecords.h"
#include "Source/Engine/World/ScaleformBlobEntity.h"
#include "Source/Engine/World/ScaleformOGAsset.h"
#include "TestSupport.h"

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Scaleform::Coordinator;
using Scaleform::ViewNode;

/// A movie blob: the header, the name, the texture ids and names, then a movie of one frame.
std::vector<uint8_t> MovieBlob(const std::string& name, const std::vector<std::pair<uint64_t, std::string>>& textures, bool font = false) {
    // Builds the blob front to back, because each header word is an offset or a count that is
    // known only once the bytes before it are in place. For the name "hud.gfx" with the textures
    // "a.tga" and "b.tga", the ids start at 24, their names at 40 and the movie at 52.
    std::vector<uint8_t> movie;
    std::string error;
    EXPECT_TRUE(UIMovie::BuildUIMovie("movie\nframe\n", 12, movie, error)) << error;
    // Sixteen zero bytes hold the place of the four header words, which put32 fills in as the
    // parts get their positions.
    std::vector<uint8_t> blob(16);
    blob.insert(blob.end(), name.begin(), name.end());
    blob.push_back(0);
    while (blob.size() % 8) blob.push_back(0);
    // Writes one header word, high byte first. The lambda captures the vector by reference, so it
    // still writes to the right buffer after later inserts have made the vector grow.
    const auto put32 = [&](size_t at, uint32_t v) {
        for (int b = 0; b < 4; ++b) blob[at + b] = static_cast<uint8_t>(v >> (24 - 8 * b));
    };
    // The size at this moment is the offset of the id list, so this has to run after the name is
    // padded to 8 and before the first id is added.
    put32(0, static_cast<uint32_t>(blob.size()));
    put32(4, static_cast<uint32_t>(textures.size()));
    put32(8, font ? 1 : 0);
    for (const auto& t : textures) {
        // An id takes eight bytes, high byte first. The ids come as one block, and the names
        // follow in the same order, so the position in the list pairs an id with its name.
        for (int b = 0; b < 8; ++b) blob.push_back(static_cast<uint8_t>(t.first >> (56 - 8 * b)));
    }
    for (const auto& t : textures) {
        blob.insert(blob.end(), t.second.begin(), t.second.end());
        blob.push_back(0);
    }
    while (blob.size() % 4) blob.push_back(0);
    // The movie starts where the padded names end. The offset must be taken before the movie bytes
    // are appended, or it would point past them.
    put32(12, static_cast<uint32_t>(blob.size()));
    blob.insert(blob.end(), movie.begin(), movie.end());
    return blob;
}

// An owner that a test can question afterwards: it reports a fixed display layer for the play
// order, a fixed id for the trace lines, and counts how often the coordinator told it to stop. The
// other callbacks do nothing.
class Owner final : public World::ScaleformOGAsset {
public:
    explicit Owner(int displayLayer = 0, uint32_t id = 0) : layer(displayLayer), ownerId(id) {}
    void sendEvent(void*, const char*, const char*) override {}
    void externalInterface(GFxValue*, void*, const char*, const GFxValue*, unsigned int) override {}
    Graphics::Rect2D refreshViewport() override { return {0, 0, 0, 0}; }
    void stopMovie() override { ++stops; }
    void movieStopped() override {}
    int getDisplayLayer() override { return layer; }
    uint32_t traceId() const override { return ownerId; }

    int layer;
    uint32_t ownerId;
    int stops = 0;
};

// Keeps the reported states in the order they arrive, so a test can check both which states were
// sent and that none was sent twice.
class Listener final : public Scaleform::ScaleformListener {
public:
    void sfPlayerStateChanged(Scaleform::eSFPlayerState state) override { states.push_back(state); }
    std::vector<Scaleform::eSFPlayerState> states;
};

class CoordinatorTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The program's coordinator first: made later, inside a case, it would take the kit's
        // allocator from this one while this one's blocks are still out.
        Coordinator::GetCoord();
        coord = std::make_unique<Coordinator>();
    }
    void TearDown() override {
        // The coordinator goes before the base fixture is torn down. The blobs and entities whose
        // addresses it was given are members of the fixture and are still alive here.
        coord.reset();
        EngineTest::TearDown();
    }
    /// Registers a blob kept by the fixture, as an entity of its own would.
    bool Register(std::vector<uint8_t> blob) {
        // The blob and its entity are held through pointers, so the addresses given to LoadMovie
        // stay good while these lists grow with further registrations.
        blobs.push_back(std::make_unique<std::vector<uint8_t>>(std::move(blob)));
        entities.push_back(std::make_unique<World::ScaleformBlobEntity>());
        return coord->LoadMovie(entities.back().get(), blobs.back()->data(), static_cast<int>(blobs.back()->size()));
    }
    /// Unloads the registered movie of that name through its entity.
    void Unload(const char* name) {
        const Scaleform::MovieNode* movie = coord->GetMovieByFilename(name);
        // A failed assertion leaves this helper only, not the test that called it. It does keep
        // the null movie from being read on the next line.
        ASSERT_NE(movie, nullptr) << name;
        coord->UnloadMovie(movie->curNGEntity);
    }
    void Play(const char* name, Owner& owner, unsigned int viewnum = 4, Graphics::Rect2D rect = {0, 0, 640, 480}, bool persist = false) {
        coord->PlayMovie(name, &owner, "US", viewnum, rect, persist);
    }
    /// What the module's pass does for the coordinator: dying views let go, then the switch.
    void ModulePass() {
        // A pass does one of two things before it switches. When an earlier switch has brought
        // unloaded movies forward, it cleans them up and leaves the views alone; otherwise it
        // walks the views. A test that needs an unloaded movie's textures gone therefore runs two
        // passes.
        if (coord->GetMoviesUnloaded()) {
            coord->CleanupMovies();
            coord->SwitchMovies();
            return;
        }
        // GetNextMovie hands out one view per call and null at the end, so the loop has to run
        // until null. A view that is destroyed but still has its owner is a dying one, and
        // GraphicsStopMovie lets it go.
        while (ViewNode* v = coord->GetNextMovie(Scaleform::eSFBuffer_Update)) {
            if (v->destroyed && v->curOGAsset) coord->GraphicsStopMovie(v);
        }
        // The switch comes last, after the dying views have been let go. After it an owner that
        // was dying counts as dead, and unloads made before this pass show up in
        // GetMoviesUnloaded.
        coord->SwitchMovies();
    }
    std::vector<ViewNode*> Views() {
        std::vector<ViewNode*> views;
        // The list ends at its End() node, not at null, and Value turns a list node into the view
        // pointer it carries.
        for (auto* n = coord->pMovieViews.First(); n != coord->pMovieViews.End(); n = n->next) views.push_back(Util::PoolList<ViewNode*>::Value(n));
        return views;
    }

    std::unique_ptr<Coordinator> coord;
    std::vector<std::unique_ptr<std::vector<uint8_t>>> blobs;
    std::vector<std::unique_ptr<World::ScaleformBlobEntity>> entities;
};

TEST_F(CoordinatorTest, StartsWithEveryViewSearchEmptyAndTheMoviesStopped) {
    Owner owner;
    EXPECT_TRUE(coord->moviesStopped);
    EXPECT_TRUE(coord->firstMovie);
    EXPECT_TRUE(coord->isWidescreen);
    EXPECT_TRUE(coord->IsEnabled());
    EXPECT_FALSE(coord->texturesLoaded);
    EXPECT_EQ(coord->GetMovieByAsset(&owner), nullptr);
    EXPECT_EQ(coord->GetMovieByAsset(nullptr), nullptr);
    EXPECT_EQ(coord->GetNextMovie(Scaleform::eSFBuffer_Render), nullptr);
    // An owner that never played anything counts as dead, so dead means "has no live view" and not
    // "was stopped".
    EXPECT_TRUE(coord->IsDeadMovie(&owner));
    Listener listener;
    coord->AddListener(&listener);
    // The movies are already stopped in a new coordinator, so this call must not send the listener
    // an unloading state.
    coord->StopAllMovies();
    EXPECT_TRUE(listener.states.empty());
    coord->SetTexturesLoaded(true, false);
    EXPECT_TRUE(coord->texturesLoaded);
    coord->SetTexturesLoaded(true, true);
    EXPECT_TRUE(coord->texturesLoaded);
}

// Layers 3, 5, 3 and 7 are played in that order and must be listed as 7, 5, 3, 3. The owners a and
// c share layer 3, and a stays ahead because it was played first.
TEST_F(CoordinatorTest, ViewsRunFromTheHighestLayerDownAndEqualLayersInOrderOfPlay) {
    ASSERT_TRUE(Register(MovieBlob("hud.gfx", {})));
    coord->LoadTextures();
    Owner a(3, 1), b(5, 2), c(3, 3), d(7, 4);
    Host::GetHarness().SetTraces(static_cast<uint64_t>(Host::Trace::Movie));
    testing::internal::CaptureStdout();
    for (Owner* o : {&a, &b, &c, &d}) Play("hud.gfx", *o);
    const std::string trace = testing::internal::GetCapturedStdout();
    Host::GetHarness().SetTraces(0);
    const std::vector<ViewNode*> views = Views();
    ASSERT_EQ(views.size(), 4u);
    EXPECT_EQ(views[0]->curOGAsset, &d);
    EXPECT_EQ(views[1]->curOGAsset, &b);
    EXPECT_EQ(views[2]->curOGAsset, &a);
    EXPECT_EQ(views[3]->curOGAsset, &c);
    // The last play is that of d: its id 4 is printed as 0x00000004, view=4 is the default
    // viewport of Play, and the order line already includes the new view.
    EXPECT_NE(trace.find("movie play 0x00000004 hud.gfx view=4 layer=7\nmovie order 7,5,3,3\n"), std::string::npos) << trace;
    for (ViewNode* v : views) {
        EXPECT_NE(v->pMovieUpd, nullptr);
        EXPECT_TRUE(v->loaded);
        EXPECT_TRUE(v->renderMovie);
    }
    EXPECT_FALSE(coord->moviesStopped);
}

// The view count must stay at one in two situations: a second play while the first view is
// running, and a play after StopMovie while the old view is dying and no pass has run yet.
TEST_F(CoordinatorTest, AnOwnerHasOneViewPlayingOrDying) {
    ASSERT_TRUE(Register(MovieBlob("hud.gfx", {})));
    coord->LoadTextures();
    Owner owner(1);
    Play("hud.gfx", owner);
    Play("hud.gfx", owner);
    EXPECT_EQ(Views().size(), 1u);
    coord->StopMovie(&owner);
    Play("hud.gfx", owner);
    EXPECT_EQ(Views().size(), 1u);
}

TEST_F(CoordinatorTest, AStoppedMovieIsDyingThenDeadAfterTheNextPass) {
    ASSERT_TRUE(Register(MovieBlob("hud.gfx", {})));
    coord->LoadTextures();
    Owner owner(1);
    Play("hud.gfx", owner);
    // A pass over a running movie must leave it alone, which the two checks below confirm before
    // the movie is stopped.
    ModulePass();
    EXPECT_FALSE(coord->IsDyingMovie(&owner));
    EXPECT_FALSE(coord->IsDeadMovie(&owner));
    coord->StopMovie(&owner);
    EXPECT_EQ(owner.stops, 1);
    // Stopping hides the movie and calls the owner at once, but the view stays in the list until a
    // pass has let it go. Dying and dead exclude each other on both sides of that pass.
    EXPECT_FALSE(Views()[0]->pMovieUpd->GetVisible());
    EXPECT_TRUE(coord->IsDyingMovie(&owner));
    EXPECT_FALSE(coord->IsDeadMovie(&owner));
    ModulePass();
    EXPECT_TRUE(coord->IsDeadMovie(&owner));
    EXPECT_FALSE(coord->IsDyingMovie(&owner));
    EXPECT_TRUE(Views().empty());
    // With its last view gone the coordinator is back in the stopped state it started in.
    EXPECT_TRUE(coord->moviesStopped);
}

TEST_F(CoordinatorTest, StopAllStopsOnceAndSparesPersistentViews) {
    ASSERT_TRUE(Register(MovieBlob("hud.gfx", {})));
    Listener listener;
    ASSERT_TRUE(coord->AddListener(&listener));
    coord->LoadTextures();
    Owner kept(2), gone(1);
    // The last argument makes this view persistent, and that is what spares it from StopAllMovies
    // below.
    Play("hud.gfx", kept, 4, {0, 0, 640, 480}, true);
    Play("hud.gfx", gone);
    coord->StopAllMovies();
    // The second call must change nothing: the listener gets one unloading state and the owner one
    // stop, not two.
    coord->StopAllMovies();
    EXPECT_EQ(listener.states, (std::vector<Scaleform::eSFPlayerState>{Scaleform::eState_Started, Scaleform::eState_Unloading}));
    EXPECT_EQ(gone.stops, 1);
    EXPECT_EQ(kept.stops, 0);
    // The owner is dead without a pass here, whereas after StopMovie it would still be dying until
    // the next one.
    EXPECT_TRUE(coord->IsDeadMovie(&gone));
    EXPECT_FALSE(coord->IsDeadMovie(&kept));
    ModulePass();
    ASSERT_EQ(Views().size(), 1u);
    EXPECT_NE(Views()[0]->pMovieUpd, nullptr);
    // The surviving persistent view keeps the coordinator from counting as stopped.
    EXPECT_FALSE(coord->moviesStopped);
}

TEST_F(CoordinatorTest, APlayBeforeTheMovieIsLoadedWaitsForIt) {
    ASSERT_TRUE(Register(MovieBlob("menu.gfx", {})));
    Owner owner(1);
    // The movie is registered but not yet instantiated, so the play adds a view without a movie
    // instance. LoadTextures then fills in that same view, and the owner does not have to play
    // again.
    Play("menu.gfx", owner);
    ASSERT_EQ(Views().size(), 1u);
    EXPECT_EQ(Views()[0]->pMovieUpd, nullptr);
    EXPECT_FALSE(Views()[0]->loaded);
    coord->LoadTextures();
    EXPECT_NE(Views()[0]->pMovieUpd, nullptr);
    EXPECT_TRUE(Views()[0]->loaded);
}

TEST_F(CoordinatorTest, AnEmptyRectangleDrawsAtOnceOnlyOnViewportZeroOrFour) {
    ASSERT_TRUE(Register(MovieBlob("hud.gfx", {})));
    coord->LoadTextures();
    Owner full(1), split(2);
    // The third value is 0, which makes the rectangle empty although the fourth is 100. On
    // viewport 4 the view is drawn and marked for a viewport refresh; the same rectangle on
    // viewport 2 leaves both flags off.
    Play("hud.gfx", full, 4, {0, 0, 0, 100});
    Play("hud.gfx", split, 2, {0, 0, 0, 100});
    ViewNode* fullView = coord->GetMovieByAsset(&full);
    ViewNode* splitView = coord->GetMovieByAsset(&split);
    EXPECT_TRUE(fullView->renderMovie);
    EXPECT_TRUE(fullView->refreshViewport);
    EXPECT_FALSE(splitView->renderMovie);
    EXPECT_FALSE(splitView->refreshViewport);
}

TEST_F(CoordinatorTest, SharedTexturesGoWithTheirLastMovieOnePassAfterItsUnload) {
    ASSERT_TRUE(Register(MovieBlob("a.gfx", {{0x11, "shared.tga"}, {0x12, "own.tga"}})));
    ASSERT_TRUE(Register(MovieBlob("b.gfx", {{0x11, "shared.tga"}})));
    ASSERT_NE(coord->GetTextureNode("shared.tga"), nullptr);
    // Both movies list "shared.tga", so there is one node with two references. Unloading a.gfx may
    // take one of them, while "own.tga" loses its only one.
    EXPECT_EQ(coord->GetTextureNode("shared.tga")->refCount, 2);
    EXPECT_EQ(coord->GetTextureNode("nothing.tga"), nullptr);
    coord->LoadTextures();
    EXPECT_TRUE(coord->GetTextureNode("own.tga")->loaded);
    // The node counts as loaded although it has no texture, so code that uses texPtr must test the
    // pointer and not rely on the loaded flag.
    EXPECT_EQ(coord->GetTextureNode("own.tga")->texPtr, nullptr);

    // Frame N: the unload, then that frame's pass.
    Unload("a.gfx");
    // The name is free again right after the unload. Only the textures wait, and GetMoviesUnloaded
    // stays false until the switch at the end of this frame's pass.
    EXPECT_EQ(coord->GetMovieByFilename("a.gfx"), nullptr);
    EXPECT_FALSE(coord->GetMoviesUnloaded());
    ModulePass();
    EXPECT_NE(coord->GetTextureNode("own.tga"), nullptr);
    // The texture list was copied: the asset may go before the pass that reads it.
    std::fill(blobs[0]->begin(), blobs[0]->end(), uint8_t{0xEE});
    EXPECT_TRUE(coord->GetMoviesUnloaded());
    // Frame N+1.
    Host::GetHarness().SetTraces(static_cast<uint64_t>(Host::Trace::Movie));
    testing::internal::CaptureStdout();
    ModulePass();
    // This is the whole output of the pass, so the release happens once and for a.gfx alone.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "movie release a.gfx\n");
    Host::GetHarness().SetTraces(0);
    EXPECT_FALSE(coord->GetMoviesUnloaded());
    EXPECT_EQ(coord->GetTextureNode("own.tga"), nullptr);
    ASSERT_NE(coord->GetTextureNode("shared.tga"), nullptr);
    EXPECT_EQ(coord->GetTextureNode("shared.tga")->refCount, 1);

    Unload("b.gfx");
    // The first pass brings the unload forward and the second releases the last reference, which
    // removes the node.
    ModulePass();
    ModulePass();
    EXPECT_EQ(coord->GetTextureNode("shared.tga"), nullptr);
}

// Texture nodes are found by name, not by id, so each listing of a name takes a reference on the
// same node. The unload has to give back as many as were taken; one reference per distinct id or
// name would not balance in these cases.
TEST_F(CoordinatorTest, ANameListedUnderTwoIdsGivesBackEveryReferenceItsNameTook) {
    struct Case {
        const char* what;
        std::vector<std::vector<std::pair<uint64_t, std::string>>> movies;
    } cases[] = {
        {"one movie, one name, two ids", {{{0x21, "t.tga"}, {0x22, "t.tga"}}}},
        {"two movies, the second naming it under another id", {{{0x21, "t.tga"}}, {{0x22, "t.tga"}}}},
        {"a long name cut to the same kept name", {{{0x21, std::string(60, 'l')}, {0x22, std::string(70, 'l')}}}},
    };
    // The cases share one coordinator, so each leans on the previous one having brought the
    // texture count back to 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (size_t m = 0; m < c.movies.size(); ++m) ASSERT_TRUE(Register(MovieBlob("m" + std::to_string(m), c.movies[m])));
        // One node is enough in each case. In the last one, 60 and 70 letters are both cut to the
        // same 51 and so meet in a single node.
        EXPECT_EQ(coord->pTextures.size, 1);
        for (size_t m = 0; m < c.movies.size(); ++m) Unload(("m" + std::to_string(m)).c_str());
        ModulePass();
        ModulePass();
        EXPECT_EQ(coord->pTextures.size, 0);
    }
}

TEST_F(CoordinatorTest, FullPoolsRefuseWithAMessage) {
    for (int i = 0; i < Coordinator::kMaxMovies; ++i) ASSERT_TRUE(Register(MovieBlob("m" + std::to_string(i), {})));
    // Earlier messages are dropped first, so that the text found below must come from the refused
    // call. The same step comes before the other two pools.
    ClearCaptured();
    EXPECT_FALSE(Register(MovieBlob("m96", {})));
    EXPECT_NE(Captured().find("no room for movie \"m96\""), std::string::npos) << Captured();

    coord->LoadTextures();
    // The owners are made in one go because the coordinator is given their addresses, and a
    // growing vector would move them. Each view needs an owner of its own, while all of them can
    // play the same movie.
    std::vector<Owner> owners(Coordinator::kMaxViews + 1);
    for (int i = 0; i < Coordinator::kMaxViews; ++i) Play("m0", owners[static_cast<size_t>(i)]);
    ClearCaptured();
    Play("m0", owners.back());
    // PlayMovie's outcome is not returned by the helper, so the refusal shows in the unchanged
    // number of views and in the message.
    EXPECT_EQ(Views().size(), static_cast<size_t>(Coordinator::kMaxViews));
    EXPECT_NE(Captured().find("no room for a view"), std::string::npos) << Captured();

    std::vector<Listener> listeners(Coordinator::kMaxListeners + 1);
    for (int i = 0; i < Coordinator::kMaxListeners; ++i) ASSERT_TRUE(coord->AddListener(&listeners[static_cast<size_t>(i)]));
    ClearCaptured();
    EXPECT_FALSE(coord->AddListener(&listeners.back()));
    EXPECT_NE(Captured().find("no room for a listener"), std::string::npos) << Captured();
}

TEST_F(CoordinatorTest, The513thTextureIsRefusedAndItsMovieStillRegisters) {
    std::vector<std::pair<uint64_t, std::string>> textures;
    // The names run from "t0" to "t512" and the ids from 1 to 513, one more than the pool of 512
    // holds.
    for (int i = 0; i < Coordinator::kMaxTextures + 1; ++i) textures.push_back({static_cast<uint64_t>(i + 1), "t" + std::to_string(i)});
    ClearCaptured();
    ASSERT_TRUE(Register(MovieBlob("big.gfx", textures)));
    EXPECT_EQ(coord->pTextures.size, Coordinator::kMaxTextures);
    EXPECT_NE(Captured().find("no room for texture \"t512\""), std::string::npos) << Captured();
    EXPECT_EQ(coord->GetTextureNode("t512"), nullptr);
    // The movie still lists the refused "t512", for which no node exists. Its unload must cope
    // with that and still bring the count down to exactly 0.
    Unload("big.gfx");
    ModulePass();
    ModulePass();
    EXPECT_EQ(coord->pTextures.size, 0);
}

TEST_F(CoordinatorTest, UnloadsBeyondThePoolBetweenTwoPassesReleaseTheirTexturesAtOnce) {
    // No pass runs in this loop, so each unload stays waiting and the room for waiting unloads
    // fills up. The movie slots themselves come free at once, or the registration after the loop
    // would fail.
    for (int i = 0; i < Coordinator::kMaxMovies; ++i) {
        ASSERT_TRUE(Register(MovieBlob("m" + std::to_string(i), {{1, "shared.tga"}})));
        Unload(("m" + std::to_string(i)).c_str());
    }
    ASSERT_TRUE(Register(MovieBlob("last", {{1, "shared.tga"}, {2, "own.tga"}})));
    ClearCaptured();
    Unload("last");
    EXPECT_NE(Captured().find("released at once"), std::string::npos) << Captured();
    // With no room to wait, "own.tga" goes without a pass. "shared.tga" survives because the
    // waiting unloads still hold their references to it, and it goes two passes later with them.
    EXPECT_EQ(coord->GetTextureNode("own.tga"), nullptr);
    ASSERT_NE(coord->GetTextureNode("shared.tga"), nullptr);
    ModulePass();
    ModulePass();
    EXPECT_EQ(coord->GetTextureNode("shared.tga"), nullptr);
}

TEST_F(CoordinatorTest, NamesAreKeptTo51Characters) {
    const std::string longName(60, 'n');
    ASSERT_TRUE(Register(MovieBlob(longName, {{1, std::string(70, 't')}})));
    // The lookup is given all 60 characters and still finds the movie kept under 51, so a caller
    // need not cut the name first. Two names that agree in their first 51 characters cannot be
    // told apart.
    const Scaleform::MovieNode* movie = coord->GetMovieByFilename(longName.c_str());
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(std::strlen(movie->name), 51u);
    EXPECT_NE(coord->GetTextureNode(std::string(51, 't').c_str()), nullptr);
}

TEST_F(CoordinatorTest, FontLibrariesAreInstantiatedFirstAndTheListenersToldTheMoviesStarted) {
    ASSERT_TRUE(Register(MovieBlob("menu.gfx", {})));
    ASSERT_TRUE(Register(MovieBlob("hud.gfx", {})));
    // The font library is registered last on purpose: it must be instantiated first all the same,
    // and the other two must keep the order of their registration.
    ASSERT_TRUE(Register(MovieBlob("fonts.gfx", {}, true)));
    Listener listener;
    coord->AddListener(&listener);
    Host::GetHarness().SetTraces(static_cast<uint64_t>(Host::Trace::Movie));
    testing::internal::CaptureStdout();
    coord->LoadTextures();
    const std::string trace = testing::internal::GetCapturedStdout();
    Host::GetHarness().SetTraces(0);
    EXPECT_EQ(trace, "movie instantiate fonts.gfx\nmovie instantiate menu.gfx\nmovie instantiate hud.gfx\nmovie state started\n");
    EXPECT_EQ(listener.states, std::vector<Scaleform::eSFPlayerState>{Scaleform::eState_Started});
    EXPECT_TRUE(coord->texturesLoaded);
    EXPECT_TRUE(coord->GetMovieByFilename("fonts.gfx")->loaded);
}

TEST_F(CoordinatorTest, TheLocaleCodeChoosesTheFontMap) {
    // Index 0 is the map for a code without one of its own. The empty and the one-letter code must
    // also end there, although they are shorter than a language prefix.
    const std::pair<const char*, int> cases[] = {{"KO_KR", 1}, {"AR_SA", 2}, {"RU_RU", 3}, {"JA_JP", 4}, {"GR_GR", 5}, {"EN_US", 0}, {"", 0}, {"K", 0}};
    for (const auto& [code, map] : cases) EXPECT_EQ(Scaleform::FontMapIndexOf(code), map) << code;
}

TEST_F(CoordinatorTest, EachFontMapMapsTheThreeMovieFontsToItsLanguagesFonts) {
    // The index is the one FontMapIndexOf gives: 5 for "GR_GR", 1 for "KO_KR" and 0 for the rest.
    // The order of pFontMap and that function have to change together.
    const GFxFontMap::MapEntry* greek = coord->pFontMap[5]->GetFontMapping("$font_displayNumbers");
    ASSERT_NE(greek, nullptr);
    EXPECT_STREQ(greek->NewName, "Arial Greek");
    EXPECT_EQ(greek->ScaleFactor, 1.0f);
    EXPECT_EQ(static_cast<int>(greek->Flags), 4);
    const GFxFontMap::MapEntry* body = coord->pFontMap[1]->GetFontMapping("$font_bodyText");
    ASSERT_NE(body, nullptr);
    EXPECT_STREQ(body->NewName, "Interstate-Bold");
    const GFxFontMap::MapEntry* display = coord->pFontMap[0]->GetFontMapping("$font_displayText");
    ASSERT_NE(display, nullptr);
    EXPECT_STREQ(display->NewName, "Merit Badge");
}

TEST_F(CoordinatorTest, TheExtendedPoolStaysOffWithoutTenMiBOfVolumeZero) {
    ClearCaptured();
    coord->EnableExtendedMemAllocator();
    EXPECT_EQ(coord->mBlockAllocator.staticAllocator, nullptr);
    EXPECT_NE(Captured().find("no 10 MiB"), std::string::npos) << Captured();
    // Switching the pool off after it failed to come on must be harmless and leave the allocator
    // pointer null.
    coord->DisableExtendedMemAllocator();
    EXPECT_EQ(coord->mBlockAllocator.staticAllocator, nullptr);
}

// The check works on raw bytes and needs no coordinator, hence no fixture. It returns null for a
// blob it accepts and otherwise a text naming the part at fault.
TEST(ScaleformAssetCheckTest, BlobsWhosePartsRunOutsideAreRefused) {
    std::vector<uint8_t> good = MovieBlob("hud.gfx", {{1, "a.tga"}, {2, "b.tga"}});
    EXPECT_EQ(World::CheckScaleformAsset(good.data(), good.size()), nullptr);
    // Returns a copy of the good blob with one header word replaced, high byte first, so each case
    // differs from a valid blob in that single word.
    const auto with = [&](size_t at, uint32_t v) {
        std::vector<uint8_t> b = good;
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
        return b;
    };
    struct Case {
        std::vector<uint8_t> blob;
        const char* fault;
    };
    // A count of 0x20000000 times 8 bytes per id is 0x100000000, which is 0 in 32 bits, so the
    // check must not multiply in that width. The data offset lies one past the size. The last two
    // blobs stop right after the header and after "hud.", before the name's closing zero.
    const Case cases[] = {
        {with(0, 0xFFFFFFF0), "texture list"},
        {with(4, 0x20000000), "texture list"},
        {with(12, static_cast<uint32_t>(good.size() + 1)), "data offset"},
        {std::vector<uint8_t>(good.begin(), good.begin() + 16), "too short"},
        {std::vector<uint8_t>(good.begin(), good.begin() + 20), "file name"},
    };
    for (const Case& c : cases) {
        const char* fault = World::CheckScaleformAsset(c.blob.data(), c.blob.size());
        ASSERT_NE(fault, nullptr) << c.fault;
        EXPECT_NE(std::strstr(fault, c.fault), nullptr) << fault;
    }
    // The last texture name cut off at the blob's end.
    std::vector<uint8_t> cut = with(12, 0);
    // The names start at 40, after the 24 bytes of header and name and two ids of 8. Keeping 7
    // more bytes leaves "a.tga" whole and just the "b" of the second name. The data offset was set
    // to 0 because the real one, 52, lies beyond these 47 bytes and could be reported instead.
    const size_t names = 24 + 16;
    cut.resize(names + 7);
    EXPECT_NE(World::CheckScaleformAsset(cut.data(), cut.size()), nullptr);
    EXPECT_NE(std::strstr(World::CheckScaleformAsset(cut.data(), cut.size()), "texture names"), nullptr);
}

} // namespace

namespace {

TEST_F(CoordinatorTest, TheFontCacheTakesItsGeometryAtOnceAndTheRendererWithTheFirstMovie) {
    ASSERT_NE(coord->GetLoader(), nullptr);
    GFxFontCacheManager* cache = coord->GetLoader()->GetFontCacheManager();
    ASSERT_NE(cache, nullptr);
    const GFxFontCacheManager::TextureConfig& geometry = cache->GetTextureConfig();
    EXPECT_EQ(geometry.TextureWidth, 1024u);
    EXPECT_EQ(geometry.TextureHeight, 512u);
    EXPECT_EQ(geometry.MaxNumTextures, 1u);
    EXPECT_EQ(geometry.MaxSlotHeight, 48u);
    EXPECT_EQ(geometry.SlotPadding, 2u);
    EXPECT_EQ(geometry.TexUpdWidth, 256u);
    EXPECT_EQ(geometry.TexUpdHeight, 512u);
    EXPECT_TRUE(cache->IsDynamicCacheEnabled());
    EXPECT_EQ(cache->GetMaxRasterScale(), 1.0f);
    // The cache has its geometry but no renderer before the first movie. Registering one creates
    // the renderer, and the cache must then hold the same one as the coordinator.
    EXPECT_EQ(cache->GetRenderer(), nullptr);
    ASSERT_TRUE(Register(MovieBlob("menu.gfx", {})));
    ASSERT_NE(coord->GetRenderer(), nullptr);
    EXPECT_EQ(cache->GetRenderer(), coord->GetRenderer());
}

} // namespace
