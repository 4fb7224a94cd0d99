// Movie textures: a 512×512 ARGB picture tiled into the pipe's RGBA8 layout, alone and through the
// texture's whole initialisation (power-of-two sides: tiled straight from the picture).
// Goal: under 1 ms a picture.

#include "Platform/UIMovie/GAllocator.h"
#include "Source/Engine/Scaleform/GRendererWii.h"
#include "Source/Engine/Scaleform/GTextureTiles.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr unsigned kSide = 512;

std::vector<unsigned char> Picture() {
    std::vector<unsigned char> argb(size_t(kSide) * kSide * 4);
    for (size_t i = 0; i < argb.size(); ++i) argb[i] = static_cast<unsigned char>(i * 7);
    return argb;
}

void BM_MovieTextureTile512(benchmark::State& state) {
    const std::vector<unsigned char> argb = Picture();
    std::vector<unsigned char> tiles(Scaleform::TileBytesRGBA8(kSide, kSide));
    for (auto _ : state) {
        Scaleform::LoadTextureTile(tiles.data(), argb.data(), kSide, kSide, 4, int(kSide) * 4);
        benchmark::DoNotOptimize(tiles.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MovieTextureTile512)->Unit(benchmark::kMicrosecond);

/// The kit's memory straight from the host for this measurement alone.
class HostKitAllocator final : public GAllocator {
public:
    void* Alloc(size_t size) override { return std::malloc(size); }
    void Free(void* block) override { std::free(block); }
    void* Realloc(void* block, size_t size) override { return std::realloc(block, size); }
};

void BM_MovieTextureInit512(benchmark::State& state) {
    HostKitAllocator allocator;
    GMemory::SetAllocator(&allocator);
    std::vector<unsigned char> argb = Picture();
    GImageBase image;
    image.Format = GImageBase::Image_ARGB_8888;
    image.Width = image.Height = kSide;
    image.Pitch = kSide * 4;
    image.pData = argb.data();
    image.DataSize = argb.size();
    Scaleform::GRendererWii* renderer = Scaleform::GRendererWii::CreateRenderer();
    GTexture* texture = renderer->CreateTexture();
    for (auto _ : state) benchmark::DoNotOptimize(texture->InitTexture(&image, 0, 0));
    state.SetItemsProcessed(state.iterations());
    texture->Release();
    renderer->Release();
    GMemory::SetAllocator(nullptr);
}
BENCHMARK(BM_MovieTextureInit512)->Unit(benchmark::kMicrosecond);

} // namespace
