#include "Platform/Console/HomeMenu/HomeMenu.h"

#include "Platform/Host/Harness.h"
#include "Platform/Host/InputScript.h"
#include "TestSupport.h"

#include <vector>

namespace {

// The menu driven by the remotes it is passed each frame, as in the window, where the controller
// script has nothing to play.
class HomeMenuRemotesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Host::GetInputScript().Clear();
        Host::GetHarness().SetWindowOpen(true);
        info_.layoutBuf = info_.spkSeBuf = info_.msgBuf = info_.configBuf = info_.mem = work_;
        info_.memSize = sizeof work_;
        // A scripted choice an earlier case left waiting is taken by a menu of its own.
        HBMCreate(&info_);
        HBMCalc(nullptr);
        HBMCreate(&info_);
    }
    void TearDown() override {
        HBMDelete();
        EngineTest::TearDown();
    }
    // One menu frame with remote 0 holding `hold`.
    int Frame(uint32_t hold) {
        KPADStatus status{};
        status.hold = hold;
        HBMControllerData data{};
        data.wiiCon[0].kpad = &status;
        return HBMCalc(&data);
    }
    // The menu's answers to remote 0 holding each of `holds` in turn.
    std::vector<int> Frames(std::initializer_list<uint32_t> holds) {
        std::vector<int> answers;
        for (uint32_t hold : holds) answers.push_back(Frame(hold));
        return answers;
    }

    HBMDataInfo info_{};
    alignas(32) unsigned char work_[64] = {};
};

constexpr int kOpen = HBM_SELECT_NONE;

TEST_F(HomeMenuRemotesTest, WaitsInTheWindowUntilAButtonIsPressedAfterTheOpeningPressIsLetGo) {
    // HOME still held from opening it, then let go: the menu stays open, with no script to choose.
    EXPECT_EQ(Frames({PAD_BUTTON_HOME, PAD_BUTTON_HOME, 0, 0, 0}), (std::vector<int>{kOpen, kOpen, kOpen, kOpen, kOpen}));
    EXPECT_TRUE(HBMTestIsOpen());
    EXPECT_EQ(HBMCursor(), HBM_SELECT_RETURN) << "the cursor starts on Close";
    // HOME pressed again closes it, back to the game.
    EXPECT_EQ(Frame(PAD_BUTTON_HOME), HBM_SELECT_RETURN);
}

TEST_F(HomeMenuRemotesTest, LeftAndRightMoveTheCursorAndAChoosesItsButton) {
    struct Case {
        std::vector<uint32_t> presses; // each pressed for one frame, let go the next
        int chosen;
    };
    const Case cases[] = {
        {{PAD_BUTTON_A}, HBM_SELECT_RETURN},
        {{PAD_BUTTON_RIGHT, PAD_BUTTON_A}, HBM_SELECT_SYSTEM_MENU},
        {{PAD_BUTTON_RIGHT, PAD_BUTTON_RIGHT, PAD_BUTTON_A}, HBM_SELECT_RESET},
        {{PAD_BUTTON_LEFT, PAD_BUTTON_A}, HBM_SELECT_RESET},
        {{PAD_BUTTON_LEFT, PAD_BUTTON_LEFT, PAD_BUTTON_LEFT, PAD_BUTTON_A}, HBM_SELECT_RETURN},
        {{PAD_BUTTON_RIGHT, PAD_BUTTON_B}, HBM_SELECT_RETURN},
    };
    for (const Case& c : cases) {
        HBMCreate(&info_);
        Frame(0);
        int answer = kOpen;
        for (uint32_t press : c.presses) {
            answer = Frame(press);
            if (answer == kOpen) answer = Frame(0);
        }
        EXPECT_EQ(answer, c.chosen) << c.presses.size() << " presses";
        EXPECT_EQ(HBMGetSelectBtnNum(), c.chosen);
    }
}

TEST_F(HomeMenuRemotesTest, HeadlessTheMenuReturnsToTheGameOnceTheScriptHasNothingLeft) {
    Host::GetHarness().SetWindowOpen(false);
    EXPECT_EQ(Frame(0), HBM_SELECT_RETURN);
    EXPECT_NE(Captured().find("the controller script makes no choice"), std::string::npos) << Captured();
}

} // namespace
