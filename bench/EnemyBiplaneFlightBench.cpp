// Seven enemy planes' heading update and move-to input, one frame each: the flight's share of a
// biplane scene's frame.
#include "Engine/Game/zNPCBiplane.h"
#include "Engine/Game/zNPCBiplaneMoveToControl.h"
#include "Engine/Game/zNPCBiplaneSteering.h"
#include "Engine/Game/zNPCRegistry.h"

#include <benchmark/benchmark.h>

namespace {

// Times steering for seven planes, each rig joining a body, a plane, a steering object and a
// move-to control by pointers set before the timed loop. An iteration runs ApplySteering, then
// UpdateHeading, on one rig after another.
struct EnemyFlightBody : zNPCEntity {
    xEntFrame place{};
    EnemyFlightBody() {
        frame = &place;
        place.mat.right = {1.0f, 0.0f, 0.0f};
        place.mat.up = {0.0f, 1.0f, 0.0f};
        place.mat.at = {0.0f, 0.0f, 1.0f};
    }
    // The place member dies before the base destructor runs, so the base must not be left pointing
    // at it.
    ~EnemyFlightBody() override { frame = nullptr; }
};

struct EnemyFlightRig {
    EnemyFlightBody body;
    zNPCBiplaneSteering steering;
    zNPCBiplane plane;
    zNPCBiplaneMoveToControl control;
};

void BM_SevenEnemyPlanesFlightUpdate(benchmark::State& state) {
    static EnemyFlightRig rigs[7];
    for (int i = 0; i < 7; ++i) {
        EnemyFlightRig& r = rigs[i];
        r.plane.baseType = kNPCTypeIndex;
        r.plane.type = zNPCRegistry::TypeAt(eNPCType_VYRNBiplane);
        r.plane.npcEntity = &r.body;
        r.steering.owner = &r.plane;
        r.steering.SetControl(&r.control);
        // Spreads the destinations in x from -300 to 300 in steps of 100; plane 3 gets x = 0.
        r.control.curDest = {100.0f * static_cast<float>(i - 3), 20.0f, -50.0f};
    }
    for (auto _ : state) {
        for (EnemyFlightRig& r : rigs) {
            r.steering.ApplySteering(1.0f / 60.0f);
            r.steering.UpdateHeading(1.0f / 60.0f);
        }
        benchmark::DoNotOptimize(rigs[0].body.place.mat);
    }
}
BENCHMARK(BM_SevenEnemyPlanesFlightUpdate);

} // namespace
