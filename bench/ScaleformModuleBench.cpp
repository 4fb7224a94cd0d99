// The UI movie module's update pass over 8 playing views with 32 queued script calls each, calls to
// a function the movie lacks so that the kit does next to nothing. Goal: under 0.1 ms a pass.

#include "Platform/UIMovie/UIMovieWriter.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Scaleform/Coordinator.h"
#include "Source/Engine/Scaleform/SFEventNode.h"
#include "Source/Engine/Scaleform/ScaleformModule.h"
#include "Source/Engine/Scaleform/ViewNode.h"
#include "Source/Engine/World/ScaleformOGAsset.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Times script calls queued on playing views and then handled by ScaleformModule::Update; the
// queuing is inside the measure too. A movie blob built in memory is loaded into a private
// coordinator and played once for each owner, the owner being the key by which its view is found
// again. The owners' callbacks do nothing, and each reports its own display layer.
class BenchMovieOwner final : public World::ScaleformOGAsset {
public:
    explicit BenchMovieOwner(int layer) : layer_(layer) {}
    void sendEvent(void*, const char*, const char*) override {}
    void externalInterface(GFxValue*, void*, const char*, const GFxValue*, unsigned int) override {}
    Graphics::Rect2D refreshViewport() override { return {0, 0, 640, 480}; }
    void stopMovie() override {}
    void movieStopped() override {}
    int getDisplayLayer() override { return layer_; }

private:
    int layer_;
};

std::vector<uint8_t> BenchMovieBlob() {
    std::vector<uint8_t> movie;
    std::string error;
    const char* text = "movie\nframe\nframe\n";
    // The movie has two frames and defines no function, so "_root.nothing" finds no target.
    UIMovie::BuildUIMovie(text, std::strlen(text), movie, error);
    // Layout: a 16-byte header, the null-terminated name, padding to eight bytes, then the movie.
    // Here 16 + 9 + 1 = 26 is padded to 32.
    std::vector<uint8_t> blob(16);
    const std::string name = "bench.gfx";
    blob.insert(blob.end(), name.begin(), name.end());
    blob.push_back(0);
    while (blob.size() % 8) blob.push_back(0);
    const uint32_t offset = static_cast<uint32_t>(blob.size());
    // The movie's offset goes big-endian into bytes 0 to 3 and again into 12 to 15; 32 becomes 00
    // 00 00 20.
    for (int b = 0; b < 4; ++b) blob[b] = blob[12 + b] = static_cast<uint8_t>(offset >> (24 - 8 * b));
    blob.insert(blob.end(), movie.begin(), movie.end());
    return blob;
}

void BM_ScaleformModulePass(benchmark::State& state) {
    // The library may call this function several times while it settles the iteration count, so
    // the heap is set up only if it is not there yet.
    if (!Memory::IsHeapInitialized) Memory::InitializePhysicalMemory();
    constexpr int kViews = 8, kCalls = 32;
    {
        // Declared before the module, so it is destroyed after the module that points to it.
        auto coord = std::make_unique<Scaleform::Coordinator>();
        Scaleform::ScaleformModule module;
        module.coordinator = coord.get();
        coord->AddListener(&module);
        std::vector<uint8_t> blob = BenchMovieBlob();
        coord->LoadMovie(nullptr, blob.data(), static_cast<int>(blob.size()));
        std::vector<std::unique_ptr<BenchMovieOwner>> owners;
        for (int i = 0; i < kViews; ++i) {
            owners.push_back(std::make_unique<BenchMovieOwner>(i));
            // The name must match the one stored in the blob.
            coord->PlayMovie("bench.gfx", owners.back().get(), "US", 4, {0, 0, 640, 480}, false);
        }
        coord->LoadTextures();
        // An untimed pass, which keeps the views' first update out of the measure.
        module.Update(3);
        module.SwapUpdate(0);
        std::vector<Scaleform::ViewNode*> views;
        for (auto& o : owners) views.push_back(coord->GetMovieByAsset(o.get()));
        for (auto _ : state) {
            for (Scaleform::ViewNode* view : views) {
                for (int c = 0; c < kCalls; ++c) {
                    Scaleform::SFEventNode* node = Scaleform::SFEventNode::Create(0);
                    // When no node is available the call is left out, and the view gets one fewer.
                    if (!node) continue;
                    node->e = Scaleform::eSFEvent_InvokeASFunc;
                    node->SetStr("_root.nothing");
                    view->QueueEvent(node);
                }
            }
            module.Update(3);
        }
        state.SetItemsProcessed(state.iterations() * kViews * kCalls);
        coord->RemoveListener(&module);
    }
}
BENCHMARK(BM_ScaleformModulePass)->Unit(benchmark::kMicrosecond);

} // namespace
