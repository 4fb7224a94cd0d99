// Laying out tagged texts with colour, size, justification and break tags in a box that wraps them
// over several lines, and finding one again in the layout cache. Goals: 200 characters under
// 0.02 ms, 1,000 characters under 0.1 ms, a cache hit under 5 % of the 1,000-character layout.

#include "Engine/Core/x/xFont.h"
#include "tests/FixedWidthFont.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr double kTextLayoutGoalSeconds = 0.00002;
constexpr double kLongTextLayoutGoalSeconds = 0.0001;
constexpr double kTextCacheHitGoalSeconds = kLongTextLayoutGoalSeconds * 0.05;

/// `length` characters: words, colour and size changes, a justification and line breaks.
std::string TaggedText(size_t length) {
    std::string text = "{xj=center}The {c=FF8000}quick{reset=c} brown fox {w*1.5}jumps{reset=w} over the lazy dog.{n}";
    while (text.size() < length) text += "Pack my box with {a=0.5}five{reset=a} dozen liquor jugs. ";
    text.resize(length);
    return text;
}

/// A box half the screen wide: with the fixed-width font 25 characters make a line, so the 1,000
/// characters fill about 40 lines.
xtextbox BenchBox(const std::string& text) {
    xtextbox box;
    box.font.width = 0.02f;
    box.font.height = 0.04f;
    box.bounds = basic_rect{0.1f, 0.1f, 0.5f, 0.8f};
    box.set_text(text.c_str());
    return box;
}

void BM_TextLayoutOf200TaggedCharacters(benchmark::State& state) {
    const FixedWidthFontFixture font;
    const std::string text = TaggedText(200);
    const xtextbox box = BenchBox(text);
    for (auto _ : state) benchmark::DoNotOptimize(box.temp_layout(false).lines_size());
    state.counters["goal_s"] = kTextLayoutGoalSeconds;
    xtextbox::clear_layout_cache();
}
BENCHMARK(BM_TextLayoutOf200TaggedCharacters);

void BM_TextLayoutOf1000TaggedCharacters(benchmark::State& state) {
    const FixedWidthFontFixture font;
    const std::string text = TaggedText(1000);
    const xtextbox box = BenchBox(text);
    // The whole text must fit the pools, or the time would be of a part of it.
    const xtextbox::layout& whole = box.temp_layout(false);
    if (whole.overflowed) state.SkipWithError("the layout ran out of blocks");
    state.counters["lines"] = static_cast<double>(whole.lines_size());
    state.counters["jots"] = static_cast<double>(whole.jots_size());
    for (auto _ : state) benchmark::DoNotOptimize(box.temp_layout(false).lines_size());
    state.counters["goal_s"] = kLongTextLayoutGoalSeconds;
    xtextbox::clear_layout_cache();
}
BENCHMARK(BM_TextLayoutOf1000TaggedCharacters);

void BM_TextLayoutCacheHit(benchmark::State& state) {
    const FixedWidthFontFixture font;
    const std::string text = TaggedText(1000);
    const xtextbox box = BenchBox(text);
    box.temp_layout(true);
    for (auto _ : state) benchmark::DoNotOptimize(box.temp_layout(true).lines_size());
    state.counters["goal_s"] = kTextCacheHitGoalSeconds;
    xtextbox::clear_layout_cache();
}
BENCHMARK(BM_TextLayoutCacheHit);

} // namespace
