// Game code's script calls over the movie views of a busy screen: 8 views with 32 queued calls each,
// queued and then applied to movies whose functions do nothing, as the UI movie module's pass does.
// Goal: the whole pass, kit work aside, under 0.1 ms.

#include "Platform/UIMovie/GFxLoader.h"
#include "Platform/UIMovie/GFxMovieDef.h"
#include "Platform/UIMovie/GFxMovieView.h"
#include "Platform/UIMovie/UIMovieWriter.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/Scaleform/Coordinator.h"
#include "Source/Engine/Scaleform/FileOpener.h"
#include "Source/Engine/Scaleform/GSFMemoryFile.h"
#include "Source/Engine/Scaleform/SFWrap.h"
#include "Source/Engine/Scaleform/ViewNode.h"
#include "Source/Engine/World/ScaleformOGAsset.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Times two steps: SFWrap_InvokeASFunc queues a call for an owner, and ApplyPendingEvents runs
// what its view has gathered. The views are made by hand and put into the program's shared
// coordinator, with curOGAsset tying each to its owner. That coordinator outlives the benchmark,
// so the views must leave its list before they are deleted.
constexpr int kBenchViews = 8;
constexpr int kBenchCallsPerView = 32;

// Callbacks are empty or return constants, so they add next to nothing to the time.
class BenchOwner : public World::ScaleformOGAsset {
public:
    void sendEvent(void*, const char*, const char*) override {}
    void externalInterface(GFxValue*, void*, const char*, const GFxValue*, unsigned int) override {}
    Graphics::Rect2D refreshViewport() override { return {0, 0, 640, 480}; }
    void stopMovie() override {}
    void movieStopped() override {}
    int getDisplayLayer() override { return 0; }
};

void BM_ScriptCallsOverEightViews(benchmark::State& state) {
    Memory::CreateThreadStack(0x80000, 0);
    // The movies use the kit allocator of the program's coordinator.
    Scaleform::Coordinator& coord = Scaleform::Coordinator::GetCoord();
    // Set before the loader, movie and instances are made, since the kit allocates through it.
    GMemory::SetAllocator(&coord.mBlockAllocator);
    const char* description = "movie\nframe\nfunction _root.Tick\n";
    std::vector<uint8_t> bytes;
    std::string error;
    UIMovie::BuildUIMovie(description, std::strlen(description), bytes, error);
    auto* opener = new Scaleform::FileOpener();
    auto* file = new Scaleform::GSFMemoryFile(bytes.data(), int(bytes.size()), "bench.uim", 0);
    opener->AddMemFile(file);
    // The bench drops its own reference once the opener has the file. The file is read from
    // `bytes`, which lives until the function ends.
    file->Release();
    auto* loader = new GFxLoader();
    loader->SetFileOpener(opener);
    GFxMovieDef* movie = loader->CreateMovie("bench.uim");

    coord.firstMovie = false;
    BenchOwner owners[kBenchViews];
    Scaleform::ViewNode* views[kBenchViews];
    for (int v = 0; v < kBenchViews; ++v) {
        views[v] = new Scaleform::ViewNode();
        views[v]->curOGAsset = &owners[v];
        views[v]->renderMovie = true;
        // Without a movie the views get no instance; the cleanup therefore tests both pointers.
        views[v]->pMovieUpd = movie ? movie->CreateInstance() : nullptr;
        coord.pMovieViews.PushBack(views[v]);
    }
    const float args[2] = {1.0f, 2.0f};
    for (auto _ : state) {
        // Every view is filled before one is applied, so each holds 32 waiting calls when its turn
        // comes.
        for (int v = 0; v < kBenchViews; ++v)
            for (int c = 0; c < kBenchCallsPerView; ++c) Scaleform::SFWrap_InvokeASFunc(&owners[v], "_root.Tick", 2, args);
        for (int v = 0; v < kBenchViews; ++v) views[v]->ApplyPendingEvents();
    }
    // 8 * 32 = 256 calls per iteration, so the reported rate is calls per second.
    state.SetItemsProcessed(state.iterations() * kBenchViews * kBenchCallsPerView);

    // Emptied first, or the coordinator would keep pointers to deleted views.
    coord.pMovieViews.Clear();
    for (Scaleform::ViewNode* view : views) {
        // Release runs from the dependent to its source: instances, then the movie, the loader and
        // last the opener.
        if (view->pMovieUpd) view->pMovieUpd->Release();
        delete view;
    }
    if (movie) movie->Release();
    delete loader;
    opener->Release();
    Memory::DestroyThreadStack();
}
BENCHMARK(BM_ScriptCallsOverEightViews);

} // namespace
