// Laying out a 200-character text with colour, size, justification and break tags in a box that
// wraps it over several lines, and finding it again in the layout cache. Goals: the layout under
// 0.02 ms, a cache hit under 5 % of that.

#include "Engine/Core/x/xFont.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr double kTextLayoutGoalSeconds = 0.00002;
constexpr double kTextCacheHitGoalSeconds = kTextLayoutGoalSeconds * 0.05;

/// 200 characters: words, colour and size changes, a justification and a line break.
std::string TaggedText() {
    std::string text = "{xj=center}The {c=FF8000}quick{reset=c} brown fox {w*1.5}jumps{reset=w} over the lazy dog.{n}";
    while (text.size() < 200) text += "Pack my box with {a=0.5}five{reset=a} dozen liquor jugs. ";
    text.resize(200);
    return text;
}

xtextbox BenchBox(const std::string& text) {
    xtextbox box;
    box.font.width = 0.02f;
    box.font.height = 0.04f;
    box.bounds = basic_rect{0.1f, 0.1f, 0.5f, 0.8f};
    box.set_text(text.c_str());
    return box;
}

void BM_TextLayoutOf200TaggedCharacters(benchmark::State& state) {
    const std::string text = TaggedText();
    const xtextbox box = BenchBox(text);
    for (auto _ : state) benchmark::DoNotOptimize(box.temp_layout(false).lines_size());
    state.counters["goal_s"] = kTextLayoutGoalSeconds;
    xtextbox::clear_layout_cache();
}
BENCHMARK(BM_TextLayoutOf200TaggedCharacters);

void BM_TextLayoutCacheHit(benchmark::State& state) {
    const std::string text = TaggedText();
    const xtextbox box = BenchBox(text);
    box.temp_layout(true);
    for (auto _ : state) benchmark::DoNotOptimize(box.temp_layout(true).lines_size());
    state.counters["goal_s"] = kTextCacheHitGoalSeconds;
    xtextbox::clear_layout_cache();
}
BENCHMARK(BM_TextLayoutCacheHit);

} // namespace
