#pragma once
// Shared fixture: every test starts from the harness's start state with the console's debug output
// captured, on a thread that has a stack arena (as the main thread has during a run).

#include "Platform/Host/Harness.h"
#include "Source/Engine/Memory/ThreadStack.h"

#include <gtest/gtest.h>

#include <string>

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Host::GetHarness().Reset();
        Host::GetHarness().SetCapture(true);
        Memory::CreateThreadStack(kStackArenaBytes, 0);
    }
    void TearDown() override { Memory::DestroyThreadStack(); }

    /// The debug output captured so far.
    static std::string Captured() { return Host::GetHarness().Captured(); }
    static void ClearCaptured() { Host::GetHarness().ClearCaptured(); }

    static constexpr int kStackArenaBytes = 0x80000;
};
