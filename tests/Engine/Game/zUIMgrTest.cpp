// The UI manager: the table gathered from the scene and sorted by depth then key, drawn from the
// last entry to the first, what hides a widget, the idle update, the pointer timers, the 513th
// widget, the table emptied at scene exit and the Korean colour motions.
#include "Engine/Game/zUIMgr.h"

#include "Engine/Core/x/xST.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScaleform.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zUI.h"
#include "Engine/Game/zUIMgrPointer.h"
#include "Engine/Schema/UIWidget.h"
#include "TestSupport.h"
#include "tests/Engine/Game/SceneLifeTestSupport.h"
#include "tests/Engine/Game/UIWidgetTestSupport.h"

#include <sstream>
#include <string>
#include <vector>

namespace zUIMgrTest {

using UIWidgetTest::Record;

/// A widget that notes its updates and drawings in one shared log.
class Logged : public UIWidgetTest::Widget {
public:
    // The drawing hook is const, yet it can still note its line because log points to a vector
    // outside the widget.
    void DoRender() const override { log->push_back("draw " + std::to_string(id)); }
    void DoUpdate(float dt) override {
        log->push_back("update " + std::to_string(id));
        // The base update still runs after the note, so a logged widget goes through the same
        // update as an unlogged one.
        Widget::DoUpdate(dt);
    }
    void DoExit() override { log->push_back("exit " + std::to_string(id)); }
    std::vector<std::string>* log = nullptr;
};

// Fills the manager's global table by hand instead of through zUIMgrInit, so the order is known:
// ids 1, 2 and 3 sit at indices 0, 1 and 2. All three start visible and enabled and write to one
// log, which makes the order of calls across widgets checkable.
class zUIMgrTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        zUI::aspect_ratio = 4.0f / 3.0f;
        for (int i = 0; i < 3; ++i) {
            records[i] = Record(0.0f, 0.0f, zUI::Center, zUI::kFlagVisible);
            zUI_Init(&widgets[i], &records[i]);
            widgets[i].id = static_cast<uint64_t>(i + 1);
            // Without the enabled bit the manager would pass the widget over in its updates.
            widgets[i].baseFlags |= kBaseEnabled;
            widgets[i].log = &log;
            uiElements[i] = &widgets[i];
        }
        uiElementCount = 3;
        // Set by hand because zUIMgrInit, which would raise it, is not called here; with it false
        // the update would reach no widget.
        uiAnyActive = true;
    }
    void TearDown() override {
        // The table holds pointers to members of this fixture, so it must be emptied before they
        // are destroyed. The other values reset here are globals too and would carry over into the
        // next case.
        uiElementCount = 0;
        uiHDREnabled = false;
        globals.runningCinematic = nullptr;
        for (float& t : UIMgr::padDisabledTimer) t = 0.0f;
        zUI::aspect_ratio = 0.0f;
        EngineTest::TearDown();
    }

    Zozu::zUI records[3];
    Logged widgets[3];
    std::vector<std::string> log;
};

TEST_F(zUIMgrTest, TheTableIsDrawnFromItsLastEntryToItsFirst) {
    zUIMgrRender();
    const std::vector<std::string> expected{"draw 3", "draw 2", "draw 1"};
    EXPECT_EQ(log, expected);
}

TEST_F(zUIMgrTest, AlphaZeroHDRAndCinematicsHideWidgets) {
    // One reason to hide per widget: widget 1 has alpha 0, and widget 3 asks for HDR while HDR is
    // off. Widget 2 is left, and its cinematic flag does not matter until a cinematic runs.
    widgets[0].current.color.a = 0;
    widgets[1].baseFlags |= zUI::kBaseDrawnInCinematics;
    widgets[2].forcehdr = true;
    zUIMgrRender();
    EXPECT_EQ(log, std::vector<std::string>{"draw 2"});

    log.clear();
    zUIMgrUpdate(0.1f);
    EXPECT_EQ(log.front(), "update 1") << "a transparent widget is still updated while visible";

    log.clear();
    // Eight aligned zero bytes serve as the cinematic: the case needs a pointer that is not null,
    // not a constructed object.
    alignas(8) unsigned char cinematic[8] = {};
    globals.runningCinematic = reinterpret_cast<zCinematic*>(cinematic);
    // With forcehdr cleared, widget 3 would draw again, so its absence below comes from the
    // cinematic alone.
    widgets[2].forcehdr = false;
    zUIMgrRender();
    EXPECT_EQ(log, std::vector<std::string>{"draw 2"}) << "during a cinematic only flag 0x0008 draws";
    globals.runningCinematic = nullptr;

    log.clear();
    // No widget has forcehdr any more, so turning HDR on hides even widget 2, which drew a moment
    // ago.
    zUIMgrEnableHDR(true);
    zUIMgrRender();
    EXPECT_TRUE(log.empty());
}

TEST_F(zUIMgrTest, AnIdleFrameStopsUpdatesUntilAWidgetBecomesVisible) {
    // Both visible and focus must be false on all the widgets for the update to find nothing to do
    // and clear uiAnyActive.
    for (Logged& w : widgets) w.visible = w.focus = false;
    zUIMgrUpdate(0.1f);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(uiAnyActive);
    // Widget 2 is made visible but disabled and widget 3 visible and enabled, so the log tells the
    // two conditions apart.
    widgets[1].baseFlags &= static_cast<uint16_t>(~kBaseEnabled);
    widgets[1].Visible();
    widgets[2].Visible();
    EXPECT_TRUE(uiAnyActive);
    zUIMgrUpdate(0.1f);
    EXPECT_EQ(log, std::vector<std::string>{"update 3"}) << "a disabled widget is not updated";
}

TEST_F(zUIMgrTest, AResetPointerTimerFreesItsPortOnTheFourthHalfSecondStep) {
    // Port 1 shows as bit 1 of the mask, 0x2. The timer lasts two seconds: after three steps of
    // 0.5 the port is still disabled, and the fourth frees it.
    zUIMgrResetDisabledPointerTimer(1);
    for (int step = 1; step <= 4; ++step) {
        EXPECT_EQ(zUIMgrGetPointerDisabled(), 0x2u) << "before step " << step;
        zUIMgrUpdate(0.5f);
    }
    EXPECT_EQ(zUIMgrGetPointerDisabled(), 0u);
    zUIMgrResetDisabledPointerTimer(0);
    // The argument is a mask of ports, not a port number: 0 selects no port and gives false
    // although port 0 has just been disabled, while 0x1 selects port 0.
    EXPECT_FALSE(zUIMgrIsPointerDisabled(0));
    EXPECT_TRUE(zUIMgrIsPointerDisabled(0x1));
}

TEST_F(zUIMgrTest, SceneExitLetsEveryWidgetExitAndEmptiesTheTable) {
    zUIMgrExit();
    // Widgets exit from the first entry to the last, the opposite of the drawing order.
    const std::vector<std::string> expected{"exit 1", "exit 2", "exit 3"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(uiElementCount, 0);
    log.clear();
    zUIMgrUpdate(0.1f);
    zUIMgrRender();
    EXPECT_TRUE(log.empty());
}

TEST_F(zUIMgrTest, TheAfterTimerCountsDownToZero) {
    afterTimer = 0.25f;
    zUIMgrUpdate(0.1f);
    EXPECT_FLOAT_EQ(zUIGetTimer(), 0.15f);
    // 0.15 less 0.2 would be -0.05; the timer is held at zero instead.
    zUIMgrUpdate(0.2f);
    EXPECT_EQ(zUIGetTimer(), 0.0f);
}

/// A scene of controller widgets at depths.
class zUIMgrSceneTest : public UIWidgetTest::WidgetScene {
protected:
    void TearDown() override {
        // The entries point to widgets of the loaded scene, so the table is emptied before the
        // base class tears that scene down.
        uiElementCount = 0;
        WidgetScene::TearDown();
    }
    // Gives a controller's field text with an identity transform whose twelfth number, the last of
    // the third row, is the depth z.
    static std::string At(float z) {
        std::ostringstream d;
        d << "f32 1 0 0 0 0 1 0 0 0 0 1 " << z << "\n  u32 4\n  pad 4\n  u64 0\n  u32 1 0 0xFFFFFFFF\n  pad 4\n  u64 0 0\n  u8 128\n  pad 7\n"
          << "  u64 0 0 0 0\n  u32 0\n  pad 4\n  u64 0";
        return d.str();
    }
    static std::vector<uint64_t> TableIds() {
        std::vector<uint64_t> ids;
        for (int i = 0; i < uiElementCount; ++i) ids.push_back(uiElements[i]->id);
        return ids;
    }
};

TEST_F(zUIMgrSceneTest, TheTableIsSortedByDepthThenByTheLargerKeyFirst) {
    ASSERT_TRUE(LoadWith({Controller(0x11, At(5.0f)), Controller(0x12, At(-1.0f)), Controller(0x13, At(5.0f)), Controller(0x14, At(2.0f))}));
    zUIMgrInit(globals.sceneCur);
    // Depths run -1, 2, 5, 5. The tie at 5 goes to the larger key, so 0x13 stands before 0x11
    // although it was loaded later.
    const std::vector<uint64_t> expected{0x12, 0x14, 0x13, 0x11};
    EXPECT_EQ(TableIds(), expected);
    EXPECT_TRUE(uiAnyActive);
    EXPECT_TRUE(UIMgr::pauseEnabled);
}

TEST_F(zUIMgrSceneTest, The513thWidgetStopsTheGatheringWithAMessage) {
    std::vector<TestRecord> records;
    for (uint64_t i = 0; i < kUIMgrMaxElements + 1; ++i) records.push_back(Controller(0x1000 + i, At(0.0f)));
    ASSERT_TRUE(LoadWith(records));
    // Drops what loading printed, so the message searched for below can come only from the
    // gathering.
    ClearCaptured();
    zUIMgrInit(globals.sceneCur);
    EXPECT_EQ(uiElementCount, kUIMgrMaxElements);
    EXPECT_NE(Captured().find("more than 512 widgets"), std::string::npos) << Captured();
}

/// Scenes entered and set up through the game's own road.
class zUIMgrLifeTest : public SceneLifeTest {
protected:
    void TearDown() override {
        // The language code is global and must not stay Korean for the cases that follow.
        xSTSetLocalizationCode("US");
        SceneLifeTest::TearDown();
    }
};

TEST_F(zUIMgrLifeTest, SceneSetupGathersTheMovieObjectAndSceneExitEmptiesTheTable) {
    WriteScene({}, "blob 0x50 ScaleformPlayer\n  u64 0x50\n  type ScaleformPlayer\n  u16 0 1\n  pad 1024\n");
    ASSERT_TRUE(Enter());
    zSceneSetup();
    ASSERT_EQ(uiElementCount, 1);
    EXPECT_EQ(uiElements[0]->id, 0x50u);
    EXPECT_TRUE(uiElements[0]->visible) << "reset by the manager";
    // The cast is unchecked; it holds because the single entry was just seen to be 0x50, the
    // ScaleformPlayer record.
    auto* movie = static_cast<zScaleform*>(uiElements[0]);
    // After a frame with nothing to update, a play request makes the UI live again and the next
    // frame updates the movie like any widget: it reports the stop its movie layer told it of.
    movie->visible = false;
    zUIMgrUpdate(0.1f);
    EXPECT_FALSE(uiAnyActive);
    EXPECT_TRUE(movie->Play());
    movie->stoppedMovieCounter = 1;
    zUIMgrUpdate(0.1f);
    EXPECT_EQ(movie->stoppedMovieCounter, 0u);
    zSceneExit(0);
    EXPECT_EQ(uiElementCount, 0);
}

TEST_F(zUIMgrLifeTest, InKoreanALightBlueColourMotionStartsFromGrey) {
    WriteScene({}, "blob 0x77 UI_Motion\n  u64 0x77\n  type UI_Motion\n  u16 0\n  u16 1\n  u32 0 0\n  u8 1 0\n  u16 0\n  pad 4\n  u64 0\n"
                   "  u32 44\n  f32 1 0\n  u8 0\n  pad 3\n  u32 6\n  f32 0 1 0 0\n  u8 1\n  pad 3\n  u8 97 197 255 0 0 0\n  pad 14\n");
    ASSERT_TRUE(Enter());
    // The language has to be chosen before the setup, which is where the colours of the loaded
    // motions are changed.
    xSTSetLocalizationCode("KO");
    zSceneSetup();
    unsigned int size = 0;
    // Reads the motion back from the scene's assets, because the change is made in the loaded
    // record itself.
    const auto* record = static_cast<const Zozu::UI_Motion*>(xSTFindAssetByType(199, 0, &size));
    ASSERT_NE(record, nullptr);
    const auto& color = record->Commands()[0].As<Zozu::UIMotionCommandAsset::ColorData>();
    const std::vector<uint8_t> expected{223, 223, 223, 0, 0, 0};
    // Six bytes from startRed on are compared: the start colour 97 197 255 has become 223 three
    // times, and the three bytes after it keep their zeros.
    EXPECT_EQ(std::vector<uint8_t>(&color.startRed, &color.startRed + 6), expected);
}

} // namespace zUIMgrTest
