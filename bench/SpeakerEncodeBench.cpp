// The remote speaker's encoder on one block of 40 samples, as the speaker alarm runs it every
// 6.667 ms for each remote: it must stay far below 5 microseconds a block.

#include "Platform/Console/Speaker/Speaker.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void BM_SpeakerEncodeBlock(benchmark::State& state) {
    int16_t samples[WENC_SAMPLES_PER_BLOCK];
    for (int i = 0; i < WENC_SAMPLES_PER_BLOCK; ++i) samples[i] = int16_t(std::lround(12000 * std::sin(i * 0.7)));
    WENCInfo info{};
    uint8_t out[WENC_BYTES_PER_BLOCK];
    for (auto _ : state) {
        WENCGetEncodeData(&info, WENC_FLAG_CONT, samples, WENC_SAMPLES_PER_BLOCK, out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_SpeakerEncodeBlock);

} // namespace
