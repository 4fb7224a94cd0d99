// What the controllers do in a scene's frame: the players nudge the picture on the television while
// the screen adjustment is on, and A skips a skippable cutscene or fly-through.
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xTRC.h"
#include "Engine/Game/zCameraFly.h"
#include "Engine/Game/zCinematic.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zPlayerInputAI.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSceneScreenAdj.h"
#include "tests/Engine/Game/SceneLifeTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zPlayerInputNS::Action;

// A person's controller: the actions it presses this frame, those it holds, and its left stick.
struct MenuPad : zPlayerInputAI {
    // Both bool arguments are ignored, so the same answer comes back for whatever variant of the
    // query the scene makes.
    int Pressed(Action which, bool, bool) override { return Has(pressed, which); }
    int On(Action which, bool, bool) override { return Has(held, which); }
    // Any stick but index 0 of the game pad type reads as centred, so a test's stick value reaches
    // the scene through a single query and cannot be counted twice.
    xVec2 GetStickOffset(unsigned int idx, PadType type) override { return idx == 0 && type == zPlayerInputNS::PADTYPE_GAME ? stick : xVec2{0.0f, 0.0f}; }
    static int Has(const std::vector<Action>& list, Action a) {
        for (Action x : list)
            if (x == a) return 1;
        return 0;
    }
    std::vector<Action> pressed;
    std::vector<Action> held;
    xVec2 stick{0.0f, 0.0f};
};

// The target is kept as a bare address, used only to check which object was told; it is never
// dereferenced here.
struct Received {
    xBase* to;
    unsigned int event;
};
// At namespace scope because Record is a plain function with no fixture to reach. It outlives a
// test, so SetUp empties it.
std::vector<Received> gReceived;
void Record(xBase*, xBase* to, unsigned int event, Zozu::EventAny*) { gReceived.push_back({to, event}); }

class zSceneUpdatePadsTest : public SceneLifeTest {
protected:
    // Puts both pads into the manager and marks their ports active before the scene is entered.
    // The offsets and the event list are cleared last, so whatever entering did to them does not
    // reach the test.
    void SetUp() override {
        SceneLifeTest::SetUp();
        gGameMode = eGameMode_Game;
        savedTrc_[0] = gTrcPad[0];
        savedTrc_[1] = gTrcPad[1];
        zPlayerInputPadMgr* m = zPlayerInputNS::GetPadManager();
        for (int i = 0; i < 2; ++i) {
            m->humanPads[i].pad = &pads_[i];
            m->humanPads[i].gamePort = static_cast<uint32_t>(i);
            gTrcPad[i].id = i;
            gTrcPad[i].state = TRC_PadActive;
        }
        WriteScene({Counter(0x11, 0)});
        ASSERT_TRUE(Enter());
        offsetx = offsety = oldOffsetx = oldOffsety = 0.0f;
        gReceived.clear();
    }
    // The globals and the pad manager are emptied before the base teardown: the cutscene and
    // fly-through were locals of a test and are already gone, and the manager still points at
    // pads_, which dies with this object.
    void TearDown() override {
        zSceneEnableScreenAdj(0);
        offsetx = offsety = oldOffsetx = oldOffsety = 0.0f;
        globals.runningCinematic = nullptr;
        globals.runningCameraFly = nullptr;
        globals.skippableCutscenes = false;
        *zPlayerInputNS::GetPadManager() = zPlayerInputPadMgr{};
        gTrcPad[0] = savedTrc_[0];
        gTrcPad[1] = savedTrc_[1];
        SceneLifeTest::TearDown();
        gGameMode = eGameMode_Boot;
    }
    // Replaces the object's own event handler, so a stop sent to it is written down and not acted
    // on. The enabled flag is set as well, so that the object counts as enabled when the event is
    // sent.
    static void Listen(xBase& object) {
        object.baseFlags |= kBaseEnabled;
        object.eventFunc = Record;
    }

    // The manager holds the addresses of these pads, so a test changes a pad in place between
    // frames.
    MenuPad pads_[2];
    _tagTRCPadInfo savedTrc_[2];
};

// The rate is the stick's distance beyond 45, cut to 90, times 0.00006. So 100 gives 55 and a step
// of 0.0033; -200 gives -155, cut to -90; -46 gives just -1.
TEST_F(zSceneUpdatePadsTest, TheStickMovesThePictureBeyondItsDeadZoneAtALimitedRate) {
    zSceneEnableScreenAdj(1);
    struct Case {
        xVec2 stick;
        float x, y;
    };
    // Rates: 100 gives 55; -200 gives -90 (the limit); 45 is inside the dead zone.
    const Case cases[] = {
        {{100.0f, 45.0f}, 0.00006f * 55.0f, 0.0f},
        {{-200.0f, -46.0f}, -0.00006f * 90.0f, -0.00006f * 1.0f},
    };
    for (const Case& c : cases) {
        // Offsets add up from frame to frame, so each case starts again from the centre to measure
        // a single step.
        offsetx = offsety = 0.0f;
        pads_[0].stick = c.stick;
        zSceneUpdate(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(offsetx, c.x) << c.stick.x;
        EXPECT_FLOAT_EQ(offsety, c.y) << c.stick.y;
    }
    // The last pad that leaves its dead zone sets the rate; the offsets stop at 0.2.
    pads_[0].stick = {100.0f, 0.0f};
    // The pads pull in opposite directions by the same amount. A sum would leave the offset at 0;
    // the expected -0.0033 shows that pad 1 replaces pad 0's rate.
    pads_[1].stick = {-100.0f, 0.0f};
    offsetx = 0.0f;
    zSceneUpdate(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(offsetx, -0.00006f * 55.0f);
    pads_[1].stick = {0.0f, 0.0f};
    // With pad 1 centred, pad 0 still pushes by 0.0033, which would reach 0.2032 without the stop
    // at 0.2.
    offsetx = 0.1999f;
    zSceneUpdate(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(offsetx, 0.2f);
}

TEST_F(zSceneUpdatePadsTest, ButtonsNudgeRestoreAndCentreThePictureOnlyWhileTheAdjustmentIsOn) {
    offsetx = 0.05f;
    offsety = 0.05f;
    // Remembers 0.05 for both axes. That is the position the C button brings back at the end of
    // this test.
    zSceneSetOldScreenAdj();
    // One frame of a held direction moves the picture by 0.001: right raises x to 0.051 and up
    // lowers y to 0.049.
    pads_[0].held = {zPlayerInputNS::MISCACTION_UP, zPlayerInputNS::MISCACTION_RIGHT};
    zSceneUpdate(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(offsetx, 0.05f) << "off: nothing moves";
    zSceneEnableScreenAdj(1);
    zSceneUpdate(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(offsetx, 0.051f);
    EXPECT_FLOAT_EQ(offsety, 0.049f);
    pads_[0].held = {zPlayerInputNS::MISCACTION_DOWN, zPlayerInputNS::MISCACTION_LEFT};
    // Down is held on both pads, so y rises twice, from 0.049 to 0.051, while the single left
    // takes x back to 0.05.
    pads_[1].held = {zPlayerInputNS::MISCACTION_DOWN};
    zSceneUpdate(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(offsetx, 0.05f);
    EXPECT_FLOAT_EQ(offsety, 0.051f) << "each pad moves it";
    pads_[0].held.clear();
    pads_[1].held.clear();
    // The held lists were emptied first; otherwise a nudge in the same frame could hide the exact
    // zero that B must leave.
    pads_[0].pressed = {zPlayerInputNS::MISCACTION_B};
    zSceneUpdate(1.0f / 60.0f);
    EXPECT_EQ(offsetx, 0.0f);
    EXPECT_EQ(offsety, 0.0f);
    pads_[0].pressed = {zPlayerInputNS::MISCACTION_C};
    zSceneUpdate(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(offsetx, 0.05f);
    EXPECT_FLOAT_EQ(offsety, 0.05f);
    // A pad whose controller is not in use is not read.
    gTrcPad[0].state = TRC_PadInserted;
    // B would centre the picture if this pad were read, so an offset that stays at 0.05 proves the
    // pad was passed over.
    pads_[0].pressed = {zPlayerInputNS::MISCACTION_B};
    zSceneUpdate(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(offsetx, 0.05f);
}

// Both pads press A in the same frame, yet two events are expected and not four: one stop for the
// cutscene, then one for the fly-through.
TEST_F(zSceneUpdatePadsTest, ASkippableCutsceneAndFlyThroughStopOnceAtTheFirstPadsA) {
    zCinematic cinematic;
    zCameraFly fly;
    Listen(cinematic);
    Listen(fly);
    globals.runningCinematic = &cinematic;
    globals.runningCameraFly = &fly;
    pads_[0].pressed = {zPlayerInputNS::MISCACTION_A};
    pads_[1].pressed = {zPlayerInputNS::MISCACTION_A};
    zSceneUpdate(1.0f / 60.0f);
    EXPECT_TRUE(gReceived.empty()) << "not skippable";
    // The buttons stay as they were, so this flag is the one thing that differs from the silent
    // frame before.
    globals.skippableCutscenes = true;
    zSceneUpdate(1.0f / 60.0f);
    ASSERT_EQ(gReceived.size(), 2u);
    EXPECT_EQ(gReceived[0].to, &cinematic);
    EXPECT_EQ(gReceived[0].event, kEventStop);
    EXPECT_EQ(gReceived[1].to, &fly);
    EXPECT_EQ(gReceived[1].event, kEventStop);
    gReceived.clear();
    pads_[0].pressed.clear();
    pads_[1].pressed = {zPlayerInputNS::MISCACTION_B};
    zSceneUpdate(1.0f / 60.0f);
    EXPECT_TRUE(gReceived.empty()) << "only A skips";
}

} // namespace
