// One frame of 64 breakaway platforms going round their phases: each mounted again as soon as it is
// back at rest, shaking for a second, sliding away over a second, gone for a second, popping back in;
// every frame builds each one's shown matrix. Goal: under 0.01 ms.

#include "Engine/Game/zBreakawayPlatform.h"
#include "Engine/Schema/SoundAnimationCollectibleRecords.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr double kBreakawayFrameGoalSeconds = 0.00001;
constexpr int kBreakawayBenchPlatforms = 64;

void BM_BreakawayFrame(benchmark::State& state) {
    Zozu::zBreakawayPlatformAsset record{};
    for (int i = 0; i < 3; ++i) record.Scale[i] = 1.0f;
    record.AnimationType = 1;
    record.Motion.WarningType = Zozu::zBreakawayPlatformAsset::WarnShake;
    record.Motion.Shake.Axis = 4;
    record.Motion.Shake.Duration = 1.0f;
    record.Motion.BreakType = Zozu::zBreakawayPlatformAsset::Translate;
    record.Motion.BreakTranslate.Axis = 1;
    record.Motion.BreakTranslate.Distance = -2.0f;
    record.Motion.BreakTranslate.Duration = 1.0f;
    record.Motion.AppearType = Zozu::zBreakawayPlatformAsset::PopIn;
    record.BreakawayDelay = 0.5f;
    record.ReappearDelay = 1.0f;
    auto platforms = std::make_unique<zBreakawayPlatform[]>(kBreakawayBenchPlatforms);
    for (int i = 0; i < kBreakawayBenchPlatforms; ++i) {
        platforms[i].asset = &record;
        platforms[i].Reset(false);
        // Spread over the cycle so that every phase runs in every frame.
        for (int f = 0; f < i * 4; ++f) {
            if (platforms[i].breakawayState == zBreakawayPlatform::Idle) platforms[i].Mounted(nullptr);
            platforms[i].Update(1.0f / 60.0f);
        }
    }
    for (auto _ : state) {
        for (int i = 0; i < kBreakawayBenchPlatforms; ++i) {
            zBreakawayPlatform& p = platforms[i];
            if (p.breakawayState == zBreakawayPlatform::Idle && !p.mounted) p.Mounted(nullptr);
            p.Update(1.0f / 60.0f);
        }
        benchmark::DoNotOptimize(platforms[0].mat);
    }
    state.counters["goal_s"] = kBreakawayFrameGoalSeconds;
}
BENCHMARK(BM_BreakawayFrame);

} // namespace
