// A scene's life after its init: the start events, the frame update and its pause rules, the reset,
// leaving and entering again with the flagged objects' state kept, portals, and the autosave.
#include "Engine/Core/x/xCounter.h"
#include "Engine/Core/x/xRumbleManager.h"
#include "Engine/Core/x/xTimer.h"
#include "Engine/Game/zCinematic.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zGameLoop.h"
#include "Engine/Game/zGameScene.h"
#include "Engine/Game/zMainINI.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Game/zReference.h"
#include "Engine/Game/zSaveLoad.h"
#include "Engine/Game/zScript.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Schema/DispatcherEvents.h"
#include "Source/Engine/Graphics/LightKit.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/System/Game.h"
#include "Platform/Console/VI/VI.h"
#include "Source/Engine/TRC/SaveData.h"
#include "Source/Engine/TRC/TRCModule.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/LightKitEntity.h"
#include "Source/Engine/World/WorldPrivate.h"
#include "tests/Engine/Game/SceneLifeTestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr uint64_t kDispatcher = 0x10;
constexpr uint64_t kLifeCounter = 0x11;
constexpr uint64_t kTimer = 0x12;
constexpr uint64_t kGroup = 0x13;
constexpr uint64_t kLifeScript = 0x14;
constexpr uint64_t kPausingTimer = 0x15;
constexpr uint64_t kPlainCounter = 0x16;
constexpr int kPersistent = kBaseEnabled | kBaseGlobalPersistent;

TestRecord Dispatcher(uint64_t id) { return {id, "Dispatcher", 1, "", "", {}, ""}; }
TestRecord Group(uint64_t id, const std::vector<uint64_t>& items) {
    std::string tail = "u64";
    for (uint64_t item : items) tail += " " + std::to_string(item);
    return {id, "Group", 1, "u16 " + std::to_string(items.size()) + " 0", "pad 4\n  u64 0", {}, tail};
}
// A script with one entry far ahead, so that a running script keeps running.
TestRecord Script(uint64_t id, bool runWhenPaused, bool runInCinematic) {
    const std::string tag = "s" + std::to_string(id);
    return {id,     "Script",
            1,      "u32 1\n  ptr " + tag + "\n  f32 1\n  u32 1\n  u8 0 " + std::to_string(runWhenPaused) + " " + std::to_string(runInCinematic) + " 0",
            "pad 4", {},
            "label " + tag + "\n  f32 100\n  pad 4\n  u64 " + std::to_string(id) + "\n  hash Stop\n  u32 0\n  u8 1\n  pad 7"};
}

// A party member of the game that counts its own resets.
class LifePlayer : public zVYRNPlayer {
public:
    float GetCapsuleHeight() override { return 1.8f; }
    void Reset() override {
        ++resets;
        zVYRNPlayer::Reset();
    }
    int resets = 0;
};

class zSceneLifeTest : public SceneLifeTest {
protected:
    void SetUp() override {
        SceneLifeTest::SetUp();
        gGameMode = eGameMode_Game;
    }
    void TearDown() override {
        globals.runningCinematic = nullptr;
        gLevelChanged = 0;
        SceneLifeTest::TearDown();
        gGameMode = eGameMode_Boot;
    }
    /// The events of a trace without a sender, as "TO NAME".
    static std::vector<std::string> Unsent(const std::vector<std::string>& lines) {
        std::vector<std::string> kept;
        for (const std::string& l : Starting(lines, "event 0x0000000000000000 ")) kept.push_back(l.substr(25));
        return kept;
    }
};

TEST_F(zSceneLifeTest, TheStartEventsGoToDispatchersFirstThenToEveryObjectButGroupsOneEventAtATime) {
    WriteScene({Dispatcher(kDispatcher), Counter(kLifeCounter, 1), Group(kGroup, {kLifeCounter})});
    ASSERT_TRUE(Enter());
    const auto to = [](uint64_t id, const std::string& event) {
        char text[24];
        std::snprintf(text, sizeof text, "0x%016llX ", static_cast<unsigned long long>(id));
        return text + event;
    };
    for (int changed : {0, 1}) {
        gLevelChanged = changed;
        StartTrace(Traces({Host::Trace::Events}));
        ASSERT_TRUE(zGameSetup());
        std::vector<std::string> expected = {to(kDispatcher, "PreSceneBegin"), to(kLifeCounter, "SceneBegin"), to(kDispatcher, "SceneBegin"),
                                             to(kLifeCounter, "RoomBegin"),        to(kDispatcher, "RoomBegin"), to(kLifeCounter, "SceneEnter"),
                                             to(kDispatcher, "SceneEnter")};
        if (changed) {
            expected.push_back(to(kLifeCounter, "LevelBegin"));
            expected.push_back(to(kDispatcher, "LevelBegin"));
        }
        EXPECT_EQ(Unsent(StopTrace()), expected) << "level changed " << changed;
    }
}

// Which objects one frame advances, paused or not, with a cinematic or not.
TEST_F(zSceneLifeTest, TheFrameWalksTheUpdateListByThePauseRules) {
    WriteScene({Timer(kTimer, "10", "0"), Timer(kPausingTimer, "10", "0", {}, 1, 1), Script(kLifeScript, false, false), Script(0x17, true, false),
                Script(0x18, false, true)});
    ASSERT_TRUE(Enter());
    static zCinematic cinematic;
    struct Case {
        eGameMode mode;
        bool cinematicRuns;
        std::vector<uint64_t> advanced;
    };
    const Case cases[] = {
        {eGameMode_Game, false, {kTimer, kPausingTimer, kLifeScript, 0x17, 0x18}},
        {eGameMode_Pause, false, {kPausingTimer, 0x17}},
        {eGameMode_Game, true, {kPausingTimer, 0x18}}, // a cinematic counts as a pause, except for scripts that run in one
    };
    const std::vector<uint64_t> all = {kTimer, kPausingTimer, kLifeScript, 0x17, 0x18};
    for (uint64_t id : {kTimer, kPausingTimer}) zEntEvent(Find(id), kEventRun, nullptr);
    for (uint64_t id : {kLifeScript, uint64_t{0x17}, uint64_t{0x18}}) zEntEvent(Find(id), kScriptEventRun, nullptr);
    const auto clock = [](uint64_t id) {
        xBase* b = Find(id);
        return b->typeID == kTimerTypeIndex ? static_cast<xTimer*>(b)->secondsLeft : static_cast<zScript*>(b)->time;
    };
    for (const Case& c : cases) {
        gGameMode = c.mode;
        globals.runningCinematic = c.cinematicRuns ? &cinematic : nullptr;
        std::vector<float> before;
        for (uint64_t id : all) before.push_back(clock(id));
        zSceneUpdate(0.5f);
        std::vector<uint64_t> advanced;
        for (size_t i = 0; i < all.size(); ++i)
            if (clock(all[i]) != before[i]) advanced.push_back(all[i]);
        EXPECT_EQ(advanced, c.advanced) << "mode " << c.mode << " cinematic " << c.cinematicRuns;
    }
    globals.runningCinematic = nullptr;
    gGameMode = eGameMode_Game;
    // A zero step does nothing; culled and room-hidden objects are skipped.
    const float left = clock(kTimer);
    zSceneUpdate(0.0f);
    EXPECT_EQ(clock(kTimer), left);
    for (uint16_t flag : {kBaseCulled, kBaseRoomHidden}) {
        Find(kTimer)->baseFlags |= flag;
        zSceneUpdate(0.5f);
        EXPECT_EQ(clock(kTimer), left) << flag;
        Find(kTimer)->baseFlags &= static_cast<uint16_t>(~flag);
    }
    zSceneUpdate(0.5f);
    EXPECT_EQ(clock(kTimer), left - 0.5f);
}

TEST_F(zSceneLifeTest, APendingPortalSwitchesTheGameStateUnlessPaused) {
    WriteScene({Counter(kLifeCounter, 0)});
    ASSERT_TRUE(Enter());
    zGameStateSwitch(eGameState_Playing);
    zPortalPending::Set("/vyrn/levels/level_ju02/ju02");
    gGameMode = eGameMode_Pause;
    zSceneUpdate(0.1f);
    gGameMode = eGameMode_Game;
    EXPECT_EQ(gGameState, eGameState_Playing);
    zSceneUpdate(0.1f);
    EXPECT_EQ(gGameState, eGameState_SceneSwitch);
}

// A saved game being cleared also clears the story counter on the next frame, unless the game is
// leaving the scene.
TEST_F(zSceneLifeTest, ClearingTheSavedGameClearsTheStoryCounterOnceUnlessLeaving) {
    constexpr uint64_t kStoryCounter = 0x390001A0;
    WriteScene({Counter(kStoryCounter, 5)});
    ASSERT_TRUE(Enter());
    for (bool leaving : {true, false}) {
        if (leaving) zPortalPending::Set("/vyrn/levels/level_ju02/ju02");
        else globals.sceneCur->pendingPortal = zPortalPending{};
        globals.clearXSerializer = true;
        gGameMode = eGameMode_Pause; // the clearing does not wait for play
        zSceneUpdate(0.1f);
        gGameMode = eGameMode_Game;
        EXPECT_FALSE(globals.clearXSerializer);
        EXPECT_EQ(Find<xCounter>(kStoryCounter)->count, leaving ? 5 : 0) << "leaving " << leaving;
    }
}

// A save reset reads the backup buffer as a game without save data: the flagged objects' state and
// the defaults of the global state.
TEST_F(zSceneLifeTest, ASaveResetRestoresTheBackupWithTheDefaults) {
    WriteScene({Counter(kLifeCounter, 1, {}, kPersistent)});
    ASSERT_TRUE(Enter());
    Find<xCounter>(kLifeCounter)->count = 4;
    zSceneSave(globals.sceneCur, false);
    xSerialSetBackUpBuffer();
    Find<xCounter>(kLifeCounter)->count = 9;
    zSceneSave(globals.sceneCur, false);
    globals.gameTimer = 1234;
    zSaveReset();
    EXPECT_EQ(Find<xCounter>(kLifeCounter)->count, 4);
    EXPECT_EQ(globals.gameTimer, 0);
    EXPECT_TRUE(globals.timeGameAfterPortal);
    EXPECT_FALSE(TRC::trcModule->saveLoad.lastRequestSucceeded);
    globals.timeGameAfterPortal = false;
}

TEST_F(zSceneLifeTest, AResetPutsObjectsBackAndSendsResetToEveryTypeWithoutItsOwnButGroups) {
    WriteScene({Counter(kLifeCounter, 3), Timer(kTimer, "4", "0"), Group(kGroup, {kLifeCounter})});
    ASSERT_TRUE(Enter());
    zSceneSetup();
    Find<xCounter>(kLifeCounter)->count = 9;
    const int resets = numResets;
    StartTrace(Traces({Host::Trace::Events, Host::Trace::Scene}));
    zSceneReset();
    const std::vector<std::string> lines = StopTrace();
    EXPECT_EQ(Find<xCounter>(kLifeCounter)->count, 3);
    EXPECT_EQ(numResets, resets + 1);
    EXPECT_EQ(Starting(lines, "scene "), (std::vector<std::string>{"scene TEST save 1", "scene TEST load 1", "scene TEST reset " + std::to_string(resets + 1)}));
    const std::vector<std::string> forced = [&] {
        std::vector<std::string> kept;
        for (const std::string& l : Unsent(lines))
            if (l.find("Reset forced") != std::string::npos) kept.push_back(l);
        return kept;
    }();
    EXPECT_EQ(forced, (std::vector<std::string>{"0x0000000000000012 Reset forced"})) << "the counter resets itself; the group gets nothing";
}

// Leaving a scene and entering it again, as a forced portal to itself does: objects flagged global
// persistent come back with their state, the others as their records make them.
TEST_F(zSceneLifeTest, LeavingAndEnteringKeepsTheFlaggedObjectsState) {
    WriteScene({Counter(kLifeCounter, 1, {}, kPersistent), Timer(kTimer, "5", "0", {}, kPersistent), Counter(kPlainCounter, 1)});
    ASSERT_TRUE(Enter());
    zSceneSetup();
    Find<xCounter>(kLifeCounter)->count = 7;
    Find<xCounter>(kPlainCounter)->count = 8;
    zEntEvent(Find(kTimer), kEventRun, nullptr);
    zSceneUpdate(1.25f);
    StartTrace(Traces({Host::Trace::Scene}));
    zSceneExit(0);
    ASSERT_EQ(globals.sceneCur, nullptr);
    ASSERT_TRUE(RunUntilStatus(kLayer, Domains::Domain::OBSOLETE)) << "the scene's pack is unloaded";

    ASSERT_TRUE(Enter());
    zSceneSetup();
    // Counter: enabled bit, state and count (25 bits); timer: enabled bit, state and seconds (41).
    EXPECT_EQ(StopTrace(), (std::vector<std::string>{"scene TEST exit", "scene TEST save 67", "scene TEST init objects 3 maxbombs 20 idledelay 5 lodfade 4",
                                                     "scene TEST load 67", "scene TEST setup"}));
    EXPECT_EQ(Find<xCounter>(kLifeCounter)->count, 7);
    EXPECT_EQ(Find<xTimer>(kTimer)->state, 1);
    EXPECT_EQ(Find<xTimer>(kTimer)->secondsLeft, 3.75f);
    EXPECT_EQ(Find<xCounter>(kPlainCounter)->count, 1) << "an unflagged object is back at its record's value";
}

// A scene takes its memory in a level of its own and its exit gives the level back: a second visit
// leaves the console's heaps as the first one left them.
TEST_F(zSceneLifeTest, EachVisitOfTheSceneGivesBackTheMemoryItTook) {
    WriteScene({Counter(kLifeCounter, 1, {}, kPersistent), Timer(kTimer, "5", "0", {}, kPersistent), Script(kLifeScript, false, false)});
    const auto heapFree = [] {
        return MEMGetTotalFreeSizeForExpHeap(Memory::physicalMEM1Handle) + MEMGetTotalFreeSizeForExpHeap(Memory::physicalMEM2Handle);
    };
    std::vector<uint32_t> freeAfterVisit;
    for (int visit = 0; visit < 2; ++visit) {
        ASSERT_TRUE(Enter());
        zSceneSetup();
        zEntEvent(Find(kTimer), kEventRun, nullptr);
        zSceneUpdate(0.5f);
        zSceneExit(0);
        ASSERT_TRUE(RunUntilStatus(kLayer, Domains::Domain::OBSOLETE)) << "the scene's pack is unloaded";
        freeAfterVisit.push_back(heapFree());
    }
    EXPECT_EQ(freeAfterVisit[1], freeAfterVisit[0]);
}

// Each kind of flagged object writes its own state: one enabled bit for conditionals, dispatchers
// and groups, that bit and the held object's id for references, 25 bits for counters.
TEST_F(zSceneLifeTest, EachFlaggedTypeSavesAndLoadsItsOwnState) {
    WriteScene({{0x31, "Conditional", kPersistent, "u64 0\n  u32 0 0 0\n  pad 4", "", {}, ""}, {0x32, "Dispatcher", kPersistent, "", "", {}, ""},
                {0x33, "Group", kPersistent, "u16 0 0", "pad 4\n  u64 0", {}, ""}, {0x34, "Reference", kPersistent, "u64 17", "", {}, ""},
                Counter(kLifeCounter, 5, {}, kPersistent), Counter(kPlainCounter, 6)});
    ASSERT_TRUE(Enter());
    auto* reference = Find<zReference>(0x34);
    ASSERT_EQ(reference->current, Find(kLifeCounter)) << "a reference holds its record's target from the start";
    for (uint64_t id : {0x31, 0x32, 0x33}) zEntEvent(Find(id), kEventDisable, nullptr);
    StartTrace(Traces({Host::Trace::Scene}));
    zSceneSave(globals.sceneCur, false);
    for (uint64_t id : {0x31, 0x32, 0x33}) Find(id)->baseFlags |= kBaseEnabled;
    Find(0x33)->baseFlags &= static_cast<uint16_t>(~kBaseIsGroup);
    reference->current = nullptr;
    zSceneLoad(globals.sceneCur, false);
    EXPECT_EQ(StopTrace(), (std::vector<std::string>{"scene TEST save 94", "scene TEST load 94"}));
    for (uint64_t id : {0x31, 0x32, 0x33}) EXPECT_FALSE(Find(id)->IsEnabled()) << id;
    EXPECT_TRUE(Find(0x33)->baseFlags & kBaseIsGroup) << "a loaded group is a group";
    EXPECT_EQ(reference->current, Find(kLifeCounter));
}

TEST_F(zSceneLifeTest, ASavedGlobalCountThatDiffersReadsOnlyTheObjectsBothHave) {
    // Global persistent objects come from the bulk scene; these three stand in for them.
    WriteScene({Counter(kLifeCounter, 1), Counter(kPlainCounter, 2), Counter(0x17, 3)});
    ASSERT_TRUE(Enter());
    zScene* scene = globals.sceneCur;
    xBase* three[] = {Find(kLifeCounter), Find(kPlainCounter), Find(0x17)};
    scene->global_persistant = three;
    scene->num_global_persistant = 3;
    for (int i = 0; i < 3; ++i) static_cast<xCounter*>(three[i])->count = static_cast<int16_t>(10 + i);
    zSceneSave(scene, false);
    for (xBase* b : three) static_cast<xCounter*>(b)->count = 0;
    scene->num_global_persistant = 1;
    zSceneLoad(scene, false);
    EXPECT_EQ(static_cast<xCounter*>(three[0])->count, 10);
    EXPECT_EQ(static_cast<xCounter*>(three[1])->count, 0) << "not in the scene's count: not loaded";
    EXPECT_NE(Captured().find("zSceneLoad: 3 global persistent objects saved, 1 in the scene; 1 loaded"), std::string::npos) << Captured();

    // Fewer saved than the scene has: the rest keep their values.
    zSceneSave(scene, false);
    scene->num_global_persistant = 3;
    static_cast<xCounter*>(three[2])->count = 5;
    zSceneLoad(scene, false);
    EXPECT_EQ(static_cast<xCounter*>(three[0])->count, 10);
    EXPECT_EQ(static_cast<xCounter*>(three[2])->count, 5);
    scene->global_persistant = nullptr;
    scene->num_global_persistant = 0;
}

TEST_F(zSceneLifeTest, APortalToTheSameSceneMovesThePlayersUnlessForced) {
    WriteScene({Counter(kLifeCounter, 0)});
    ASSERT_TRUE(Enter());
    StartTrace(Traces({Host::Trace::Scene}));
    // A move within the scene takes the portal's camera to start from: none for a scene path.
    globals.checkPoint.initCamID = 7;
    zPortalPending::Set("/vyrn/levels/level_test/test");
    zSceneSwitch(0, true, 0);
    EXPECT_EQ(globals.checkPoint.initCamID, 7u) << "a move to the same scene keeps the camera";
    zPortalPending::Set("/vyrn/levels/level_test/test");
    zSceneSwitch(0, false, 0);
    EXPECT_EQ(globals.checkPoint.initCamID, 0u);
    EXPECT_FALSE(globals.sceneCur->pendingPortal.IsPending()) << "moved within the scene";
    zPortalPending::Set("/vyrn/levels/level_test/test");
    zSceneSwitch(1, false, 0);
    EXPECT_TRUE(globals.sceneCur->pendingPortal.IsPending());
    EXPECT_EQ(gLevelChanged, 0);
    zPortalPending::Set("/vyrn/levels/level_ju02/ju02");
    zSceneSwitch(0, false, 0);
    EXPECT_EQ(gLevelChanged, 1) << "T to J: another level";
    EXPECT_EQ(gNextSceneID, zSceneIdOf("JU02"));
    EXPECT_EQ(StopTrace(), (std::vector<std::string>{"scene TEST switch TEST", "scene TEST switch JU02"}));
}

TEST_F(zSceneLifeTest, PlayersGoToTheirMarkersOneEachAndStayWhereTheirMarkerIsMissing) {
    const auto marker = [](uint64_t id, const std::string& at, const std::string& yaw) {
        return TestRecord{id, "Direction", 1, "f32 " + at + "\n  f32 " + yaw + " 0 0", "", {}, ""};
    };
    WriteScene({marker(0x21, "1 2 3", "1.5707964"), marker(0x22, "4 5 6", "0"), Counter(kLifeCounter, 0)});
    ASSERT_TRUE(Enter());
    zSceneSetup(); // markers take their places from their records
    LifePlayer players[kMaxPlayers];
    xEntFrame frames[kMaxPlayers] = {};
    for (int i = 0; i < kMaxPlayers; ++i) {
        frames[i].mat.pos = {-1.0f, -1.0f, -1.0f};
        players[i].frame = &frames[i];
        globals.players.playerArray[i] = &players[i];
    }
    globals.players.numPlayers = kMaxPlayers;
    for (zPlayer& p : players) p.position[0] = p.position[1] = p.position[2] = -1.0f;
    // Five ids for four players: the fifth has no one to place; the counter is no marker.
    const uint64_t ids[] = {0x21, 0x22, kLifeCounter, 0x21, 0x22};
    zScenePlacePlayers(ids, 5);
    const float expected[kMaxPlayers][3] = {{1, 2, 3}, {4, 5, 6}, {-1, -1, -1}, {1, 2, 3}};
    for (int i = 0; i < kMaxPlayers; ++i) {
        for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(players[i].position[axis], expected[i][axis]) << "player " << i + 1;
        EXPECT_EQ(frames[i].mat.pos.x, expected[i][0]) << "player " << i + 1;
        EXPECT_EQ(frames[i].mat.pos.z, expected[i][2]) << "player " << i + 1;
    }
    // Each faces its marker's yaw: the first and fourth +x, the second +z.
    for (int i : {0, 3}) {
        EXPECT_FLOAT_EQ(frames[i].rot.angle, 1.5707964f) << "player " << i + 1;
        EXPECT_NEAR(frames[i].mat.at.x, 1.0f, 1e-6f) << "player " << i + 1;
    }
    EXPECT_EQ(frames[1].rot.angle, 0.0f);
    EXPECT_NEAR(frames[1].mat.at.z, 1.0f, 1e-6f);
    EXPECT_NE(Captured().find("zScene: marker 0x0000000000000011 of player 3 is not a direction marker; the player stays where it is"), std::string::npos)
        << Captured();

    // Without a first marker the return to the scene start is a reset.
    const int resets = numResets;
    sPlayerMarkerStartID[0] = 0;
    zGameResetPlayerToSceneStart();
    EXPECT_EQ(numResets, resets + 1);
    EXPECT_EQ(players[0].resets, 1);
    globals.players = zPlayerContainer{};
}

// A scene reset runs each player's own reset once; afterwards the third and fourth are out of play
// unless the scene plays with them.
TEST_F(zSceneLifeTest, AResetResetsEveryPlayerAndTakesTheThirdAndFourthOutOfPlayUnlessTheScenePlaysWithThem) {
    struct Case {
        char scene[5];
        bool extrasInPlay;
    } cases[] = {{"TEST", false}, {"DG05", true}};
    WriteScene({Counter(kLifeCounter, 0)});
    for (const Case& c : cases) {
        ASSERT_TRUE(Enter(zSceneIdOf(c.scene)));
        LifePlayer players[kMaxPlayers];
        for (int i = 0; i < kMaxPlayers; ++i) {
            players[i].hidden = true;
            globals.players.playerArray[i] = &players[i];
        }
        globals.players.numPlayers = kMaxPlayers;
        zSceneReset();
        for (int i = 0; i < kMaxPlayers; ++i) {
            const bool inPlay = i < 2 || c.extrasInPlay;
            EXPECT_EQ(players[i].resets, 1) << c.scene << " player " << i + 1;
            EXPECT_EQ(players[i].hidden, !inPlay) << c.scene << " player " << i + 1;
            EXPECT_EQ(players[i].IsVisible(), inPlay) << c.scene << " player " << i + 1;
            EXPECT_EQ((players[i].zPlayerFlags & kPlayerFlagVisible) != 0, inPlay) << c.scene << " player " << i + 1;
        }
        globals.players = zPlayerContainer{};
        zSceneExit(0);
        ASSERT_TRUE(RunUntilStatus(kLayer, Domains::Domain::OBSOLETE));
    }
}

// The party's part of the scene's save is its maximum health and its inventory; the health itself
// is not kept, and never stays above a loaded maximum.
TEST_F(zSceneLifeTest, TheSceneKeepsThePartysMaximumHealthAndInventoryButNotItsHealth) {
    WriteScene({Counter(kLifeCounter, 0)});
    ASSERT_TRUE(Enter());
    zScene* scene = globals.sceneCur;
    const float saved[] = {zVYRNPlayer::MAXplayerHP, zVYRNPlayer::playerHP};
    const int badges = zPlayer::inventory.totalBadgePoint;
    struct Case {
        float savedMaximum;
        float health;
        float maximumAfter;
        float healthAfter;
    } cases[] = {{8.0f, 5.0f, 8.0f, 5.0f}, {4.0f, 6.0f, 4.0f, 4.0f}, {-1.0f, 5.0f, 6.0f, 5.0f}};
    for (const Case& c : cases) {
        zVYRNPlayer::MAXplayerHP = c.savedMaximum;
        zPlayer::inventory.totalBadgePoint = 12;
        zSceneSave(scene, false);
        zVYRNPlayer::MAXplayerHP = 6.0f;
        zVYRNPlayer::playerHP = c.health;
        zPlayer::inventory.totalBadgePoint = 0;
        zSceneLoad(scene, false);
        EXPECT_EQ(zVYRNPlayer::MAXplayerHP, c.maximumAfter) << c.savedMaximum;
        EXPECT_EQ(zVYRNPlayer::playerHP, c.healthAfter) << c.savedMaximum;
        EXPECT_EQ(zPlayer::inventory.totalBadgePoint, 12) << c.savedMaximum;
    }
    EXPECT_NE(Captured().find("party save: damaged field maximum health: -1 is below 0; it keeps its default"), std::string::npos) << Captured();
    zVYRNPlayer::MAXplayerHP = saved[0];
    zVYRNPlayer::playerHP = saved[1];
    zPlayer::inventory.totalBadgePoint = badges;
}

// A load leaves every viewport's camera stick as the game sets it: vertical inversion off,
// horizontal inversion on.
TEST_F(zSceneLifeTest, ALoadSetsEveryViewportsCameraInversion) {
    WriteScene({Counter(kLifeCounter, 0)});
    ASSERT_TRUE(Enter());
    zViewportSetInvertCameraControlVertical(-1, true);
    zViewportSetInvertCameraControlHorizontal(-1, false);
    zSceneSave(globals.sceneCur, false);
    zSceneLoad(globals.sceneCur, false);
    for (int i = 0; i < kViewportCount; ++i) {
        EXPECT_FALSE(zViewportGetInvertCameraControlVertical(i)) << i;
        EXPECT_TRUE(zViewportGetInvertCameraControlHorizontal(i)) << i;
    }
    zViewportSetInvertCameraControlHorizontal(-1, false);
}

// Without save data the primary player's controller rumbles by its own vibration option; the other
// controllers keep theirs. With save data the saved option is every controller's.
TEST_F(zSceneLifeTest, ALoadWithoutASaveAppliesThePrimaryPlayersVibrationOption) {
    WriteScene({Counter(kLifeCounter, 0)});
    ASSERT_TRUE(Enter());
    xRumble::Manager* rumble = xRumble::Manager::Get();
    bool& saved = TRC::trcModule->saveLoad.lastRequestSucceeded;
    const bool savedBefore = saved;
    const int portBefore = globals.playerPort;
    for (int i = 0; i < xRumble::kRumblePorts; ++i) rumble->EnableRumbling(static_cast<unsigned>(i), true);
    globals.playerPort = 2;
    globals.settings.option_vibration[2] = 2; // bit 0 clear: off
    zSceneSave(globals.sceneCur, false);
    saved = false;
    zSceneLoad(globals.sceneCur, false);
    EXPECT_FALSE(rumble->rumbleEnabled[2]);
    EXPECT_TRUE(rumble->rumbleEnabled[0]);
    EXPECT_TRUE(rumble->rumbleEnabled[3]);
    globals.settings.option_vibration[2] = 1;
    zSceneLoad(globals.sceneCur, false);
    EXPECT_TRUE(rumble->rumbleEnabled[2]);
    // A saved game's byte, the primary controller's option when it was saved, goes to all four.
    rumble->EnableRumbling(2u, false);
    zSceneSave(globals.sceneCur, false);
    saved = true;
    rumble->EnableRumbling(2u, true);
    globals.settings.option_vibration[2] = 1;
    zSceneLoad(globals.sceneCur, false);
    for (int i = 0; i < xRumble::kRumblePorts; ++i) EXPECT_FALSE(rumble->rumbleEnabled[i]) << i;
    for (int i = 0; i < xRumble::kRumblePorts; ++i) rumble->EnableRumbling(static_cast<unsigned>(i), true);
    globals.settings.option_vibration[2] = 0;
    globals.playerPort = portBefore;
    saved = savedBefore;
}

// Storing the checkpoint keeps where each player stands and the heading its frame faces, within
// [0, 2 pi), and the camera to start from; the second form stores the checkpoints it is given.
TEST_F(zSceneLifeTest, StoringTheCheckpointKeepsWhereEachPlayerStandsAndFaces) {
    LifePlayer players[2];
    xEntFrame frames[2] = {};
    frames[0].mat.pos = {1.0f, 2.0f, 3.0f};
    frames[0].mat.at = {-1.0f, 0.0f, 0.0f};
    frames[1].mat.pos = {4.0f, 5.0f, 6.0f};
    frames[1].mat.at = {0.0f, 0.0f, 1.0f};
    for (int i = 0; i < 2; ++i) {
        players[i].frame = &frames[i];
        globals.players.playerArray[i] = &players[i];
    }
    globals.players.numPlayers = 2;
    zSceneStoreCheckPoint(0x42);
    EXPECT_EQ(globals.checkPoint.initCamID, 0x42u);
    EXPECT_EQ(players[0].checkPoint.position.x, 1.0f);
    EXPECT_EQ(players[0].checkPoint.position.z, 3.0f);
    EXPECT_FLOAT_EQ(players[0].checkPoint.rotation, 4.712389f) << "facing -x";
    EXPECT_EQ(players[1].checkPoint.position.y, 5.0f);
    EXPECT_EQ(players[1].checkPoint.rotation, 0.0f) << "facing +z";

    const zPlayerCheckPoint given[] = {{{7.0f, 8.0f, 9.0f}, 0.5f}, {{-7.0f, -8.0f, -9.0f}, 1.5f}};
    zSceneStoreCheckPoint(given, 0);
    EXPECT_EQ(globals.checkPoint.initCamID, 0u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(players[i].checkPoint.position.x, given[i].position.x) << i;
        EXPECT_EQ(players[i].checkPoint.rotation, given[i].rotation) << i;
    }
    for (LifePlayer& p : players) p.frame = nullptr;
    globals.players = zPlayerContainer{};
}

// Records when a player is told the scene is being left and when it exits.
class ExitRecordingPlayer : public zPlayer {
public:
    void SceneExit(zScene* scene) override {
        calls.push_back(globals.sceneCur == scene ? "scene exit" : "scene exit, another scene");
        zPlayer::SceneExit(scene);
    }
    void Exit() override {
        calls.push_back(frame == nullptr ? "exit" : "exit with a frame");
        zPlayer::Exit();
    }
    std::vector<std::string> calls;
};

TEST_F(zSceneLifeTest, LeavingTheSceneTellsEachPlayerFirstAndExitsItAfterTheObjects) {
    WriteScene({Counter(kLifeCounter, 0)});
    ASSERT_TRUE(Enter());
    ExitRecordingPlayer players[2];
    xEntFrame frames[2] = {};
    for (int i = 0; i < 2; ++i) {
        players[i].frame = &frames[i];
        players[i].floor_object.pointer = &frames[i];
        globals.players.playerArray[i] = &players[i];
    }
    globals.players.numPlayers = 2;
    zSceneExit(0);
    for (const ExitRecordingPlayer& p : players) {
        EXPECT_EQ(p.calls, (std::vector<std::string>{"scene exit", "exit"}));
        EXPECT_EQ(p.floor_object.pointer, nullptr);
    }
    EXPECT_EQ(globals.players.numPlayers, 0) << "the player list is emptied with the player scenes";
}

TEST_F(zSceneLifeTest, AnAutosaveThatMayNotSaveStillStoresTheSceneAndAnswersTheRequestor) {
    WriteScene({Counter(kLifeCounter, 0, {}, kPersistent), Counter(kPlainCounter, 0)});
    ASSERT_TRUE(Enter());
    TRC::trcModule->saveLoad.saveEnabled = false;
    globals.autoSaveRequestor = Find(kPlainCounter);
    StartTrace(Traces({Host::Trace::Events, Host::Trace::Scene}));
    zSceneSaveGameIfPossible();
    const std::vector<std::string> lines = StopTrace();
    EXPECT_EQ(Starting(lines, "scene "), (std::vector<std::string>{"scene TEST save 26"}));
    EXPECT_EQ(Unsent(lines), (std::vector<std::string>{"0x0000000000000016 SaveLoad_Done"}));
    EXPECT_EQ(globals.autoSaveRequestor, nullptr);
}

TEST_F(zSceneLifeTest, TheShutDownWaitsForARequestBeingServedAndSavesOnlyOnce) {
    WriteScene({Counter(kLifeCounter, 0, {}, kPersistent)});
    ASSERT_TRUE(Enter());
    TRC::trcModule->saveLoad.saveEnabled = true;
    globals.autoSaveSlot = 1;
    TRC::g_saveData.curRequest = 1;
    StartTrace(Traces({Host::Trace::Scene}));
    EXPECT_FALSE(ShutdownCB());
    EXPECT_TRUE(System::gSysForceExit);
    TRC::g_saveData.curRequest = 0;
    for (int call = 0; call < 3; ++call) ShutdownCB();
    EXPECT_EQ(Starting(StopTrace(), "scene TEST save"), (std::vector<std::string>{"scene TEST save 26"}));
    globals.autoSaveSlot = 0;
    System::gSysForceExit = false;
    // The save the shut-down started runs to its end: the next case finds the save system idle.
    for (int frame = 0; frame < 600 && TRC::IsSaveSystemBusy(); ++frame) {
        TRC::trcModule->Update(0);
        VIWaitForRetrace();
    }
    EXPECT_FALSE(TRC::IsSaveSystemBusy());
    TRC::trcModule->saveLoad.saveEnabled = false;
}

TEST_F(zSceneLifeTest, ASceneWithoutASerializerAreaIsReportedNotDropped) {
    WriteScene({Counter(kLifeCounter, 0, {}, kPersistent)});
    ASSERT_TRUE(Enter());
    // Every spare area taken by other scenes.
    for (uint32_t i = 0; XSER_get_client(0x41000000 + i) != nullptr; ++i) {
    }
    ClearCaptured();
    zSceneSave(globals.sceneCur, false);
    EXPECT_NE(Captured().find("zSceneSave: no serializer area for client TEST; its state is not kept"), std::string::npos) << Captured();
}


// The scene's light-kit set lights the primary graphics scene from the scene's start to its exit: the
// dispatcher's light-kit event switches the slots it chooses, a reset puts the set's own kits back,
// and leaving gives the graphics scene its own lighting again.
TEST_F(zSceneLifeTest, TheScenesLightKitSetLightsTheGraphicsSceneFromItsStartToItsExit) {
    // Two kits whose first light is red and blue; the set names the red one in every slot.
    const std::string kits =
        "blob 0x711 LightKit\n  u64 0\n  f32 0 0 0\n  f32 1 0 0 0 0 1\n  pad 96\n  u32 0\n"
        "blob 0x712 LightKit\n  u64 0\n  f32 0 0 0\n  f32 0 0 1 0 0 1\n  pad 96\n  u32 0\n"
        "blob 0x720 LightKitScene\n  u64 0x711 0x711 0x711 0x711\n";
    WriteScene({Dispatcher(kDispatcher)}, kits);
    static unsigned char sceneMem[65536];
    Graphics::Scene graphics;
    ASSERT_TRUE(graphics.Create(sceneMem, sizeof sceneMem, 1, 8, 2));
    World::WorldPrivate::primaryScene = &graphics;
    const float own = graphics.kitArray[1].specColor.data.x;
    // Red and blue in each of the four slots after slot 0, which the set never lights.
    const auto slots = [&] {
        std::string s;
        for (int slot = 1; slot < 5; ++slot) s += graphics.kitArray[slot].specColor.data.x == 1.0f ? 'R' : graphics.kitArray[slot].specColor.data.z == 1.0f ? 'B' : '-';
        return s;
    };
    ASSERT_TRUE(Enter());
    EXPECT_EQ(slots(), "RRRR");
    EXPECT_EQ(graphics.lightKitSceneApplied, 1);
    Zozu::EventActionLightKitScene blue{};
    blue.id = 0x712;
    blue.Player = blue.Environment = 1;
    zEntEvent(Find(kDispatcher), 0xD737947A, &blue);
    EXPECT_EQ(slots(), "RBRB");
    Zozu::EventActionLightKitScene none = blue;
    none.id = 0;
    none.NPC = 1;
    zEntEvent(Find(kDispatcher), 0xD737947A, &none);
    EXPECT_EQ(slots(), "RBRB") << "id 0 changes nothing";
    zSceneReset();
    EXPECT_EQ(slots(), "RRRR");
    EXPECT_EQ(graphics.lightKitSceneApplied, 1);
    zSceneExit(0);
    EXPECT_EQ(graphics.lightKitSceneApplied, 0);
    EXPECT_EQ(graphics.kitArray[1].specColor.data.x, own);
    World::WorldPrivate::primaryScene = nullptr;
    graphics.Destroy();
}

// A light kit of the scene's pack is in the program's light kit list while its scene lasts, and the
// scene's exit takes it out before the pack's memory goes: the next scene's kits are appended to a list
// that names no freed kit, visit after visit.
TEST_F(zSceneLifeTest, ASceneLightKitLeavesTheLightKitListWithItsSceneAtEveryVisit) {
    WriteScene({Dispatcher(kDispatcher)}, "blob 0x711 LightKit\n  u64 0\n  f32 0 0 0\n  f32 1 0 0 0 0 1\n  pad 96\n  u32 0\n");
    const bool ownList = Graphics::LightKitManager::g_instance == nullptr;
    if (ownList) {
        ASSERT_TRUE(Graphics::LightKitManager::Setup());
    }
    Graphics::LightKitManager& kits = *Graphics::LightKitManager::g_instance;
    const uint8_t countBefore = kits.count;
    Graphics::LightKitData* const tailBefore = kits.tail;
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        ASSERT_TRUE(Enter());
        World::EntityHandleBase* h = World::GetEntityManager()->FindHandle(0x711);
        ASSERT_NE(h, nullptr);
        ASSERT_NE(h->entity, nullptr);
        const Graphics::LightKitData* kit = &static_cast<World::LightKitEntity*>(h->entity)->lightKit.data;
        EXPECT_EQ(kits.count, countBefore + 1);
        EXPECT_EQ(kits.tail, kit);
        zSceneExit(0);
        ASSERT_TRUE(RunUntilStatus(kLayer, Domains::Domain::OBSOLETE)) << "the scene's pack is unloaded";
        EXPECT_EQ(kits.count, countBefore);
        EXPECT_EQ(kits.tail, tailBefore);
        if (tailBefore) {
            EXPECT_EQ(tailBefore->next, nullptr);
        }
    }
    if (ownList) Graphics::LightKitManager::Shutdown();
}

} // namespace
