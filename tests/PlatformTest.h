#pragma once
// Fixture of the platform layers' own tests, which run no engine code: every test starts from the
// harness's start state with the console's debug output captured (EngineTest, TestSupport.h, adds
// the stack arena engine code needs).

#include "Platform/Host/Harness.h"

#include <gtest/gtest.h>

#include <string>

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        Host::GetHarness().Reset();
        Host::GetHarness().SetCapture(true);
    }

    /// The debug output captured so far.
    static std::string Captured() { return Host::GetHarness().Captured(); }
    static void ClearCaptured() { Host::GetHarness().ClearCaptured(); }
};
