/*
 * Drives the remotes from a text script, one event a line led by its frame number, and checks what
 * the pad calls report as frames pass. Start parses the script, runs KPADInit and then installs
 * the callbacks, which append strings to gCalls, so one comparison checks both content and order.
 * ToFrame moves time on by waiting for retraces, and the tests read the state between such steps.
 */
#include "Platform/Console/OS/OS.h"
#include "Platform/Console/Pad/Pad.h"
#include "Platform/Console/VI/VI.h"
#include "Platform/Host/InputScript.h"
#include "TestSupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Global because the callbacks are plain functions with no context argument. It outlives a single
// test, so Start empties it.
std::vector<std::string> gCalls;
void OnConnect(long channel, long reason) { gCalls.push_back("connect " + std::to_string(channel) + " " + std::to_string(reason)); }
void OnExtension(long channel, long type) { gCalls.push_back("ext " + std::to_string(channel) + " " + std::to_string(type)); }
void OnMpls(long channel, long result) { gCalls.push_back("mpls " + std::to_string(channel) + " " + std::to_string(result)); }
void OnReset() { gCalls.push_back("reset"); }

class PadTest : public EngineTest {
protected:
    void Start(const char* script) {
        ASSERT_TRUE(Host::GetInputScript().Parse(script, std::strlen(script), "test"));
        gCalls.clear();
        KPADInit();
        for (int32_t c = 0; c < PAD_CHANNELS; ++c) {
            KPADSetConnectCallback(c, OnConnect);
            KPADSetControlMplsCallback(c, OnMpls);
            WPADSetExtensionCallback(c, OnExtension);
        }
    }
    // Runs until frame `frame` has begun.
    static void ToFrame(uint32_t frame) {
        while (VIGetRetraceCount() + 1 < frame) VIWaitForRetrace();
    }
};

TEST_F(PadTest, PowerOnRemotesAreReportedAtTheFirstRetraceAndThenAsTheyChange) {
    Start("0 0 connect\n0 0 ext nunchuk\n3 0 ext classic\n3 1 connect\n5 0 disconnect\n");
    // The power-on state applies at start, though the callbacks hear of it only at the first retrace.
    uint32_t type = 99;
    EXPECT_EQ(WPADProbe(0, &type), PAD_RESULT_NO_CONTROLLER);
    EXPECT_EQ(WPADProbe(1, &type), PAD_RESULT_NO_CONTROLLER);
    EXPECT_EQ(WPADProbe(7, &type), PAD_RESULT_NO_CONTROLLER);
    EXPECT_TRUE(gCalls.empty());
    // Frame 2 has begun once the retrace count reaches 1, so from a count of 0 this waits for one
    // retrace.
    ToFrame(2);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"connect 0 0"}));
    // Identified in the next retrace: busy until then.
    EXPECT_EQ(WPADProbe(0, &type), PAD_RESULT_BUSY);
    ToFrame(3);
    // The classic replaces the nunchuk at frame 3, before the extension was identified, so type 2
    // is reported and the nunchuk never is.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"connect 0 0", "ext 0 2", "connect 1 0"}));
    EXPECT_EQ(WPADProbe(0, &type), PAD_RESULT_OK);
    EXPECT_EQ(type, PAD_DEV_CLASSIC);
    EXPECT_EQ(WPADProbe(1, &type), PAD_RESULT_BUSY);
    ToFrame(4);
    EXPECT_EQ(gCalls.size(), 3u); // a remote alone has no extension to report
    ToFrame(5);
    // The second number is the reason: 0 for a connection, -1 for a disconnection.
    EXPECT_EQ(gCalls.back(), "connect 0 -1");
    EXPECT_EQ(WPADProbe(0, &type), PAD_RESULT_NO_CONTROLLER);
}

TEST_F(PadTest, SamplesComeNewestFirstWithTheirErrors) {
    Start("0 0 connect\n2 0 buttons a\n2 0 push\n2 0 error 4\n2 0 buttons b\n2 0 push\n2 0 error 0\n2 0 buttons 1\n2 0 push\n"
          "4 0 busy on\n");
    KPADStatus s[PAD_MAX_SAMPLES];
    // Without a push in the script a read still gives one sample, here with no buttons because no
    // button event has come yet.
    ASSERT_EQ(KPADRead(0, s, PAD_MAX_SAMPLES), 1);
    EXPECT_EQ(s[0].hold, 0u);
    ToFrame(2);
    // Each push closes a sample with the buttons and error set so far: first a, then b with error
    // 4, then 1 with error 0. The last one pushed comes back at index 0.
    ASSERT_EQ(KPADRead(0, s, PAD_MAX_SAMPLES), 3);
    EXPECT_EQ(s[0].hold, PAD_BUTTON_1);
    EXPECT_EQ(s[0].wpad_err, 0);
    EXPECT_EQ(s[1].hold, PAD_BUTTON_B);
    EXPECT_EQ(s[1].wpad_err, 4);
    EXPECT_EQ(s[2].hold, PAD_BUTTON_A);
    // Reading does not consume; a short buffer gets the newest.
    ASSERT_EQ(KPADRead(0, s, 1), 1);
    EXPECT_EQ(s[0].hold, PAD_BUTTON_1);
    ToFrame(3);
    // Frame 3 has no push, so there is one sample again, and it still holds button 1 because
    // script state carries over.
    ASSERT_EQ(KPADRead(0, s, PAD_MAX_SAMPLES), 1);
    EXPECT_EQ(s[0].hold, PAD_BUTTON_1);
    ToFrame(4);
    // The script's busy event makes a connected remote answer busy. The type pointer may be null
    // when just the result is wanted.
    EXPECT_EQ(WPADProbe(0, nullptr), PAD_RESULT_BUSY);
}

TEST_F(PadTest, ExtensionDataAndThePointerPassOnlyWhenTheyApply) {
    Start("0 0 connect\n0 0 buttons a+c+z\n0 0 stick 0.5 0.5\n0 0 pointer 0.25 0.5 2 3\n2 0 ext nunchuk\n");
    KPADStatus s[PAD_MAX_SAMPLES];
    ASSERT_EQ(KPADRead(0, s, PAD_MAX_SAMPLES), 1);
    // C, Z and the stick are already set in the script, but no nunchuk is plugged in, so only A
    // passes.
    EXPECT_EQ(s[0].hold, PAD_BUTTON_A);
    EXPECT_FLOAT_EQ(s[0].nunchuk.stick.x, 0.0f);
    EXPECT_EQ(s[0].dpd_valid_fg, 0);
    // Enabled before frame 2, when the nunchuk arrives, so the next read shows both the extension
    // data and the pointer.
    KPADEnableDPD(0);
    EXPECT_TRUE(PADTestPointerEnabled(0));
    ToFrame(2);
    ASSERT_EQ(KPADRead(0, s, PAD_MAX_SAMPLES), 1);
    EXPECT_EQ(s[0].hold, PAD_BUTTON_A | PAD_BUTTON_C | PAD_BUTTON_Z);
    EXPECT_FLOAT_EQ(s[0].nunchuk.stick.x, 0.5f);
    // The script's pointer line is 0.25 0.5 2 3: the second number is pos.y, the third
    // dpd_valid_fg and the fourth dist.
    EXPECT_EQ(s[0].dpd_valid_fg, 2);
    EXPECT_FLOAT_EQ(s[0].pos.y, 0.5f);
    EXPECT_FLOAT_EQ(s[0].dist, 3.0f);
}

TEST_F(PadTest, MotorsRunOnlyOnConnectedRemotesAndStopWhenTheyGo) {
    Start("0 0 connect\n3 0 disconnect\n");
    WPADControlMotor(0, PAD_MOTOR_RUMBLE);
    WPADControlMotor(1, PAD_MOTOR_RUMBLE);
    EXPECT_TRUE(PADTestMotorRunning(0));
    EXPECT_FALSE(PADTestMotorRunning(1));
    WPADControlMotor(0, PAD_MOTOR_STOP);
    EXPECT_FALSE(PADTestMotorRunning(0));
    // Started again so that the disconnection at frame 3, not the stop command above, has to end
    // it.
    WPADControlMotor(0, PAD_MOTOR_RUMBLE);
    ToFrame(3);
    EXPECT_FALSE(PADTestMotorRunning(0));
    WPADSetDataFormat(2, 7);
    EXPECT_EQ(PADTestDataFormat(2), 7);
}

TEST_F(PadTest, MotionPlusAnswersAtTheNextRetrace) {
    Start("0 0 connect\n0 1 connect\n0 1 motionplus on\n0 1 ext nunchuk\n0 1 gyro 1 2 3 0 0 0\n6 1 motionplus off\n");
    ToFrame(2);
    // Drops the connection reports, so the comparison below covers just what follows the two
    // enable calls.
    gCalls.clear();
    KPADEnableMpls(0, PAD_MPLS_MODE_ALONE);
    KPADEnableMpls(1, PAD_MPLS_MODE_NUNCHUK);
    EXPECT_EQ(KPADGetMplsStatus(1), PAD_MPLS_MODE_OFF);
    ToFrame(3);
    // Channel 0 has no MotionPlus in the script and hears -2. Channel 1 hears its combined
    // extension type, 6, before the result of the request.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"mpls 0 -2", "ext 1 6", "mpls 1 1"}));
    EXPECT_EQ(KPADGetMplsStatus(1), PAD_MPLS_MODE_NUNCHUK);
    KPADStatus s[PAD_MAX_SAMPLES];
    ASSERT_EQ(KPADRead(1, s, PAD_MAX_SAMPLES), 1);
    EXPECT_EQ(s[0].dev_type, PAD_DEV_MOTIONPLUS_NUNCHUK);
    KPADUnifiedWpadStatus raw[2];
    KPADGetUnifiedWpadStatus(1, raw, 2);
    EXPECT_FLOAT_EQ(raw[0].rate.y, 2.0f);
    // The array is not initialised here, so the 0 in the second entry must be written by the call,
    // although this frame gave one sample.
    EXPECT_FLOAT_EQ(raw[1].rate.y, 0.0f);
    KMPLSStatus m;
    KMPLSRead(1, &m, raw, 1);
    EXPECT_FLOAT_EQ(m.rate.z, 3.0f);
    EXPECT_FLOAT_EQ(m.dirX.x, 1.0f);
    EXPECT_FLOAT_EQ(m.dirZ.z, 1.0f);
    EXPECT_FLOAT_EQ(KMPLSWorkCalibration(1), 0.0f);
    KMPLSStartCalibration(1);
    EXPECT_FLOAT_EQ(KMPLSWorkCalibration(1), 1.0f);
    ToFrame(6);
    EXPECT_EQ(KPADGetMplsStatus(1), PAD_MPLS_MODE_OFF);
    // With the MotionPlus gone, the nunchuk is reported alone as type 1.
    EXPECT_EQ(gCalls.back(), "ext 1 1");
}

TEST_F(PadTest, ScriptedPressesReachTheConsoleButtons) {
    OSSetResetCallback(OnReset);
    // Start clears gCalls, so the reset callback can be installed before it without leaving
    // anything in the list.
    Start("3 reset\n");
    ToFrame(2);
    EXPECT_TRUE(gCalls.empty());
    ToFrame(3);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"reset"}));
}

} // namespace
