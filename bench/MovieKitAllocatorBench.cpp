// The movie kit's allocator against the host's: Alloc/Free pairs of the small sizes the kit asks for
// most. Goal: the pooled pairs at least as fast as the host allocator's.

#include "Source/Engine/Scaleform/HeapAllocator.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr size_t kMovieKitSizes[] = {4, 12, 24, 40, 56, 100, 200, 480};

void BM_MovieKitPooledAllocFree(benchmark::State& state) {
    Scaleform::HeapAllocator heap;
    heap.Create();
    void* blocks[8];
    for (auto _ : state) {
        for (int i = 0; i < 8; ++i) blocks[i] = heap.Alloc(kMovieKitSizes[i]);
        benchmark::DoNotOptimize(blocks);
        for (int i = 7; i >= 0; --i) heap.Free(blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * 8);
    heap.Destroy();
}
BENCHMARK(BM_MovieKitPooledAllocFree);

void BM_HostMallocFree(benchmark::State& state) {
    void* blocks[8];
    for (auto _ : state) {
        for (int i = 0; i < 8; ++i) blocks[i] = std::malloc(kMovieKitSizes[i]);
        benchmark::DoNotOptimize(blocks);
        for (int i = 7; i >= 0; --i) std::free(blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_HostMallocFree);

} // namespace
