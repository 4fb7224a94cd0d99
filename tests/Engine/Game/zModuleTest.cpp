/*
 * Registers small modules that log their hooks and checks which hooks the module manager calls,
 * and in what order. The fixture swaps the three global lists for empty ones and sets the game
 * mode, then puts all of them back, so the program's own modules take no part. The modules share
 * one log in the fixture; registration writes to it too, so most tests clear it before the calls
 * they examine.
 */
#include "Engine/Game/zModule.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zGame.h"
#include "TestSupport.h"

#include <deque>
#include <string>
#include <vector>

namespace {

// A module that writes its name and hook into a shared log.
class LoggingModule : public zModule {
public:
    // The log is only pointed to and has to outlive the module; the fixture owns it for that
    // reason.
    LoggingModule(const char* tag, std::vector<std::string>* log) : tag_(tag), log_(log) {}
    void SceneInit() override { Log("init"); }
    void SceneFinish() override { Log("finish"); }
    void SceneExit() override { Log("exit"); }
    void Timestep(float) override { Log("step"); }
    void PostPlayerTimestep(float) override { Log("post"); }
    void ModulePrepUse() override { Log("prep"); }

private:
    // An entry reads as tag, colon, hook, for example "early:init".
    void Log(const char* hook) { log_->push_back(std::string(tag_) + ":" + hook); }
    const char* tag_;
    std::vector<std::string>* log_;
};

class zModuleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        xMemInitAllocList();
        // The cases register modules of their own, on their stack: the program's lists and mode come back after.
        savedLists_[0] = g_modlist;
        savedLists_[1] = g_modlistUpdateSort;
        savedLists_[2] = g_modlistRenderSort;
        savedMode_ = zGameModeGet();
        // Each list starts empty with room for kModuleListCapacity modules, so positions and
        // counts in the tests do not depend on what the program registered.
        XOrdInit(&g_modlist, kModuleListCapacity, eMemMgrTag_Utils, 0);
        XOrdInit(&g_modlistUpdateSort, kModuleListCapacity, eMemMgrTag_Utils, 0);
        XOrdInit(&g_modlistRenderSort, kModuleListCapacity, eMemMgrTag_Utils, 0);
        zGameModeSwitch_Internal(eGameMode_Game);
    }
    void TearDown() override {
        // The lists under test still point to modules that died with the test's stack, so they
        // must be replaced before the base class tears down.
        g_modlist = savedLists_[0];
        g_modlistUpdateSort = savedLists_[1];
        g_modlistRenderSort = savedLists_[2];
        zGameModeSwitch_Internal(savedMode_);
        EngineTest::TearDown();
    }
    // All modules share one tag and name; the tests tell them apart by address and by their log
    // entries.
    void Register(LoggingModule& m, enModulePriority update, enModulePriority render = MODULE_PRIORITY_NORMAL) {
        zModuleMgr_RegisterModule(&m, 0x54455354, "Test", update, render);
    }
    std::vector<std::string> log;
    st_XORDEREDARRAY savedLists_[3]{};
    eGameMode savedMode_{};
};

TEST_F(zModuleTest, ANewModuleUpdatesWhenPausedAndInCinematicsButSkipsNothing) {
    LoggingModule m("m", &log);
    EXPECT_EQ(m.flg_skipUpdates, 0u);
    EXPECT_EQ(m.flg_skipRenders, 0u);
    EXPECT_EQ(m.flg_useBucketRender, 1u);
    EXPECT_EQ(m.flg_useLayerRender, 1u);
    EXPECT_EQ(m.flg_updateWhenPaused, 1u);
    EXPECT_EQ(m.flg_updateInCinematic, 1u);
    EXPECT_EQ(m.tag_module, 0);
    EXPECT_EQ(m.nam_module, nullptr);
    EXPECT_EQ(m.updatePriority, MODULE_PRIORITY_NORMAL);
    EXPECT_EQ(m.renderPriority, MODULE_PRIORITY_NORMAL);
}

TEST_F(zModuleTest, ScenesRunInPriorityOrderAndFinishInReverse) {
    LoggingModule late("late", &log), early("early", &log), normal("normal", &log), normal2("normal2", &log);
    // This module updates last but renders first, and the next one the other way round, so a
    // mix-up of the two orders shows.
    Register(late, MODULE_PRIORITY_LATE, MODULE_PRIORITY_EARLY);
    Register(early, MODULE_PRIORITY_EARLY, MODULE_PRIORITY_LATE);
    Register(normal, MODULE_PRIORITY_NORMAL);
    Register(normal2, MODULE_PRIORITY_NORMAL);
    // The preparation hook runs during registration, so it follows the order of registering and
    // not the priority.
    EXPECT_EQ(log, (std::vector<std::string>{"late:prep", "early:prep", "normal:prep", "normal2:prep"}));
    EXPECT_EQ(late.tag_module, 0x54455354);
    EXPECT_STREQ(late.nam_module, "Test");

    log.clear();
    zModule::Mgr_SceneInit();
    zModule::Mgr_SceneFinish();
    // Equal priorities keep their order of registering, so normal comes before normal2. Finishing
    // is the exact reverse, ties included.
    EXPECT_EQ(log, (std::vector<std::string>{"early:init", "normal:init", "normal2:init", "late:init", "late:finish", "normal2:finish",
                                             "normal:finish", "early:finish"}));
    // Registration order and the render order are kept beside it.
    EXPECT_EQ(g_modlist.list[0], &late);
    EXPECT_EQ(g_modlistRenderSort.list[0], &late);
    EXPECT_EQ(g_modlistRenderSort.list[3], &early);
}

TEST_F(zModuleTest, TimeStepsSkipWhatSkipsUpdatesAndWhileFrozenWhatDoesNotUpdateWhenPaused) {
    LoggingModule plain("plain", &log), skipping("skipping", &log), notWhenPaused("notWhenPaused", &log);
    skipping.flg_skipUpdates = 1;
    notWhenPaused.flg_updateWhenPaused = 0;
    Register(plain, MODULE_PRIORITY_NORMAL);
    Register(skipping, MODULE_PRIORITY_NORMAL);
    Register(notWhenPaused, MODULE_PRIORITY_NORMAL);
    log.clear();

    zModule::Mgr_Timestep(0.1f);
    zModule::Mgr_PostPlayerTimestep(0.1f);
    // skipUpdates silences both kinds of step. updateWhenPaused = 0 has no effect yet, because the
    // mode is still the game's.
    EXPECT_EQ(log, (std::vector<std::string>{"plain:step", "notWhenPaused:step", "plain:post", "notWhenPaused:post"}));

    log.clear();
    zGameModeSwitch_Internal(eGameMode_Pause);
    zModule::Mgr_Timestep(0.1f);
    // Leaving a scene ignores both flags: even the modules that got no step must be told.
    zModule::Mgr_SceneExit();
    EXPECT_EQ(log, (std::vector<std::string>{"plain:step", "plain:exit", "skipping:exit", "notWhenPaused:exit"}));
}

TEST_F(zModuleTest, TheThirtyThirdRegistrationIsReportedAndLeftOutButPrepared) {
    // The manager keeps the addresses it is given. A deque does not move its elements as it grows
    // at the end, where a vector could.
    std::deque<LoggingModule> modules;
    // The loop includes the capacity itself, which makes one module more than the lists hold.
    for (int i = 0; i <= kModuleListCapacity; ++i) modules.emplace_back("m", &log);
    for (LoggingModule& m : modules) Register(m, MODULE_PRIORITY_EARLY);
    // The module left out has still had its preparation hook, so the log holds one entry more than
    // each list.
    EXPECT_EQ(log.size(), static_cast<size_t>(kModuleListCapacity + 1));
    for (const st_XORDEREDARRAY* list : {&g_modlist, &g_modlistUpdateSort, &g_modlistRenderSort}) {
        EXPECT_EQ(list->cnt, kModuleListCapacity);
        for (int i = 0; i < list->cnt; ++i) EXPECT_NE(list->list[i], &modules.back());
    }
    EXPECT_NE(Captured().find("no room for module 'Test'"), std::string::npos) << Captured();
}

} // namespace
