#pragma once
// A person's controller driven by a controller script: the pad modules and the console clock run one
// frame at a time (one video retrace, 1/60 s, per frame) and a human input steps at its game port.

#include "Engine/Game/zPlayerInputHuman.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Platform/Console/VI/VI.h"
#include "Platform/Host/InputScript.h"
#include "Source/Engine/IO/PadModules.h"
#include "Source/Engine/System/ModuleManager.h"
#include "Source/Engine/System/Time.h"
#include "TestSupport.h"

#include <cstring>

class ScriptedPadTest : public EngineTest {
protected:
    void StartPads(const char* script) {
        ASSERT_TRUE(Host::GetInputScript().Parse(script, std::strlen(script), "test"));
        ASSERT_TRUE(System::ModuleManager::StartModules({IO::consolePadModule, System::timeModule}));
        started = true;
    }
    void TearDown() override {
        if (started) {
            IO::padModule->FinalStepEnd(0);
            System::ModuleManager::StopModules();
        }
        EngineTest::TearDown();
    }
    /// The script frame that the next Step runs.
    static uint32_t NextFrame() { return VIGetRetraceCount() + 1; }
    /// One frame: the pad modules read the controllers, then each input steps at its port.
    static void Step(zPlayerInputHuman* inputs, const unsigned* ports, int count) {
        IO::padModule->StepBegin(0);
        IO::padModule->Update(0);
        for (int i = 0; i < count; ++i) inputs[i].Update(ports[i]);
    }
    /// The retrace that ends the frame.
    static void EndFrame() { VIWaitForRetrace(); }
    /// Runs frames until the input holds a controller (at most `limit`); whether it does.
    bool RunUntilHeld(zPlayerInputHuman& input, unsigned port, int limit = 120) {
        for (int i = 0; i < limit; ++i) {
            Step(&input, &port, 1);
            if (!input.IsPadDisabled()) return true;
            EndFrame();
        }
        return false;
    }

    bool started = false;
};
