// One frame of the UI manager over a full table of 512 widgets: every widget visible and focused
// (so each runs its pad input pass), every other one moving along a looping motion, then the render
// pass over all of them from back to front. Goal: under 0.3 ms.

#include "bench/TransformWidget.h"
#include "Engine/Game/zUI.h"
#include "Engine/Game/zUIMgr.h"
#include "Engine/Game/zUIMotion.h"
#include "Engine/Schema/UIWidget.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr double kUIFrameGoalSeconds = 0.3e-3;


// A motion of one move command, looping over a second.
struct MoveMotion {
    Zozu::UI_Motion motion;
    Zozu::UIMotionCommandAsset command;
};

void BM_UIManagerFrame(benchmark::State& state) {
    zUI::aspect_ratio = 16.0f / 9.0f;
    auto records = std::make_unique<Zozu::zUI[]>(kUIMgrMaxElements);
    auto widgets = std::make_unique<TransformWidget[]>(kUIMgrMaxElements);
    MoveMotion move{};
    move.motion.cmdCount = 1;
    move.motion.cmdSize = 44;
    move.motion.totalTime = 1.0f;
    move.command.type = Zozu::UIMotionCommandAsset::Move;
    move.command.endTime = 1.0f;
    move.command.enabled = 1;
    reinterpret_cast<Zozu::UIMotionCommandAsset::MoveData*>(move.command.data)->distX = 50.0f;
    for (int i = 0; i < kUIMgrMaxElements; ++i) {
        Zozu::zUI& r = records[i];
        r = Zozu::zUI{};
        r.Transform[0] = r.Transform[5] = r.Transform[10] = 1.0f;
        r.Transform[3] = static_cast<float>(i % 32) * 20.0f - 320.0f;
        r.Transform[11] = static_cast<float>(i % 7);
        r.anchor = static_cast<uint32_t>(i % 9);
        r.flags = zUI::kFlagVisible | zUI::kFlagFocused;
        r.focusType = 0x7F;
        r.color = 0xFFFFFFFFu;
        zUI_Init(&widgets[i], &r);
        widgets[i].id = static_cast<uint64_t>(i + 1);
        widgets[i].baseFlags |= kBaseEnabled;
        if (i % 2) {
            widgets[i].motion = &move.motion;
            widgets[i].motionLoop = true;
        }
        uiElements[i] = &widgets[i];
    }
    uiElementCount = kUIMgrMaxElements;
    for (auto _ : state) {
        uiAnyActive = true;
        zUIMgrUpdate(1.0f / 60.0f);
        zUIMgrRender();
    }
    state.counters["frame_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["goal_s"] = kUIFrameGoalSeconds;
    state.counters["widgets"] = uiElementCount;
    uiElementCount = 0;
    zUI::aspect_ratio = 0.0f;
}
BENCHMARK(BM_UIManagerFrame)->Unit(benchmark::kMicrosecond);

} // namespace
