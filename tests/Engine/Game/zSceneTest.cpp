/*
 * Exercises the queries on four-character scene ids, the pending portal, the black-and-white
 * switch, pack loading and the screen fade. Nearly all of them work on globals, such as the
 * current scene, `sceneFade` and the sound module, so the cases open and exit scenes themselves
 * and put back what they change. The fade cases go further: they write a small pack, load and
 * activate it, make its scene current, and then pass seconds to `zSceneFadeUpdate` by hand, so
 * that no real time is involved.
 */
#include "Engine/Game/zScene.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Core/x/xST.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScaleform.h"
#include "Engine/Game/zSoundModule.h"
#include "Source/Engine/Graphics/GlobalBWSettings.h"
#include "TestSupport.h"
#include "tests/Source/Engine/AssetManager/LoaderTestSupport.h"
#include "tools/PackDescription.h"

#include <string>

namespace {

TEST(zSceneTest, AScenePathGivesTheUpperCasedFirstFourCharactersOfItsName) {
    struct Case {
        const char* path;
        uint32_t id;
    };
    // An id packs four ASCII characters with the first in the highest byte: "JU01" is 0x4A553031,
    // and the two-letter "ab" fills only the upper half, 0x41420000. A name beginning "wmns" gives
    // MNUS rather than its own letters, whatever their case. An empty name or a null path gives 0.
    const Case cases[] = {
        {"/vyrn/levels/level_ju01/ju01", 0x4A553031},
        {"/vyrn/levels/level_wmns/wmnsmain", zSceneIdOf("MNUS")},
        {"/vyrn/levels/level_ju01/ju01.hip", zSceneIdOf("JU01")},
        {"rg02extra", zSceneIdOf("RG02")},
        {"/vyrn/levels/level_mnus/wMnS", zSceneIdOf("MNUS")},
        {"/vyrn/levels/", 0},
        {"/a/ab", 0x41420000},
        {"", 0},
        {nullptr, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(zScenePathToID(c.path), c.id) << (c.path ? c.path : "null");
}

TEST(zSceneTest, APendingPathGivesTheDestinationOnlyWhileASceneIsCurrent) {
    zPortalPending::Set("/vyrn/levels/level_ju02/ju02");
    // With no current scene there is nowhere to keep a pending portal, so the path just set is
    // dropped and the query gives null.
    EXPECT_EQ(zPortalPending::Get(), nullptr);
    zSceneOpen(zSceneIdOf("JU01"));
    zPortalPending::Set("/vyrn/levels/level_ju02/ju02");
    ASSERT_NE(globals.sceneCur, nullptr);
    // This refers into the current scene itself, so it has to be read before `zSceneExit` below.
    const zPortalPending& portal = globals.sceneCur->pendingPortal;
    EXPECT_EQ(portal.GetSceneID(), zSceneIdOf("JU02"));
    EXPECT_STREQ(portal.GetScenePath(), "/vyrn/levels/level_ju02/ju02");
    EXPECT_EQ(portal.GetDirectionIDCount(), 0);
    zSceneExit(0);
    EXPECT_EQ(globals.sceneCur, nullptr);
}

// Each level query against scene ids in and just outside its table: the current scene's, or the
// id given.
TEST(zSceneTest, LevelTablesNameTheirScenes) {
    // A failing row prints its query as a number, counted from 0 in this order.
    enum Query { MainMenu, Story, OsricLikesQuib, Chase, Biplane, BiplaneStory, AnyBiplane, Dirigible, Boss, Multiplayer, KeepsExtraPlayers };
    struct Case {
        Query query;
        // Four characters and the terminator.
        char id[5];
        bool is;
    };
    const Case cases[] = {
        {MainMenu, "MNUS", true},       {MainMenu, "MNUT", false},      {Story, "CSS1", true},          {Story, "JU01", true},
        {Story, "JU03", false},         {Story, "SKA1", true},          {Story, "SKM1", false},         {Story, "MNUS", false},
        {OsricLikesQuib, "PF01", true}, {OsricLikesQuib, "PF02", false}, {Chase, "ZZRC", true},         {Chase, "CYA1", true},
        {Chase, "CYA2", false},         {Biplane, "SKXY", true},        {Biplane, "AARO", true},        {Biplane, "SAKA", false},
        {Biplane, "AARP", false},       {BiplaneStory, "SKA0", true},   {BiplaneStory, "SKM1", false},  {AnyBiplane, "SKM4", true},
        {AnyBiplane, "SKM5", false},    {AnyBiplane, "AARO", true},     {Dirigible, "DG01", true},      {Dirigible, "DG02", false},
        {Boss, "CVA3", true},           {Boss, "JUA3", true},           {Boss, "RGA3", false},          {Multiplayer, "SKM1", true},
        {Multiplayer, "SKM4", true},    {Multiplayer, "SKM0", false},   {Multiplayer, "SKM5", false},   {Multiplayer, "SKMA", false},
        // A restart keeps the third and fourth players in the scenes beginning "DG0", the chase and the biplane scenes.
        {KeepsExtraPlayers, "DG01", true}, {KeepsExtraPlayers, "DG0Z", true}, {KeepsExtraPlayers, "DG10", false},
        {KeepsExtraPlayers, "PIRN", true}, {KeepsExtraPlayers, "AARO", true}, {KeepsExtraPlayers, "SKM2", true},
        {KeepsExtraPlayers, "JU01", false}, {KeepsExtraPlayers, "CVA3", false},
    };
    for (const Case& c : cases) {
        const uint32_t id = zSceneIdOf(c.id);
        // Some queries take the id and others look at the current scene, so each row opens its
        // scene whichever kind it asks for.
        zSceneOpen(id);
        bool is = false;
        switch (c.query) {
        case MainMenu: is = zSceneInMainMenu(); break;
        case Story: is = zSceneIsVyrnGameLevel(); break;
        case OsricLikesQuib: is = zSceneInOsricLikesQuib(); break;
        case Chase: is = zSceneIsChaseScene(id); break;
        case Biplane: is = zSceneIsBiplaneScene(id); break;
        case BiplaneStory: is = zSceneIsBiplaneStoryScene(id); break;
        case AnyBiplane: is = zSceneInAnyBiplaneScene(); break;
        case Dirigible: is = zSceneIsDirigible(); break;
        case Boss: is = zSceneIsBossLevel(); break;
        case KeepsExtraPlayers: is = zSceneKeepsExtraPlayers(id); break;
        case Multiplayer:
            is = zSceneIsMultiplayerLevel();
            // The form that takes an id must agree with the form that reads the current scene.
            EXPECT_EQ(zSceneIsMultiplayerLevel(id), c.is) << c.id;
            break;
        }
        EXPECT_EQ(is, c.is) << c.query << " " << c.id;
        // Leaves no scene current, both for the next row and for the checks after the loop.
        zSceneExit(0);
    }
    // Without a current scene no level is anything.
    EXPECT_FALSE(zSceneIsMultiplayerLevel());
    EXPECT_FALSE(zSceneInMainMenu());
    EXPECT_FALSE(zSceneIsVyrnGameLevel());
}

TEST(zSceneTest, ATeamMatchIsSubGameTypeOneInItsLowTwoBits) {
    const struct {
        int subGameType;
        bool team;
    } cases[] = {{0, false}, {1, true}, {2, false}, {3, false}, {5, true}, {-3, true}, {6, false}};
    const int saved = globals.subGameType;
    for (const auto& c : cases) {
        globals.subGameType = c.subGameType;
        EXPECT_EQ(zSceneIsTeamMatch(), c.team) << c.subGameType;
    }
    globals.subGameType = saved;
}

// The black-and-white switch starts a fade only when it changes something.
TEST(zSceneTest, TheBlackAndWhiteSwitchStartsOnlyAFadeThatChangesSomething) {
    // The switch lives in globals, so the case starts from a known state, in colour with no fade
    // running.
    zSceneResetBWSwitch();
    EXPECT_FALSE(Graphics::GlobalBWSettings::Enabled);
    zSceneSetBWSwitchParams(2.0f, true); // back to colour while in colour: nothing
    EXPECT_FALSE(Graphics::GlobalBWSettings::Enabled);
    EXPECT_EQ(BWSwitchTime, 0.0f);
    zSceneSetBWSwitchParams(1.5f, false); // to grey
    EXPECT_TRUE(Graphics::GlobalBWSettings::Enabled);
    EXPECT_EQ(BWSwitchTime, 1.5f);
    // The tick starts at the fade's whole length.
    EXPECT_EQ(BWSwitchTimerTick, 1.5f);
    EXPECT_FALSE(BWSwitchReversed);
    zSceneSetBWSwitchParams(3.0f, false); // to grey while grey: nothing
    // The refused request leaves the running fade's 1.5 seconds alone instead of replacing them
    // with its 3.
    EXPECT_EQ(BWSwitchTime, 1.5f);
    zSceneSetBWSwitchParams(1.0f, true); // back to colour
    // The effect stays enabled on the way back to colour, because the picture is still grey when
    // that fade begins.
    EXPECT_TRUE(Graphics::GlobalBWSettings::Enabled);
    EXPECT_EQ(BWSwitchTimerTick, 1.0f);
    EXPECT_TRUE(BWSwitchReversed);
    // A reset drops the fade that was just started without waiting for its time to run out.
    zSceneResetBWSwitch();
    EXPECT_FALSE(Graphics::GlobalBWSettings::Enabled);
    EXPECT_EQ(BWSwitchTime, 0.0f);
    EXPECT_EQ(BWSwitchTimerTick, 0.0f);
    EXPECT_FALSE(BWSwitchReversed);
}

class zScenePackTest : public EngineTest {};

TEST_F(zScenePackTest, APackThatCannotBePreloadedFailsOnlyWhenTheOptionsAskForIt) {
    // No domain directory is loaded: no pack can be preloaded.
    EXPECT_FALSE(zSceneLoadPackFile(zSceneIdOf("FONT"), 1, false, "/vyrn/global_scenes/font"));
    // With options of 0 a pack that could not be preloaded is not reported as a failure.
    EXPECT_TRUE(zSceneLoadPackFile(zSceneIdOf("FONT"), 0, false, ""));
    // Nothing is loading, so a step has finished.
    EXPECT_TRUE(zSceneLoadPackFileStep(zSceneIdOf("FONT"), 1));
}

} // namespace

namespace {

// The fade's callback is a plain function without arguments, so its calls are counted in a global,
// which `SetUp` sets back to zero.
int gCallbacks = 0;
void CountCallback() { ++gCallbacks; }

// The fade movie: a UI movie object of the scene, named through a UID reference. Movies do not play
// yet, so the test makes the object itself from the record's base.
class zSceneFadeTest : public LoaderTest {
protected:
    static constexpr uint32_t kScaleformType = 198;

    void SetUp() override {
        LoaderTest::SetUp();
        xMemInitAllocList();
        xSTStartup();
        // Objects of this type in the pack are built by `CreateMovie`, so this must be in place
        // before a scene is loaded.
        Util::g_rttidDataTable[kScaleformType].createCB = &CreateMovie;
        sceneFade = SceneFade{};
        gCallbacks = 0;
        // A master fade an earlier scene began runs on until the sound module's frames end it, and a
        // fade-in under way is not begun again: the case starts with none, as the module starts.
        zSoundModule& sound = Sound();
        sound.fadeFraction = 0.0f;
        sound.fadeCurrentTime = 0.0f;
        sound.fadeTotalTime = 1.0f;
        sound.isFadeIn = false;
        sound.beforeFadeInTime = 0.0f;
    }
    void TearDown() override {
        // The scene is left first, while its objects still exist. A case that failed before
        // opening one has nothing to leave.
        if (globals.sceneCur) zSceneExit(0);
        // `sceneFade` points at the loaded movie, so it is cleared before the assets go.
        sceneFade = SceneFade{};
        // The loaded scene's table goes with the test, so that no later test reads its freed assets.
        xSTShutdown();
        LoaderTest::TearDown();
    }
    // Takes the object's base, its id included, from the start of the pack's blob, which is how
    // the movie comes to have id 0x50. Gives null when no entity could be made.
    static World::Entity* CreateMovie(World::EntityHandleBase* handle, void* blob) {
        auto* movie = World::xOGEntityNew<zScaleform>(handle);
        if (movie) xBaseInit(movie, static_cast<Zozu::xBaseAsset*>(blob));
        return movie;
    }

    /// Loads the scene "FADE" whose objects the description's blobs are, activates them and makes
    /// the scene current.
    void LoadFadeScene(const std::string& blobs) {
        // The steps depend on each other: the pack and the directory naming it are written before
        // `Boot`, and the domain is loaded before it is activated. A failed ASSERT leaves only
        // this function, not the test that called it.
        PackTool::Pack pack;
        std::string error;
        ASSERT_TRUE(PackTool::ParsePackDescription("domain FADE.PQ\nparcel P lang 0\n" + blobs, root_, "fade", pack, error)) << error;
        WritePack("packs/fade.PQ", pack);
        WriteDirectory({{"FADE.PQ", "packs/fade.PQ"}});
        Boot();
        ASSERT_EQ(xSTPreLoadScene(zSceneIdOf("FADE"), nullptr, 1, nullptr), kSTPreloadStarted);
        // The step returns the share loaded so far, and 1.0 means the whole scene is in.
        ASSERT_TRUE(RunUntil([] { return xSTLoadStep(0) >= 1.0f; }));
        Domains::Domain* d = Mgr()->FindDomain("FADE.PQ");
        ASSERT_NE(d, nullptr);
        d->domainPriv->QueueActivation();
        // Activation is only queued above, so this waits for it to finish; the fade's set-up then
        // finds the movie by its reference.
        ASSERT_TRUE(RunUntilStatus("FADE.PQ", Domains::Domain::ACTIVE));
        zSceneOpen(zSceneIdOf("FADE"));
    }
    // Describes a reference called `name` that leads to a movie with id 0x50. Another name gives a
    // scene that holds a movie the fade cannot find.
    static std::string Movie(const char* name) {
        return std::string("blob 0x10 UIDReference\n  hash ") + name +
               "\n  u32 0\n  u64 0x50\nblob 0x50 ScaleformPlayer\n  u64 0x50\n  type ScaleformPlayer\n  u16 0 1\n  pad 1024\n";
    }
    static zSoundModule& Sound() { return *GlobalGetSoundModule(); }
};

TEST_F(zSceneFadeTest, TheSetUpFadesInFromBlackOverOneSecond) {
    LoadFadeScene(Movie("ScreenFade_reference"));
    zScreenFadeSetup();
    ASSERT_NE(sceneFade.movie, nullptr);
    EXPECT_EQ(sceneFade.movie->id, 0x50u);
    EXPECT_EQ(sceneFade.state, SceneFade::kFadingIn);
    EXPECT_FALSE(zSceneIsNotFading());
    // The sound's master fade runs for the same second as the picture.
    EXPECT_EQ(Sound().fadeTotalTime, 1.0f);
    EXPECT_TRUE(Sound().isFadeIn);
    zSceneFadeUpdate(0.5f);
    EXPECT_FALSE(zSceneIsNotFading());
    // Two halves add up to exactly 1.0 in floating point, so the fade ends on this update.
    zSceneFadeUpdate(0.5f);
    EXPECT_TRUE(zSceneIsNotFading());
    EXPECT_EQ(sceneFade.timer, 0.0f);
}

TEST_F(zSceneFadeTest, AFadeOutCallsItsCallbackOnceTheScreenIsBlack) {
    LoadFadeScene(Movie("ScreenFade_reference"));
    zScreenFadeSetup();
    // Finishes the set-up's fade-in, so the fade-out starts from a clear screen.
    zSceneFadeUpdate(1.0f);
    zSceneFadeOut(&CountCallback, true);
    EXPECT_EQ(sceneFade.state, SceneFade::kFadingOut);
    EXPECT_FALSE(Sound().isFadeIn);
    zSceneFadeOut(nullptr, false); // while fading out, no callback leaves the one there
    zSceneFadeUpdate(0.99f);
    EXPECT_EQ(gCallbacks, 0);
    // 0.99f and 0.01f together cover the full second even after rounding, so the callback is due
    // here and not an update later.
    zSceneFadeUpdate(0.01f);
    EXPECT_EQ(gCallbacks, 1);
    EXPECT_EQ(sceneFade.state, SceneFade::kBlack);
    // The callback is let go once called, so later updates cannot run it again.
    EXPECT_EQ(sceneFade.fadeOutCB, nullptr);
    // Already black: the callback runs at once and the screen stays black.
    zSceneFadeOut(&CountCallback, false);
    // No update came between, so the second call was made by `zSceneFadeOut` itself.
    EXPECT_EQ(gCallbacks, 2);
    EXPECT_EQ(sceneFade.state, SceneFade::kBlack);
    zSceneFadeIn();
    EXPECT_EQ(sceneFade.state, SceneFade::kFadingIn);
}

TEST_F(zSceneFadeTest, BlackAndResetCompletesAtTheNextUpdate) {
    LoadFadeScene(Movie("ScreenFade_reference"));
    zScreenFadeSetup();
    // The set-up's fade-in is still under way here; the request does not wait for it.
    zSceneBlackAndResetRightAway();
    EXPECT_EQ(sceneFade.fadeOutCB, &zSceneReset);
    EXPECT_EQ(Sound().fadeFraction, 0.0f); // silenced at once
    EXPECT_EQ(Sound().fadeCurrentTime, 0.0f);
    // The count is global and may already have grown, so only the difference is checked.
    const int resets = numResets;
    // Even a step of zero seconds completes it, as the fade already stands at its end.
    zSceneFadeUpdate(0.0f);
    EXPECT_EQ(numResets, resets + 1);
    // The reset runs as the fade-out's callback and starts a fade-in, so the update must not set
    // the state to black after calling it.
    EXPECT_EQ(sceneFade.state, SceneFade::kFadingIn) << "the reset fades back in";
}

TEST_F(zSceneFadeTest, WithoutTheMovieAFadeOutStillTakesItsSecondAndCallsBack) {
    LoadFadeScene(Movie("SomeOtherMovie_reference"));
    zScreenFadeSetup();
    EXPECT_EQ(sceneFade.movie, nullptr);
    // The set-up starts no fade when it finds no movie.
    EXPECT_TRUE(zSceneIsNotFading());
    zSceneFadeOut(&CountCallback, true);
    EXPECT_FALSE(zSceneIsNotFading());
    // The fade's time is counted without a movie to show it.
    zSceneFadeUpdate(0.5f);
    EXPECT_EQ(gCallbacks, 0);
    zSceneFadeUpdate(0.5f);
    EXPECT_EQ(gCallbacks, 1) << "a portal waiting on the fade still leaves";
}

TEST_F(zSceneFadeTest, WithoutTheMovieAResetFadesBackInSoThatTheNextFadeOutTakesItsSecond) {
    LoadFadeScene(Movie("SomeOtherMovie_reference"));
    zScreenFadeSetup();
    zSceneBlackAndResetRightAway();
    EXPECT_FALSE(zSceneIsNotFading());
    const int resets = numResets;
    zSceneFadeUpdate(0.0f);
    EXPECT_EQ(numResets, resets + 1);
    EXPECT_EQ(sceneFade.state, SceneFade::kFadingIn) << "the reset fades back in";
    EXPECT_TRUE(Sound().isFadeIn);
    // A portal taken while the reset fades in, and one taken after: each waits a whole second.
    for (const float wait : {0.5f, 1.0f}) {
        // From the start of a fade-in, 0.5 stops halfway and 1.0 finishes it. In both rounds the
        // fade-out must still last a full second, not just the part already faded in.
        zSceneFadeUpdate(wait);
        zSceneFadeOut(&CountCallback, true);
        EXPECT_EQ(gCallbacks, 0);
        zSceneFadeUpdate(0.99f);
        EXPECT_EQ(gCallbacks, 0);
        zSceneFadeUpdate(0.01f);
        EXPECT_EQ(gCallbacks, 1);
        gCallbacks = 0;
        // Starts the next round as the first one started, with a fade-in just begun from black.
        zSceneFadeIn();
    }
}

TEST_F(zSceneFadeTest, AReferenceToAnObjectOfAnotherTypeIsNoFadeMovie) {
    LoadFadeScene("blob 0x10 UIDReference\n  hash ScreenFade_reference\n  u32 0\n  u64 0x60\n"
                  "blob 0x60 EventSpy\n  u64 0x60\n  type EventSpy\n  u16 0 1\n  pad 8\n  u32 0\n  ptr end\n  u32 0\n  ptr end\n"
                  "  u32 0\n  ptr end\n  label end\n");
    // The reference does resolve, so the missing movie below comes from the object's type and not
    // from a failed lookup.
    ASSERT_NE(zSceneFindEntity("ScreenFade_reference"), nullptr);
    zScreenFadeSetup();
    EXPECT_EQ(sceneFade.movie, nullptr);
}

} // namespace
