// The pad modules over the console's devices, driven by a controller script.
#include "Source/Engine/IO/PadModules.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Console/Pad/Pad.h"
#include "Platform/Console/VI/VI.h"
#include "Platform/Host/InputScript.h"
#include "Source/Engine/IO/Pad/ConsolePadDevice.h"
#include "Source/Engine/IO/Pad/Pad.h"
#include "Source/Engine/IO/Pad/PadNative.h"
#include "Source/Engine/System/ModuleManager.h"
#include "Source/Engine/System/Time.h"
#include "TestSupport.h"

#include <cstring>

namespace {

// Runs the real console devices under the pad module. Start loads the script before the modules,
// so that events at retrace 0 are in place when the devices come up.
class PadModulesTest : public EngineTest {
protected:
    void Start(const char* script) {
        ASSERT_TRUE(Host::GetInputScript().Parse(script, std::strlen(script), "test"));
        ASSERT_TRUE(System::ModuleManager::StartModules({IO::consolePadModule, System::timeModule}));
    }
    void TearDown() override {
        // The pads are let go through the module's last step while the modules are still running.
        // Stopping comes after that.
        IO::padModule->FinalStepEnd(0);
        System::ModuleManager::StopModules();
        EngineTest::TearDown();
    }
    // One frame of the pad modules, then the retrace that begins the next.
    static void Frame() {
        // StepBegin polls the attached pads and Update then attaches and detaches, so a pad
        // attached in this frame gets its first regular poll in the next.
        IO::padModule->StepBegin(0);
        IO::padModule->Update(0);
        VIWaitForRetrace();
    }
    static float MillisecondsSince(int64_t ticks) { return System::Time{OSGetTime() - ticks}.GetMilliseconds(); }
};

TEST_F(PadModulesTest, FourConsoleDevicesMakeFourSlotsInChannelOrder) {
    // An empty script connects nothing: the devices and their slots exist, but no port has a pad.
    // All four share priority 100, so registration order decides, and slot and channel agree.
    Start("");
    ASSERT_EQ(g_NumOfDevicesAllocated, 4);
    for (int p = 0; p < 4; ++p) {
        const auto* d = static_cast<const IO::ConsolePadDevice*>(IO::Pad::devices[p]);
        EXPECT_EQ(d->port, p);
        EXPECT_EQ(d->priority, 100);
        EXPECT_EQ(std::string(d->name), "ConsolePad" + std::to_string(p));
    }
    for (unsigned p = 0; p <= 4; ++p) EXPECT_EQ(IO::GetPadFromPort(p), nullptr);
}

TEST_F(PadModulesTest, AConnectAttachesOnlyAfterTheOneSecondWindow) {
    Start("1 2 connect\n");
    int frames = 0;
    float sinceConnect = 0.0f;
    // The frame limit ends the loop if the pad never attaches. One second is about 60 frames, so
    // 200 leaves ample room.
    while (!IO::GetPadFromPort(2) && frames < 200) {
        // Taken before the frame runs, so after the loop it holds the time at which the attaching
        // update ran.
        sinceConnect = MillisecondsSince(IO::PadNative::wiiRemoteConnectTime.load());
        Frame();
        ++frames;
    }
    IO::Pad* pad = IO::GetPadFromPort(2);
    ASSERT_NE(pad, nullptr);
    // The attach came in the first update at least 1000 ms after the connection was reported.
    EXPECT_GE(sinceConnect, 1000.0f);
    // The attach may be late by less than one frame, 1000 / 60 or about 16.7 ms.
    EXPECT_LT(sinceConnect, 1000.0f + 1000.0f / 60.0f);
    EXPECT_EQ(pad->GetDevicePort(), 2);
    EXPECT_EQ(pad->istate.flags, IO::kPadPresentFlag);
    EXPECT_EQ(IO::PadNative::wiiExtensionStatus[2].extensionStatus.load(), 0u);
}

TEST_F(PadModulesTest, ANunchukSettlesTheRemoteEarly) {
    Start("0 0 connect\n0 0 ext nunchuk\n0 0 stick 0 1\n");
    // Four frames are about 67 ms, far less than the one-second window a bare remote has to wait
    // out.
    for (int i = 0; i < 4; ++i) Frame();
    IO::Pad* pad = IO::GetAttachedPadFromPort(0);
    ASSERT_NE(pad, nullptr);
    // One more poll refreshes the snapshot before it is read.
    IO::padModule->StepBegin(0);
    EXPECT_EQ(pad->istate.padSubLayout, IO::PSL_WII_NUNCHUK);
    EXPECT_FLOAT_EQ(pad->istate.stick[0].dir.y, 1.0f);
}

TEST_F(PadModulesTest, ADisconnectKeepsAPresentSnapshotForHalfASecondThenDetaches) {
    Start("0 0 connect\n0 0 ext nunchuk\n5 0 buttons a\n10 0 disconnect\n");
    while (VIGetRetraceCount() + 1 < 10) Frame();
    IO::Pad* pad = IO::GetAttachedPadFromPort(0);
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->istate.flags, IO::kPadPresentFlag | (1 << IO::PAD_BUTTON_INDEX_A));
    const int64_t gone = OSGetTime();
    while (IO::GetPadFromPort(0)) {
        IO::padModule->StepBegin(0);
        // This is read between StepBegin and Update, because Update may detach the pad and the
        // device pointer would then no longer be there to follow.
        if (pad->device->connected) {
            // The A button seen above is dropped at once, while the pad itself stays attached.
            EXPECT_EQ(pad->istate.flags, IO::kPadPresentFlag);
            EXPECT_LT(MillisecondsSince(gone), 500.0f);
        } else {
            EXPECT_GE(MillisecondsSince(gone), 500.0f);
        }
        IO::padModule->Update(0);
        VIWaitForRetrace();
    }
    EXPECT_EQ(IO::GetAttachedPadFromPort(0), nullptr);
}

TEST_F(PadModulesTest, RumbleGoesThroughTheDevicesAndStopsEverywhere) {
    Start("0 0 connect\n0 3 connect\n");
    IO::Pad::devices[0]->StartRumble(0, 0.5f);
    IO::Pad::devices[3]->StartRumble(3, 1.0f);
    // The motor is checked only as running or not, so a strength of 0.5 counts the same as 1.
    EXPECT_TRUE(PADTestMotorRunning(0));
    EXPECT_TRUE(PADTestMotorRunning(3));
    IO::Pad::devices[3]->StopRumble(3);
    EXPECT_FALSE(PADTestMotorRunning(3));
    // Started again so that StopAllRumble has two motors on different channels to stop.
    IO::Pad::devices[3]->StartRumble(3, 1.0f);
    IO::ConsolePadDevice::StopAllRumble();
    EXPECT_FALSE(PADTestMotorRunning(0));
    EXPECT_FALSE(PADTestMotorRunning(3));
}

} // namespace
