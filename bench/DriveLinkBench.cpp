// One frame of drive links: 250 moving drivers carrying 1,000 riders, chains up to three deep (each
// driver carries a rider that carries a rider that carries a rider, and one more rider beside the
// first). Every driver reports its move; ProcessMoves carries all of them.
// Goal: under 0.17 ms.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Game/zNeoDrivenLink.h"
#include "Source/Engine/Memory/GlobalHeap.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr double kDriveFrameGoalSeconds = 0.00017;
constexpr int kDriveBenchDrivers = 250;
constexpr int kDriveBenchRidersPerDriver = 4;

// An object with its own matrix that keeps its pose relative to its driver, as the game entity does.
class BenchRider : public World::xOGEntity {
public:
    BenchRider() {
        mat.right = {1, 0, 0};
        mat.up = {0, 1, 0};
        mat.at = {0, 0, 1};
    }
    xMat4x3* DriveGetCurMat() override { return &mat; }
    bool DrivePrep(World::xOGEntity*) override { return true; }
    void DriveAttach(World::xOGEntity* passenger, uint32_t flags) override {
        xMat4x3 inverse{};
        xMat4x3Invert(&inverse, &mat);
        zNeoDrivenLink::AddChild(this, passenger, &inverse, flags, 0.0f);
    }
    void DriveCauseMove(xMat4x3* parent, xMat4x3* rel, xMat4x3*, xMat4x3* original, bool, bool, float, float) override {
        xMat4x3 motion{};
        xMat4x3Mul(&motion, rel, parent);
        xMat4x3Mul(&mat, original, &motion);
    }
    bool DriveHasDirectDriverLink() override { return true; }
    zNeoDrivenLink* DriveGetDriver() override { return stored; }
    void DriveSetDriver(zNeoDrivenLink* link) override { stored = link; }

    xMat4x3 mat{};
    zNeoDrivenLink* stored = nullptr;
};

void BM_DriveLinkFrame(benchmark::State& state) {
    Memory::InitializePhysicalMemory();
    zNeoDrivenLink::Init();
    zNeoDrivenLink::Clear();
    auto drivers = std::make_unique<BenchRider[]>(kDriveBenchDrivers);
    auto riders = std::make_unique<BenchRider[]>(kDriveBenchDrivers * kDriveBenchRidersPerDriver);
    for (int d = 0; d < kDriveBenchDrivers; ++d) {
        BenchRider* r = &riders[d * kDriveBenchRidersPerDriver];
        drivers[d].mat.pos = {static_cast<float>(d), 0.0f, 0.0f};
        for (int k = 0; k < kDriveBenchRidersPerDriver; ++k) r[k].mat.pos = {static_cast<float>(d), static_cast<float>(k + 1), 0.0f};
        drivers[d].DriveAttach(&r[0], 0);
        r[0].DriveAttach(&r[1], 0);
        r[1].DriveAttach(&r[2], 0);
        drivers[d].DriveAttach(&r[3], 0);
    }
    float y = 0.0f;
    for (auto _ : state) {
        y += 0.01f;
        for (int d = 0; d < kDriveBenchDrivers; ++d) {
            drivers[d].mat.pos.y = y;
            drivers[d].DriveMoved();
        }
        zNeoDrivenLink::ProcessMoves(1.0f / 60.0f);
        benchmark::DoNotOptimize(riders[0].mat);
    }
    state.counters["frame_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["goal_s"] = kDriveFrameGoalSeconds;
    zNeoDrivenLink::Clear();
}

} // namespace

BENCHMARK(BM_DriveLinkFrame)->Unit(benchmark::kMicrosecond);
