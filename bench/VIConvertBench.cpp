// The window's share of a frame that is ours: converting a 640x480 YUV picture into the 32-bit words
// its surface or streaming texture takes (the present is the host's), in the build the processor
// runs (VYRN_VI_AVX2=0: the SSE2 one). Goal: well under the 1 ms that presenting a frame may cost.

#include "Platform/Console/VI/VIFrameDump.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_VIConvertFrameForTheWindow(benchmark::State& state) {
    constexpr uint32_t kWidth = 640, kHeight = 480;
    std::vector<uint8_t> xfb(size_t{kWidth} * 2 * kHeight);
    for (size_t i = 0; i < xfb.size(); ++i) xfb[i] = static_cast<uint8_t>(i * 37 + i / (kWidth * 2) * 11);
    std::vector<uint8_t> texture(size_t{kWidth} * 4 * kHeight);
    for (auto _ : state) {
        VIConvertFrameXrgb(xfb.data(), kWidth, kHeight, texture.data(), kWidth * 4);
        benchmark::DoNotOptimize(texture.data());
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_VIConvertFrameForTheWindow)->Unit(benchmark::kMicrosecond);
