// One frame of the players' trigger sweep: four players, each walking its own circle at 6 units a
// second through a level of 500 player triggers (a 25 x 20 grid 8 units apart, boxes 4 wide and
// spheres of radius 2 in turn), sweep the path of the frame against every trigger, entering and
// leaving some of them and sending their events. Goal: 1% of a 60 Hz frame.

#include "Engine/Core/x/xEnt.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerTrigger.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr double kSweepFrameGoalSeconds = 0.01 * (1.0 / 60.0);
constexpr int kSweepTriggers = 500;
constexpr int kSweepColumns = 25;
constexpr float kSweepSpacing = 8.0f;
constexpr float kSweepFrame = 1.0f / 60.0f;
constexpr float kSweepSpeed = 6.0f;
constexpr float kSweepCircle = 30.0f;

struct SweepTrigger : xEnt {
    xEntFrame place{};
    uint32_t entered = 0;
    ~SweepTrigger() override { frame = nullptr; }
};

SweepTrigger* gSweepTriggers = nullptr;
int64_t gSweepEvents = 0;

void CountSweepEvent(xBase*, xBase*, unsigned int, Zozu::EventAny*) { ++gSweepEvents; }

void PlaceTrigger(SweepTrigger& t, int index) {
    t.baseFlags |= kBaseEnabled;
    t.subType = index % 2 ? kPlayerTriggerSphere : kPlayerTriggerBox;
    t.place.mat.right = {4, 0, 0};
    t.place.mat.up = {0, 4, 0};
    t.place.mat.at = {0, 0, 4};
    t.place.mat.pos = {static_cast<float>(index % kSweepColumns) * kSweepSpacing, 0.0f,
                       static_cast<float>(index / kSweepColumns) * kSweepSpacing};
    t.frame = &t.place;
    t.eventFunc = CountSweepEvent;
}

void BM_PlayerTriggerSweep(benchmark::State& state) {
    const auto triggers = std::make_unique<SweepTrigger[]>(kSweepTriggers);
    for (int i = 0; i < kSweepTriggers; ++i) PlaceTrigger(triggers[i], i);
    gSweepTriggers = triggers.get();
    const zPlayerTriggerServices saved = gPlayerTriggerServices;
    gPlayerTriggerServices.count = [] { return kSweepTriggers; };
    gPlayerTriggerServices.at = [](int i) -> xEnt* { return &gSweepTriggers[i]; };
    gPlayerTriggerServices.entered = [](xEnt* t) { return &static_cast<SweepTrigger*>(t)->entered; };
    gPlayerTriggerServices.sphereRadius = [](const xEnt*) { return 2.0f; };

    const zPlayerContainer savedPlayers = globals.players;
    const auto players = std::make_unique<zPlayer[]>(kMaxPlayers);
    const auto frames = std::make_unique<xEntFrame[]>(kMaxPlayers);
    globals.players = zPlayerContainer{};
    for (int i = 0; i < kMaxPlayers; ++i) {
        frames[i].mat.at = {0, 0, 1};
        players[i].playerIndex = i;
        players[i].frame = &frames[i];
        globals.players.playerArray[i] = &players[i];
    }
    globals.players.numPlayers = kMaxPlayers;

    // Each player's circle has its own centre in the grid and its own phase.
    float angle = 0.0f;
    int inside = 0;
    gSweepEvents = 0;
    for (auto _ : state) {
        angle += kSweepSpeed * kSweepFrame / kSweepCircle;
        for (int i = 0; i < kMaxPlayers; ++i) {
            const float a = angle + 1.5707963f * static_cast<float>(i);
            const xVec3 centre{40.0f + 80.0f * static_cast<float>(i % 2), 0.5f, 40.0f + 70.0f * static_cast<float>(i / 2)};
            frames[i].mat.pos = {centre.x + kSweepCircle * std::cos(a), centre.y, centre.z + kSweepCircle * std::sin(a)};
            frames[i].dpos = {0, 0, 0};
            players[i].CollideTrigger(nullptr);
        }
    }
    for (int i = 0; i < kSweepTriggers; ++i) inside += triggers[i].entered != 0;
    state.counters["frame_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["goal_s"] = kSweepFrameGoalSeconds;
    state.counters["inside"] = inside;
    state.counters["events_per_frame"] = static_cast<double>(gSweepEvents) / static_cast<double>(state.iterations());

    for (int i = 0; i < kMaxPlayers; ++i) players[i].frame = nullptr;
    globals.players = savedPlayers;
    gPlayerTriggerServices = saved;
    gSweepTriggers = nullptr;
}
BENCHMARK(BM_PlayerTriggerSweep)->Unit(benchmark::kMicrosecond);

} // namespace
