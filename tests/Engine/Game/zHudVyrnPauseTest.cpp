// The HUD's pause: the pause menu the scene names, else the fixed one, driven only by the pausing
// controller; in a story level only the primary controller's Pause button pauses.
#include "Engine/Game/zGame.h"
#include "Engine/Game/zGameLoop.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zHudVyrn.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInputAI.h"
#include "Engine/Game/zScaleform.h"
#include "tests/Engine/Game/SceneObjectTestSupport.h"

#include <vector>

namespace zHudVyrnPauseTest {

constexpr uint64_t kFixedPauseMenu = 0x0000000600003077;
constexpr uint64_t kScenePauseMenu = 0x0000000200000077;
constexpr uint64_t kPauseTypeMovie = 0x0000000200000078; // its record says it is a pause movie (type 4)

/// A person's controller on one port, whose Pause button is down while `pausePressed`.
struct Controller : zPlayerInputAI {
    zPlayerInputNS::OwnerType GetOwnerType() override { return zPlayerInputNS::OWNER_HUMAN; }
    uint32_t GetPlayerInputPort() override { return port; }
    int Pressed(Action which, bool, bool) override { return which == zPlayerInputNS::GAMEACTION_PAUSE && pausePressed; }
    uint32_t port = 0;
    bool pausePressed = false;
};

class HudPauseTest : public SceneObjectTest {
protected:
    void SetUp() override {
        SceneObjectTest::SetUp();
        saved = globals;
        mode = gGameMode;
        state = gGameState;
        gGameMode = eGameMode_Game;
        gGameState = eGameState_Playing;
        ASSERT_TRUE(LoadRecords(Movies()));
        record.base.id = 0x4D5;
        hud.Init(&record);
        controller.port = 2;
        player.pad = &controller;
        player.playerInput = &controller;
        globals.players = zPlayerContainer{};
        globals.players.playerArray[0] = &player;
        globals.players.numPlayers = 1;
        globals.playerPort = 2;
    }
    void TearDown() override {
        globals.players = saved.players;
        SceneObjectTest::TearDown();
        globals = saved;
        gGameMode = mode;
        gGameState = state;
    }
    static TestRecord MovieRecord(uint64_t id) { return TestRecord{id, "ScaleformPlayer", 1, "pad 204", "pad 12", {}, ""}; }
    /// The scene's movies: the fixed pause menu, one the scene may name, and one whose record says it is a pause movie.
    virtual std::vector<TestRecord> Movies() const {
        return {MovieRecord(kFixedPauseMenu), MovieRecord(kScenePauseMenu),
                TestRecord{kPauseTypeMovie, "ScaleformPlayer", 1, "pad 200\n  u32 4", "pad 12", {}, ""}};
    }

    zGlobals saved;
    eGameMode mode = eGameMode_Boot;
    eGameState state = eGameState_Playing;
    Zozu::HudVyrn record{};
    zHudVyrn hud;
    Controller controller;
    zPlayer player;
    Zozu::Scene sceneRecord{};
};

TEST_F(HudPauseTest, WithoutASceneMenuTheFixedOnePlaysForThePausingControllerOnly) {
    hud.HandleEvent(nullptr, 0x322464E5, nullptr);
    EXPECT_EQ(gGameMode, eGameMode_Pause);
    auto* menu = Find<zScaleform>(kFixedPauseMenu);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->playRefCount, 1);
    EXPECT_EQ(menu->curPads, 1u << 2);
    EXPECT_EQ(menu->curPointers, 1u << 2);
    EXPECT_EQ(Find<zScaleform>(kScenePauseMenu)->playRefCount, 0);
}

TEST_F(HudPauseTest, TheScenesPauseMenuComesFirst) {
    sceneRecord.pauseMenu = kScenePauseMenu;
    globals.sceneCur->parameters = &sceneRecord;
    hud.PauseGame(0);
    EXPECT_EQ(Find<zScaleform>(kScenePauseMenu)->playRefCount, 1);
    EXPECT_EQ(Find<zScaleform>(kFixedPauseMenu)->playRefCount, 0);
    globals.sceneCur->parameters = nullptr;
}

TEST_F(HudPauseTest, InAStoryLevelOnlyThePrimaryControllersPauseButtonPauses) {
    globals.sceneCur->sceneID = zSceneIdOf("JU01");
    controller.pausePressed = true;
    globals.playerPort = 0;
    hud.Update(0.0f);
    EXPECT_EQ(gGameMode, eGameMode_Game);
    globals.playerPort = 2;
    hud.Update(0.0f);
    EXPECT_EQ(gGameMode, eGameMode_Pause);
}

// While a pause movie of the scene plays the game may not pause again; another movie does not stop it.
TEST_F(HudPauseTest, APlayingPauseMovieKeepsTheGameFromPausingAgain) {
    EXPECT_EQ(zGameOkToPause(), 1);
    Find<zScaleform>(kScenePauseMenu)->moviePlaying = true;
    EXPECT_EQ(zGameOkToPause(), 1) << "a movie of no type plays";
    Find<zScaleform>(kPauseTypeMovie)->moviePlaying = true;
    EXPECT_EQ(zGameOkToPause(), 0);
    Find<zScaleform>(kPauseTypeMovie)->moviePlaying = false;
    Find<zScaleform>(kScenePauseMenu)->moviePlaying = false;
}

// A scene with neither its own pause menu nor the fixed one: the pause would last for ever, so the
// pausing controller's Pause button, pressed again, resumes the game.
class HudPauseWithoutMenuTest : public HudPauseTest {
protected:
    std::vector<TestRecord> Movies() const override { return {MovieRecord(kScenePauseMenu)}; }
};

TEST_F(HudPauseWithoutMenuTest, PauseAgainResumesAPauseThatFoundNoMenu) {
    globals.sceneCur->sceneID = zSceneIdOf("JU01");
    controller.pausePressed = true;
    hud.Update(0.0f);
    ASSERT_EQ(gGameMode, eGameMode_Pause);
    hud.UpdatePaused();
    EXPECT_EQ(gGameMode, eGameMode_Game);
    EXPECT_EQ(gGameState, eGameState_Playing);
}

TEST_F(HudPauseWithoutMenuTest, OnlyThePrimaryControllersPressResumes) {
    globals.sceneCur->sceneID = zSceneIdOf("JU01");
    controller.pausePressed = true;
    hud.Update(0.0f);
    ASSERT_EQ(gGameMode, eGameMode_Pause);
    globals.playerPort = 0;
    hud.UpdatePaused();
    EXPECT_EQ(gGameMode, eGameMode_Pause) << "not the primary controller";
    controller.pausePressed = false;
    globals.playerPort = 2;
    hud.UpdatePaused();
    EXPECT_EQ(gGameMode, eGameMode_Pause) << "no press, no resume";
}

// With a menu the menu resumes: Pause pressed again does not.
TEST_F(HudPauseTest, APauseWithItsMenuIsNotResumedByPauseAgain) {
    globals.sceneCur->sceneID = zSceneIdOf("JU01");
    controller.pausePressed = true;
    hud.Update(0.0f);
    ASSERT_EQ(gGameMode, eGameMode_Pause);
    hud.UpdatePaused();
    EXPECT_EQ(gGameMode, eGameMode_Pause);
}

TEST_F(HudPauseTest, APauseWhileAlreadyPausedIsIgnored) {
    gGameMode = eGameMode_Pause;
    hud.PauseGame(0);
    EXPECT_EQ(Find<zScaleform>(kFixedPauseMenu)->playRefCount, 0);
}

} // namespace zHudVyrnPauseTest
