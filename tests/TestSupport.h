#pragma once
// Shared fixture: every test starts from the harness's start state with the console's debug output
// captured, on a thread that has a stack arena (as the main thread has during a run).

#include "Platform/Host/Harness.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/System/Module.h"

#include <gtest/gtest.h>

#include <string>

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Host::GetHarness().Reset();
        Host::GetHarness().SetCapture(true);
        Memory::CreateThreadStack(kStackArenaBytes, 0);
        programModules = System::ModuleRegistrator::head;
        programModuleCount = System::ModuleRegistrator::size;
    }
    void TearDown() override {
        // A case that set the program's module registrations aside for its own gets them back.
        System::ModuleRegistrator::head = programModules;
        System::ModuleRegistrator::size = programModuleCount;
        Memory::DestroyThreadStack();
    }

    /// The debug output captured so far.
    static std::string Captured() { return Host::GetHarness().Captured(); }
    static void ClearCaptured() { Host::GetHarness().ClearCaptured(); }

    static constexpr int kStackArenaBytes = 0x80000;

private:
    System::ModuleRegistrator* programModules = nullptr;
    int programModuleCount = 0;
};
