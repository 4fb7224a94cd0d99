/*
 * Drives a shut-down from request to exit. A request, made directly or through the reset and power
 * callbacks, stays pending until ProcessShutdown asks the registered callback for consent and then
 * ends the process. Those final calls run inside EXPECT_EXIT, where a child process exits in the
 * test's place and is judged by its exit code and error output. The two counters at the top link
 * the refusing callback to the test that counts its calls.
 */
#include "Platform/Console/OS/OS.h"
#include "Platform/Console/Pad/Pad.h"
#include "Platform/Console/VI/VI.h"
#include "Platform/Host/InputScript.h"
#include "Source/Engine/IO/PadModules.h"
#include "Source/Engine/System/ModuleManager.h"
#include "Source/Engine/System/Time.h"
#include "Source/Engine/TRC/TRCModule.h"
#include "TestSupport.h"

#include <cstring>

namespace {

int gRefusalsLeft = 0;
int gShutdownAsks = 0;
// The comparison sees the value before the decrement: with gRefusalsLeft at 3, the calls see 3, 2
// and 1 and refuse, and the fourth sees 0 and consents.
bool RefuseSometimes() {
    ++gShutdownAsks;
    return gRefusalsLeft-- <= 0;
}
bool NeverConsent() { return false; }

class ShutdownTest : public EngineTest {};

TEST_F(ShutdownTest, TheFirstRequestWinsAndEachOutcomeHasItsExit) {
    const struct {
        TRC::ShutdownOutcome first, second;
        const char* log;
        const char* exit;
    } cases[] = {
        {TRC::ShutdownOutcome::Restart, TRC::ShutdownOutcome::PowerOff, "OSRestart called!\n", "restart"},
        {TRC::ShutdownOutcome::PowerOff, TRC::ShutdownOutcome::Restart, "OSShutdownSystem called!\n", "power-off"},
        {TRC::ShutdownOutcome::SystemMenu, TRC::ShutdownOutcome::Restart, "OSReturnToMenu called!\n", "menu"},
        {TRC::ShutdownOutcome::DataManager, TRC::ShutdownOutcome::SystemMenu, "OSReturnToDataManager called!\n", "data-manager"},
    };
    for (const auto& c : cases) {
        // The request is made in the child only, so the parent still has nothing pending when the
        // next case starts. An abort ends the child by a signal, which ExitedWithCode(0) does not
        // accept.
        EXPECT_EXIT(
            {
                EXPECT_FALSE(TRC::IsShutdownInProgress());
                TRC::ProcessShutdown(); // nothing pending: nothing happens
                TRC::RequestShutdown(c.first);
                if (TRC::RequestShutdown(c.second)) std::abort();
                TRC::ProcessShutdown();
            },
            ::testing::ExitedWithCode(0), std::string(c.log) + "vyrn: exit " + c.exit);
    }
}

TEST_F(ShutdownTest, ResetThenPowerInOneFrameRestarts) {
    OSSetResetCallback(TRC::ResetCallback);
    OSSetPowerCallback(TRC::PowerCallback);
    EXPECT_EXIT(
        {
            OSPressResetButton();
            OSPressPowerButton();
            if (!TRC::IsShutdownInProgress() || !TRC::restartOnShutdown) std::abort();
            TRC::ProcessShutdown();
        },
        ::testing::ExitedWithCode(0), "OSRestart called!\nvyrn: exit restart");
}

TEST_F(ShutdownTest, ScriptedPressesInOneFrameRestartAtTheTopOfThatFrame) {
    OSSetResetCallback(TRC::ResetCallback);
    OSSetPowerCallback(TRC::PowerCallback);
    const char* script = "4 reset\n4 power\n";
    ASSERT_TRUE(Host::GetInputScript().Parse(script, std::strlen(script), "test"));
    EXPECT_EXIT(
        {
            for (int frame = 1; frame < 10; ++frame) {
                TRC::ProcessShutdown();
                // Reached only when ProcessShutdown has returned. A press that got lost thus fails
                // the exit check after the fifth call instead of running the loop to its end.
                if (frame > 4) std::abort();
                VIWaitForRetrace();
            }
        },
        ::testing::ExitedWithCode(0), "OSRestart called!\nvyrn: exit restart");
}

TEST_F(ShutdownTest, AGameThatRefusesThreeTimesBlanksThreeFramesAndExitsOnTheFourth) {
    gRefusalsLeft = 3;
    TRC::SetShutdownCallback(RefuseSometimes);
    const char* script = "0 0 connect\n";
    ASSERT_TRUE(Host::GetInputScript().Parse(script, std::strlen(script), "test"));
    ASSERT_TRUE(System::ModuleManager::StartModules({IO::consolePadModule, System::timeModule}));
    VIWaitForRetrace();
    WPADControlMotor(0, PAD_MOTOR_RUMBLE);
    TRC::PowerCallback();
    // The loop has no retrace wait of its own: each refused call must ask once, blank the picture
    // and wait for exactly one retrace itself.
    for (int frame = 1; frame <= 3; ++frame) {
        const uint32_t retraces = VIGetRetraceCount();
        TRC::ProcessShutdown();
        EXPECT_TRUE(VIIsBlack());
        EXPECT_EQ(VIGetRetraceCount(), retraces + 1);
        EXPECT_EQ(gShutdownAsks, frame);
        // The rumble keeps running until the game consents.
        EXPECT_TRUE(PADTestMotorRunning(0));
    }
    // The child starts with three asks counted and no refusals left, so this call gets consent. If
    // ProcessShutdown came back, both the abort and code 3 would fail the check for code 0.
    EXPECT_EXIT(
        {
            TRC::ProcessShutdown();
            if (gShutdownAsks != 4 || PADTestMotorRunning(0)) std::abort();
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "OSShutdownSystem called!\nvyrn: exit power-off");
}

TEST_F(ShutdownTest, TheWaitForConsentIsBounded) {
    TRC::SetShutdownCallback(NeverConsent);
    TRC::RequestShutdown(TRC::ShutdownOutcome::Restart);
    // Stops one call short of the limit, so each of these calls must return; the next one gives up
    // waiting and restarts.
    for (int frame = 1; frame < TRC::kShutdownConsentFrames; ++frame) TRC::ProcessShutdown();
    EXPECT_EXIT(TRC::ProcessShutdown(), ::testing::ExitedWithCode(0), "no consent to the shut-down after 300 frames.*OSRestart called!");
}

TEST_F(ShutdownTest, CallbacksAreStoredAndReturned) {
    // The setter returns the callback it replaces, so nullptr here means that none is registered
    // when the test starts.
    EXPECT_EQ(TRC::SetShutdownCallback(NeverConsent), nullptr);
    EXPECT_EQ(TRC::SetShutdownCallback(nullptr), &NeverConsent);
    TRC::SetSoundControlCallbacks(nullptr, nullptr);
    EXPECT_EQ(TRC::pauseSoundCB, nullptr);
}

} // namespace
