#include "Engine/Game/zMainApp.h"

#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xST.h"
#include "Engine/Game/GameDiscTest.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zGameLoop.h"
#include "Engine/Game/zGameScene.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zMain.h"
#include "Engine/Game/zMainBootMenu.h"
#include "Engine/Game/zMainINI.h"
#include "Engine/Game/zMainInit.h"
#include "Engine/Game/zMainLanguageScreen.h"
#include "Engine/Game/zMainOGModule.h"
#include "Engine/Game/zMenu.h"
#include "Engine/Game/zModule.h"
#include "Engine/Game/zNGLoadingScreen.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zViewport.h"
#include "Source/Engine/Graphics/Display.h"
#include "Source/Engine/Graphics/SceneGraph.h"
#include "Source/Engine/System/Globals.h"
#include "Source/Engine/TRC/HomeMenu.h"
#include "Source/Engine/TRC/HomeMenuModule.h"
#include "Source/Engine/TRC/TRCModule.h"
#include "Source/Engine/UI/FontModule.h"
#include "Source/Engine/World/WorldPrivate.h"
#include "Source/Engine/World/xOGModel.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr const char* kDemoIni = "ShowMenuOnBoot=0\nBOOT=/vyrn/levels/level_ju01/ju01.hip\nDefaultRegion=EN_US\nLanguageSetting=EN_US\n";

class zMainAppTest : public GameDiscTest {
protected:
    void SetUp() override {
        GameDiscTest::SetUp();
        gGameRoot = root_.c_str();
        Globals::dt = 1.0f / 60.0f;
        memoryLevels_ = memWatermark.numWatermarks;
        kept_ = Kept::Now();
        std::copy(std::begin(Pads().humanPads), std::end(Pads().humanPads), std::begin(humanPads_));
        std::copy(std::begin(Pads().aiPads), std::end(Pads().aiPads), std::begin(aiPads_));
        // The game's mode and state as the program starts, which the state trace reports changing.
        gGameMode = eGameMode_Boot;
        gGameState = eGameState_Dead;
    }
    // The game's own exits for what a case started: the scene, the start-up's services (the module
    // lists stand for them), then the game module's exit, which also forgets the INI file. The
    // memory levels the start-up pushed, which the program keeps to its end, and the game's mode,
    // which no exit puts back, return to where the case found them.
    void TearDown() override {
        if (globals.sceneCur) zGameExit();
        if (g_modlist.list) {
            zMainSetGameState(eMainShutdown);
            UpdateGameApp();
        }
        zMainReleaseINI();
        zMainAppShutdown();
        if (memWatermark.numWatermarks > memoryLevels_) xMemPopBase(memoryLevels_);
        gGameMode = eGameMode_Boot;
        gGameState = eGameState_Dead;
        kept_.PutBack();
        std::copy(std::begin(humanPads_), std::end(humanPads_), std::begin(Pads().humanPads));
        std::copy(std::begin(aiPads_), std::end(aiPads_), std::begin(Pads().aiPads));
        // As the game's disconnect of the pads leaves them.
        globals.firstStartPressed = false;
        globals.playerPort = -1;
        globals.player2Port = -1;
        gGameRoot = nullptr;
        GameDiscTest::TearDown();
    }
    // Updates until the state is reached (at most `limit` updates); the states passed through.
    std::vector<eModGameState> RunUntil(eModGameState state, int limit = 50) {
        std::vector<eModGameState> seen{zMainGetGameState()};
        for (int i = 0; i < limit && zMainGetGameState() != state; ++i) {
            UpdateGameApp();
            if (zMainGetGameState() != seen.back()) seen.push_back(zMainGetGameState());
        }
        return seen;
    }

private:
    // What the start-up hands the engine once per program: its hooks for models and animations, its
    // interface to the console's checks and its consent to the shut-down, the HOME menu's refusal icon
    // and the font's prototype.
    struct Kept {
        uint64_t (*findUIDByName)(const char*);
        void (*bindAnimation)(World::xOGModel*);
        void (*releaseAnimations)(World::xOGModel*);
        void (*releaseDecals)(const World::xOGModel*);
        xAnimBlobEvalFn animEval;
        TRC::GameInterface* gameInterface;
        TRC::ShutdownCallback shutdownCallback;
        void (*disabledIcon)();
        unsigned long long fontPrototype;

        static Kept Now() {
            return {World::xOGModel::findUIDByName, World::xOGModel::bindAnimation, World::xOGModel::releaseAnimations,
                    World::xOGModel::releaseDecals,  xAnimBlobEval,                    TRC::trcModule->gameInterface,
                    TRC::shutdownCallback,           HomeMenu::hbmDisabledCB,          UI::FontModule::prototypeID};
        }
        void PutBack() const {
            World::xOGModel::findUIDByName = findUIDByName;
            World::xOGModel::bindAnimation = bindAnimation;
            World::xOGModel::releaseAnimations = releaseAnimations;
            World::xOGModel::releaseDecals = releaseDecals;
            xAnimBlobEval = animEval;
            TRC::trcModule->gameInterface = gameInterface;
            TRC::shutdownCallback = shutdownCallback;
            HomeMenu::hbmDisabledCB = disabledIcon;
            UI::FontModule::prototypeID = fontPrototype;
        }
    };
    static zPlayerInputPadMgr& Pads() { return *zPlayerInputNS::GetPadManager(); }
    int memoryLevels_ = 0;
    Kept kept_{};
    // The pad manager's slots, which the start-up points at the game's inputs for the whole run.
    zPlayerInputPadMgr::PadData humanPads_[zPlayerInputPadMgr::kPlayers]{};
    zPlayerInputPadMgr::PadData aiPads_[zPlayerInputPadMgr::kPlayers]{};
};

TEST_F(zMainAppTest, WithTheMenuOffTheStartUpWalksIntoTheIniStartScene) {
    Write("vyrn09.ini", kDemoIni);
    testing::internal::CaptureStdout();
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::State));
    const std::vector<eModGameState> seen = RunUntil(eSceneGameplay);
    Host::GetHarness().SetTraces(0);
    const std::string trace = testing::internal::GetCapturedStdout();
    EXPECT_EQ(seen, (std::vector<eModGameState>{eMainInit, eGameInit, eSceneInit, eScenePostInit, eScenePostLoadScreen, eSceneGameplay}));
    EXPECT_EQ(trace,
              "state init eDoneStrap\nstate init eLanguageDone\nstate init eLoadingFont\nstate init eLoadingBulk\n"
              "state init eLoadingMish\nstate init eLoadingMnui\nstate init eFinishingMovies\nstate app eGameInit\n"
              "state mode eGameMode_Game\nstate game eGameState_FirstTime\nstate app eSceneInit\n"
              "state scene eLoadingPlayer\nstate scene eLoadingScenes\nstate scene eInitObjects\nstate scene eSceneInit\n"
              "state app eScenePostInit\n"
              "state game eGameState_Playing\nstate app eScenePostLoadScreen\nstate app eSceneGameplay\n");
    EXPECT_EQ(gameSceneID, zSceneIdOf("JU01"));
    EXPECT_STREQ(gameScene, "/vyrn/levels/level_ju01/ju01");
    ASSERT_NE(globals.sceneCur, nullptr);
    EXPECT_EQ(globals.sceneCur->sceneID, zSceneIdOf("JU01"));
    EXPECT_EQ(globals.playerPort, 0);
    EXPECT_TRUE(globals.firstStartPressed);
    EXPECT_EQ(sShowMenuOnBoot, 1);
    // The game's languages fall back to the default when the start-up screens are skipped.
    EXPECT_STREQ(gConsoleLanguage, "EN_US");
    EXPECT_STREQ(xSTGetLocalizationCode(), "EN_US");
    EXPECT_FALSE(gNGLoadingScreen.IsActive());
    EXPECT_TRUE(HomeMenu::homeMenuModule->isAllowed);
    EXPECT_FALSE(zViewportNS::splitscreenDisabled);
    // The game-level managers are registered, and every start-up level is open.
    EXPECT_EQ(g_modlist.cnt, 6);
    EXPECT_EQ(static_cast<zModule*>(g_modlist.list[1])->tag_module, 0x504A544D); // 'PJTM'
    EXPECT_STREQ(static_cast<zModule*>(g_modlist.list[1])->nam_module, "Projectile Manager");
    EXPECT_EQ(static_cast<zModule*>(g_modlist.list[2])->tag_module, 0x4143484D); // 'ACHM'
    EXPECT_STREQ(static_cast<zModule*>(g_modlist.list[2])->nam_module, "Achievements Manager");
    EXPECT_EQ(static_cast<zModule*>(g_modlist.list[3])->tag_module, 0x504F574D); // 'POWM', before the ninja manager
    EXPECT_STREQ(static_cast<zModule*>(g_modlist.list[3])->nam_module, "POW Manager");
    EXPECT_EQ(static_cast<zModule*>(g_modlist.list[4])->tag_module, static_cast<int>(zSceneIdOf("NNMG")));
    EXPECT_EQ(static_cast<zModule*>(g_modlist.list[5])->tag_module, 0x53434D47); // 'SCMG'
    EXPECT_STREQ(static_cast<zModule*>(g_modlist.list[5])->nam_module, "SearchManager");
    EXPECT_EQ(loopMemBaseIdx, 4);
    EXPECT_NE(TRC::shutdownCallback, nullptr);
}

TEST_F(zMainAppTest, TheFirstStepShowsTheConsoleLanguageAndTheChoiceFollowsTheList) {
    Write("vyrn09.ini", "DefaultRegion=DE_DE\nLanguageSetting=DE_DE\nLanguageSetting=FR_FR\n");
    ASSERT_FALSE(zMainInit());
    EXPECT_EQ(gameInitState, eDoneStrap);
    EXPECT_STREQ(xSTGetLocalizationCode(), "EN_UK");
    // No wrist-strap movie is found: the language is chosen from the list and the console's language.
    while (!zMainInit()) {
    }
    EXPECT_STREQ(xSTGetLocalizationCode(), "DE_DE");
}

TEST_F(zMainAppTest, WithoutTheFileTheFrontEndRunsTheMenuSceneAndWaitsForAChoice) {
    RunUntil(eSceneInit, 40);
    EXPECT_EQ(zMainGetGameState(), eGameInit);
    EXPECT_EQ(zMainBootMenuStatus(), BootMenu_Loop);
    EXPECT_EQ(sInMenu, 1);
    EXPECT_EQ(zGameModeGet(), eGameMode_Title);
    EXPECT_EQ(zGameStateGet(), eTitleState_Start);
    ASSERT_NE(globals.sceneCur, nullptr);
    EXPECT_TRUE(zSceneInMainMenu());
}

// Every menu after the program's first turns the game's rendering off until a choice is made; a game
// shut down in the menu starts its next run with rendering on.
TEST_F(zMainAppTest, AMenuLeftWithoutAChoiceGivesTheRenderingBack) {
    zMenuNS::dontClearScreenFirstTime = false;
    RunUntil(eSceneInit, 40);
    ASSERT_EQ(zMainBootMenuStatus(), BootMenu_Loop);
    EXPECT_FALSE(Graphics::SceneGraph::renderGameComponents);
    zGameExit();
    zMainSetGameState(eMainShutdown);
    UpdateGameApp();
    zMainAppShutdown();
    EXPECT_TRUE(Graphics::SceneGraph::renderGameComponents);
}

TEST_F(zMainAppTest, StatesTheStartUpNeverUsesDoNothing) {
    for (eGameInitState state : {eShowingLegalScreen, eShowingNoHDDSpaceScreen, eDoneHDDCheck}) {
        gameInitState = state;
        EXPECT_FALSE(zMainInit());
        EXPECT_EQ(gameInitState, state);
    }
}

TEST_F(zMainAppTest, TheWindDownPreparesTheStopOnceAndHandsOverOnTheFourthUpdate) {
    zSceneOpen(zSceneIdOf("JU01"));
    zGameLoopStartup();
    for (int visit = 0; visit < 2; ++visit) {
        zMainSetGameState(eScenePostInit);
        gNGLoadingScreen.Start(nullptr, 0, 0);
        UpdateGameApp();
        UpdateGameApp();
        UpdateGameApp();
        EXPECT_EQ(zMainGetGameState(), eScenePostInit);
        EXPECT_FALSE(HomeMenu::homeMenuModule->isAllowed);
        UpdateGameApp();
        EXPECT_EQ(zMainGetGameState(), eScenePostLoadScreen);
        EXPECT_FALSE(HomeMenu::homeMenuModule->isAllowed);
    }
    // Closing the loading screen plays a game frame in the same update.
    const unsigned int frames = gFrameCount;
    UpdateGameApp();
    EXPECT_EQ(zMainGetGameState(), eSceneGameplay);
    EXPECT_EQ(gFrameCount, frames + 1);
    EXPECT_FALSE(gNGLoadingScreen.IsActive());
    EXPECT_TRUE(HomeMenu::homeMenuModule->isAllowed);
}

TEST_F(zMainAppTest, ALoadThatWaitsForSetUpIsNotStartedAgain) {
    zMainSetGameState(eSceneInit);
    // While the console shuts down the set-up waits.
    TRC::RequestShutdown(TRC::ShutdownOutcome::PowerOff);
    UpdateGameApp();
    UpdateGameApp();
    ASSERT_NE(globals.sceneCur, nullptr);
    // The load started the loading screen, which refuses the HOME button menu; a second start would
    // refuse it again.
    EXPECT_FALSE(HomeMenu::homeMenuModule->isAllowed);
    HomeMenu::homeMenuModule->isAllowed = true;
    for (int i = 0; i < 5; ++i) UpdateGameApp();
    EXPECT_EQ(zMainGetGameState(), eSceneInit);
    EXPECT_TRUE(HomeMenu::homeMenuModule->isAllowed);
}

TEST_F(zMainAppTest, FrameResultsLeadToTheNextSceneOrTheFrontEnd) {
    zSceneOpen(zSceneIdOf("JU01"));
    zGameLoopStartup();
    zMainSetGameState(eSceneGameplay);
    UpdateGameApp();
    EXPECT_EQ(zMainGetGameState(), eSceneGameplay);

    zPortalPending::Set("/vyrn/levels/level_rg01/rg01");
    zGameStateSwitch(eGameState_SceneSwitch);
    UpdateGameApp();
    EXPECT_EQ(zMainGetGameState(), eSceneExit);
    UpdateGameApp();
    EXPECT_EQ(zMainGetGameState(), eSceneInit);
    EXPECT_EQ(globals.sceneCur, nullptr);
    EXPECT_EQ(gameSceneID, zSceneIdOf("RG01"));

    zSceneOpen(zSceneIdOf("RG01"));
    zMainSetGameState(eSceneGameplay);
    zGameStateSwitch(eGameState_Dead);
    UpdateGameApp();
    EXPECT_EQ(zMainGetGameState(), eGameShutdown);
    UpdateGameApp();
    EXPECT_EQ(zMainGetGameState(), eGameInit);
    EXPECT_EQ(globals.sceneCur, nullptr);
}

TEST_F(zMainAppTest, ScenePathsOfAHundredTwentyEightCharactersOrMoreAreCutAndTerminated) {
    for (size_t length : {127u, 128u, 300u}) {
        const std::string path(length, 'p');
        zMainSetNextScene(7, path.c_str());
        EXPECT_EQ(std::string(gameScene), path.substr(0, 127)) << length;
    }
    zMainSetNextScene(0, nullptr);
    EXPECT_STREQ(gameScene, "");
}

TEST_F(zMainAppTest, TheModuleBuildsAndAttachesTheRenderGraph) {
    mainOGMod.Startup(2);
    Graphics::Display::Create(); // the display starts rendering before the game's module
    mainOGMod.RenderStartup(2);
    mainOGMod.FirstUpdate(2);
    Graphics::Scene* scene = ZevaroDE::TheScene.scene;
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(World::WorldPrivate::primaryScene, scene);
    EXPECT_NE(ZevaroDE::TheScene.sceneBuffer, nullptr);
    EXPECT_TRUE(scene->created && scene->allAttached);
    ASSERT_EQ(scene->views.size, 2);
    EXPECT_EQ(scene->views[0], &ZevaroDE::MainScreenView);
    EXPECT_EQ(scene->views[1], ZevaroDE::TheProjectShadowView);
    EXPECT_EQ(ZevaroDE::MainScreenView.hackRenderOrder, 100);
    EXPECT_EQ(ZevaroDE::MainScreenView.spaces[0], &ZevaroDE::TheCameraSpace);
    EXPECT_TRUE(ZevaroDE::MainScreenView.ready && ZevaroDE::MainScreenView.attached);
    EXPECT_EQ(ZevaroDE::TheCameraSpace.spaceFilter, 1);
    EXPECT_EQ(ZevaroDE::TheCameraSpace.target, &ZevaroDE::TheScreenTarget);
    // Four tiles per colour channel: bucket 4 is the green channel's first tile.
    EXPECT_EQ(ZevaroDE::TheProjectShadowBucketList[4].fbMask, 2u);
    EXPECT_EQ(Graphics::HackGetScreenView(), &ZevaroDE::MainScreenView);
    EXPECT_EQ(ZevaroDE::TheScreenTarget.width, 640);
    EXPECT_EQ(Graphics::HackGetMonitorAspectRatio(), 640.0f / 480.0f);

    // Once the start-up is over the render start-up leaves the target alone.
    mainOGMod.RenderShutdown(2);
    zMainSetGameState(eSceneGameplay);
    mainOGMod.RenderStartup(2);
    EXPECT_EQ(ZevaroDE::TheScreenTarget.width, 0);
    mainOGMod.Shutdown(2);
    EXPECT_EQ(ZevaroDE::TheScene.sceneBuffer, nullptr);
    // The module's exit leaves the start-up at its first step: a second start walks it again.
    EXPECT_EQ(zMainGetGameState(), eMainInit);
    Graphics::Display::Destroy(); // as the display's own shut-down after the game's module
}

TEST(zMainTest, TheSerializerTableHasItsClientsAndEnds) {
    for (int row = 0; row < kSerialSizeRows; ++row) EXPECT_NE(g_xser_sizeinfo[row].idtag, 0u) << row;
    EXPECT_EQ(g_xser_sizeinfo[kSerialSizeRows].idtag, 0u);
    EXPECT_EQ(g_xser_sizeinfo[kSerialSizeRows].needsize, 0);
    EXPECT_EQ(g_xser_sizeinfo[17].idtag, xSerialMakeId("MNUS"));
    EXPECT_EQ(g_xser_sizeinfo[17].needsize, 2048);
    EXPECT_STREQ(zMainGameTitle(12), zMainGameTitle(1));
}

} // namespace
