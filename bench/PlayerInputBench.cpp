// One frame of the players' inputs: four people's controllers, each a remote with a Nunchuk whose
// snapshot carries 16 motion samples, and four AI pads. Each human input steps at its port and answers
// the queries a player's frame makes (buttons, tap-or-hold, stick, tilt, swing, shakes, the pointer
// and the 16 acceleration records); each AI pad is cleared, written and read. The pads are read once
// beforehand (their library is not what is measured). Goal: 0.1% of a 60 Hz frame.

#include "Engine/Game/zPlayerInputAI.h"
#include "Engine/Game/zPlayerInputHuman.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Platform/Console/VI/VI.h"
#include "Platform/Host/InputScript.h"
#include "Source/Engine/IO/PadModules.h"
#include "Source/Engine/System/ModuleManager.h"
#include "Source/Engine/System/Time.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Times the queries on player inputs, not the reading of the pads. A generated script connects the
// controllers and puts all the motion on one later frame; the pad module is stepped up to that
// frame and then left alone, so each timed iteration queries the same snapshot. The setup counts
// the pads and records it got and reports them beside the time. The goal comes to about 16.7 µs.
constexpr double kInputsFrameGoalSeconds = 1e-3 * (1000.0 / 60.0) / 1000.0;
constexpr int kInputPorts = 4;
constexpr int kSamplesPerFrame = 16;
constexpr uint32_t kSampledFrame = 10;

using namespace zPlayerInputNS;

/// The script of a run beginning after the retraces so far (the console clock runs on between runs).
std::string InputBenchScript(uint32_t first) {
    // Script lines start with a frame number and a port. Connections for all ports are written
    // first, so frame numbers never go down through the text.
    std::string script;
    char line[96];
    for (int c = 0; c < kInputPorts; ++c) {
        std::snprintf(line, sizeof line, "%u %d connect\n%u %d ext nunchuk\n", first, c, first, c);
        script += line;
    }
    for (int c = 0; c < kInputPorts; ++c) {
        const uint32_t f = first + kSampledFrame;
        std::snprintf(line, sizeof line, "%u %d buttons a\n%u %d stick 0.5 0.5\n", f, c, f, c);
        script += line;
        for (int s = 0; s < kSamplesPerFrame; ++s) {
            // Samples go in pairs: 0 and 1 have z = 1.8, 2 and 3 have -0.4, then it repeats,
            // giving four full swings in 16 samples. The Nunchuk gets the opposite sign. Each push
            // closes one sample, so all 16 land on the same frame.
            const float z = (s % 4 < 2) ? 1.8f : -0.4f;
            // The longest text here is 75 characters, with a ten-digit frame number, so it fits in
            // line.
            std::snprintf(line, sizeof line, "%u %d acc %g -1 %g\n%u %d nacc 0 -1 %g\n%u %d push\n", f, c, 0.1 * s, z, f, c, -z,
                          f, c);
            script += line;
        }
    }
    return script;
}

float HumanFrame(zPlayerInputHuman& h, unsigned port) {
    h.Update(port);
    // Every answer is added into one sum so that the compiler can't drop the calls; the total has
    // no meaning.
    float sum = 0.0f;
    TapHoldStatus status = TapHold_Undetermined;
    sum += static_cast<float>(h.TapHold(status, GAMEACTION_JUMP));
    for (Action a : {GAMEACTION_JUMP, GAMEACTION_CONTEXT, GAMEACTION_ACTIVITY, GAMEACTION_PAUSE, GAMEACTION_JOIN_DROP,
                     GAMEACTION_SWITCH_CHARACTER, GAMEACTION_HINT})
        sum += static_cast<float>(h.Pressed(a, false, true) + h.On(a, false, true) + h.Released(a, false, true));
    sum += static_cast<float>(h.StickOn(0, PADTYPE_GAME)) + h.GetStickAng(0, PADTYPE_GAME) + h.GetStickOffset(0, PADTYPE_GAME).x;
    for (Zozu::ePad unit : {Zozu::ePad_Primary, Zozu::ePad_Secondary}) {
        sum += h.GetTiltAngles(unit, PADTYPE_GAME).x + h.GetTiltAxisAccel(unit, PADTYPE_GAME).z;
        sum += static_cast<float>(h.GetSwing(unit, Zozu::ePadSwing_Any, 1.0f) + h.SwingOn(unit, PADTYPE_GAME));
        sum += h.GetShakeSpeed(unit, Zozu::ePadShake_UpDown) + static_cast<float>(h.GetShakeCount(unit));
        // The count is asked for first and bounds the index, so no record past the end is
        // requested.
        const unsigned int records = h.GetAccRecordCount(unit);
        for (unsigned int i = 0; i < records; ++i) {
            xVec3 acc;
            h.GetAccRecord(unit, i, acc);
            sum += acc.z;
        }
    }
    IRStatus ir = IR_VALID;
    sum += h.GetIR(ir, PADTYPE_GAME).x;
    return sum;
}

float AIFrame(zPlayerInputAI& ai) {
    ai.ClearButtons();
    // Only the jump button is set, so the queries below cover both a pressed action and unpressed
    // ones.
    ai.SetButtons(GAMEACTION_JUMP, true);
    ai.SetAnalog(0, {0.5f, 0.5f});
    float sum = 0.0f;
    for (Action a : {GAMEACTION_JUMP, GAMEACTION_CONTEXT, GAMEACTION_ACTIVITY, GAMEACTION_PAUSE})
        sum += static_cast<float>(ai.Pressed(a, false, true) + ai.On(a, false, true));
    return sum + ai.GetStickAng(0, PADTYPE_GAME) + ai.GetStickMag(0, PADTYPE_GAME);
}

void BM_PlayerInputsFrame(benchmark::State& state) {
    // Frames are counted from the current retrace, since the library may call this function
    // several times. At count 200 the pads connect on frame 201 and the samples fall on 211.
    const uint32_t first = VIGetRetraceCount() + 1;
    const std::string script = InputBenchScript(first);
    if (!Host::GetInputScript().Parse(script.data(), script.size(), "bench")) std::abort();
    if (!System::ModuleManager::StartModules({IO::consolePadModule, System::timeModule})) std::abort();
    {
        // The inner block ends the inputs' lifetime before the modules they read from are stopped.
        zPlayerInputHuman humans[kInputPorts];
        zPlayerInputAI ais[kInputPorts];
        // Makes ten passes. From count 200 it leaves at 210, where the next frame is 211, the one
        // with the samples.
        while (VIGetRetraceCount() + 1 < first + kSampledFrame) {
            IO::padModule->StepBegin(0);
            IO::padModule->Update(0);
            for (unsigned p = 0; p < kInputPorts; ++p) humans[p].Update(p);
            VIWaitForRetrace();
        }
        // This step takes the sampled frame. No retrace wait follows, so the snapshot stays in
        // place for the timed loop.
        IO::padModule->StepBegin(0);
        IO::padModule->Update(0);
        unsigned int records = 0, held = 0;
        for (unsigned p = 0; p < kInputPorts; ++p) {
            humans[p].Update(p);
            // If the script took full effect, held is 4 and records is 64, 16 from each primary
            // unit. Lower figures mean the timing covers less work than intended.
            held += !humans[p].IsPadDisabled();
            records += humans[p].GetAccRecordCount(Zozu::ePad_Primary);
        }
        float sum = 0.0f;
        for (auto _ : state) {
            for (unsigned p = 0; p < kInputPorts; ++p) sum += HumanFrame(humans[p], p);
            for (zPlayerInputAI& ai : ais) sum += AIFrame(ai);
            benchmark::DoNotOptimize(sum);
        }
        state.counters["frame_s"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["goal_s"] = kInputsFrameGoalSeconds;
        state.counters["held"] = held;
        state.counters["records"] = records;
    }
    // The manager's pointers are cleared before the modules stop, so none is left pointing at a
    // pad of this run. The loop variable is a reference so that the array itself is changed.
    for (IO::Pad*& pad : GetPadManager()->acquiredPads) pad = nullptr;
    IO::padModule->FinalStepEnd(0);
    System::ModuleManager::StopModules();
    Host::GetInputScript().Clear();
}
BENCHMARK(BM_PlayerInputsFrame)->Unit(benchmark::kMicrosecond);

} // namespace
