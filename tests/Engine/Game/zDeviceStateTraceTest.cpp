// The device trace's state line, by name and by number, and its silence with the trace off.
#include "Engine/Game/zDeviceStateTrace.h"
#include "Platform/Host/Harness.h"

#include <gtest/gtest.h>

TEST(zDeviceStateTraceTest, PrintsTheStateByNameOrNumberOnlyWhileTheDeviceTraceIsOn) {
    testing::internal::CaptureStdout();
    zDeviceTraceState(0x2000C00, 1);
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Device));
    zDeviceTraceState(0x2000C00, 1);
    zDeviceTraceState(0xABC, "eRisen");
    Host::GetHarness().SetTraces(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "device 0x0000000002000C00 state 1\ndevice 0x0000000000000ABC state eRisen\n");
}
