// One frame of four biplanes in a dogfight: each flies its flight step, plane matrix and chase camera
// while banking through a slow turn, asks for its full radar (the other three planes on its screen
// with a visibility ray each, and four objects), locks its auto-aim and fires its guns (a shot every
// thirteenth of a second, each a ray cast). Goal: 2% of a 60 Hz frame.

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zBiplanePlayer.h"
#include "Engine/Game/zBiplanePlayerFlyAndShoot.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Schema/EntityRecords.h"
#include "bench/BiplaneFleetBenchRig.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr double kBiplaneFrameGoalSeconds = 0.02 * (1.0 / 60.0);
constexpr float kBiplaneFrame = 1.0f / 60.0f;
constexpr int kBiplaneObjects = 4;

struct BiplaneBenchObject : xEnt {
    xEntFrame place{};
    BiplaneBenchObject() { frame = &place; }
    ~BiplaneBenchObject() override { frame = nullptr; }
};

void FlyFleet(benchmark::State& state) {
    BiplaneFleetBenchRig fleet({60.0f, 0.0f, 0.0f});
    zBiplanePlayer* const planes = fleet.planes.get();
    xEntFrame* const frames = fleet.frames.get();
    BiplaneBenchObject objects[kBiplaneObjects];
    xEnt* objectList[kBiplaneObjects];
    const float savedStep = globals.update_dt;
    globals.update_dt = kBiplaneFrame;
    for (int k = 0; k < kBiplaneObjects; ++k) {
        objects[k].baseFlags |= kBaseEnabled;
        objects[k].place.mat.pos = {40.0f * static_cast<float>(k), 150.0f, 100.0f};
        objectList[k] = &objects[k];
    }

    BiplaneTargetTypePosition entries[7];
    BiplaneTargetTypePosition placed[kBiplaneObjects];
    xVec3 offsets[7];
    int listed = 0;
    for (auto _ : state) {
        for (int i = 0; i < kMaxPlayers; ++i) {
            zBiplanePlayer& p = planes[i];
            zCamBiplaneGlide& cam = *p.GetFlyingCam();
            cam.goalRoll = 0.3f;
            cam.goalPitch = -0.05f;
            cam.UpdateFlightTransfrom(kBiplaneFrame);
            cam.UpdatePlayerMat(kBiplaneFrame);
            cam.UpdateCamTransform(kBiplaneFrame);
            frames[i].mat = cam.playerMat;
            listed += p.GetEnemyPositions(offsets);
            listed += p.GetEnemyScreenPositions(entries);
            p.GetObjectScreenPositions(placed, objectList, kBiplaneObjects);
            auto* fly = static_cast<zBiplanePlayerFlyAndShoot*>(p.actionManager.currentAction);
            fly->AutoAim();
            fly->Shoot();
        }
        benchmark::DoNotOptimize(listed);
    }
    state.counters["frame_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["goal_s"] = kBiplaneFrameGoalSeconds;
    state.counters["listed_per_frame"] = static_cast<double>(listed) / static_cast<double>(state.iterations());
    int shots = 0;
    for (int i = 0; i < kMaxPlayers; ++i) shots += static_cast<zBiplanePlayerFlyAndShoot*>(planes[i].actionManager.currentAction)->gun.shots;
    state.counters["shots_per_frame"] = static_cast<double>(shots) / static_cast<double>(state.iterations());
    globals.update_dt = savedStep;
}

void BM_BiplaneFlightRadarAndGuns(benchmark::State& state) {
    static bool started = false;
    if (!started) {
        xMemInitAllocList();
        started = true;
    }
    const int level = xMemPushBase();
    FlyFleet(state);
    xMemPopBase(level);
}

BENCHMARK(BM_BiplaneFlightRadarAndGuns)->Unit(benchmark::kMicrosecond);

} // namespace
