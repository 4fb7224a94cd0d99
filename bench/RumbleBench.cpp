// One frame of rumble for four controllers, each with 32 live effects, played by 64 spherical
// emitters with fall-off and a mix of curves: every slot aged, evaluated and mixed, every motor set.
// Goal: under 0.02 ms.

#include "Engine/Core/x/xRumbleEmitter.h"
#include "Engine/Core/x/xRumbleManager.h"
#include "Engine/Game/zPlayerInputAI.h"
#include "Engine/Game/zPlayerInputPadMgr.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr double kRumbleFrameGoalSeconds = 0.00002;
constexpr int kRumbleBenchEmitters = 64;

// A person's controller whose motor does nothing.
class BenchMotorPad : public zPlayerInputAI {
public:
    zPlayerInputNS::OwnerType GetOwnerType() override { return zPlayerInputNS::OWNER_HUMAN; }
};

struct BenchEmitter {
    Zozu::Rumble_Spherical_Emitter record{};
    xRumble::effectAsset values{};
    xRumble::sphericalEmitter emitter;
};

void BM_RumbleFrame(benchmark::State& state) {
    zPlayerInputPadMgr* mgr = zPlayerInputNS::GetPadManager();
    zPlayerInputPadMgr::PadData saved[xRumble::kRumblePorts];
    BenchMotorPad pads[xRumble::kRumblePorts];
    for (int i = 0; i < xRumble::kRumblePorts; ++i) {
        saved[i] = mgr->humanPads[i];
        mgr->humanPads[i].pad = &pads[i];
        mgr->humanPads[i].gamePort = static_cast<uint32_t>(i);
    }
    auto emitters = std::make_unique<BenchEmitter[]>(kRumbleBenchEmitters);
    for (int i = 0; i < kRumbleBenchEmitters; ++i) {
        BenchEmitter& e = emitters[i];
        e.values.time = 0.0f; // forever: the slots stay live however long the benchmark runs
        e.values.intensity = 0.05f;
        e.values.type = static_cast<uint8_t>(i % 5);
        e.values.param1 = 0.3f;
        e.values.param2 = 0.2f;
        e.record.radius = 50.0f;
        e.record.position[0] = static_cast<float>(i);
        e.record.fallOff = 1;
        e.emitter.Init(&e.record, &e.values);
    }
    xRumble::Manager& m = *xRumble::Manager::Get();
    m.Reset();
    for (int port = 0; port < xRumble::kRumblePorts; ++port)
        for (int slot = 0; slot < xRumble::kRumbleSlots; ++slot)
            m.Add(0u, port, &emitters[(port * xRumble::kRumbleSlots + slot) % kRumbleBenchEmitters].emitter);
    const xVec3 at{10.0f, 0.0f, 0.0f};
    for (auto _ : state) {
        for (BenchMotorPad& pad : pads) m.Update(&pad, at, 1.0f / 60.0f, false);
        benchmark::DoNotOptimize(m.m_padInfo);
    }
    state.counters["frame_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["goal_s"] = kRumbleFrameGoalSeconds;
    m.Reset();
    for (int i = 0; i < xRumble::kRumblePorts; ++i) mgr->humanPads[i] = saved[i];
}

} // namespace

BENCHMARK(BM_RumbleFrame)->Unit(benchmark::kMicrosecond);
