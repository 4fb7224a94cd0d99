// A character's share of a frame on a wall net: 100 incremental position updates along a circle
// through a 10 x 11 grid of 220 triangles, each step short enough to stay in the remembered triangle
// or walk to a neighbour. The budget is 0.2 % of a 16.67 ms frame: 33 µs per iteration.

#include "Engine/Game/zWallNet.h"
#include "Engine/Game/zWallNetPositionXZ.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "tools/PackDescription.h"
#include "tools/WallNetDescription.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr int kColumns = 10, kRows = 11;
constexpr int kUpdates = 100;

// The description of a flat grid of kColumns x kRows squares, one unit each, two triangles a square.
std::string GridDescription() {
    std::string d = "wallnet 1\n";
    for (int r = 0; r <= kRows; ++r)
        for (int c = 0; c <= kColumns; ++c) d += "vertex " + std::to_string(c) + " 0 " + std::to_string(r) + "\n";
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const int v = r * (kColumns + 1) + c;
            d += "triangle " + std::to_string(v) + " " + std::to_string(v + 1) + " " + std::to_string(v + kColumns + 2) + "\n";
            d += "triangle " + std::to_string(v) + " " + std::to_string(v + kColumns + 2) + " " + std::to_string(v + kColumns + 1) + "\n";
        }
    }
    return d;
}

// The grid's record in engine memory with its tables placed behind it, as the load's fix places them.
zWallNetAsset* GridRecord() {
    std::string text, error;
    if (!WallNetTool::BuildWallNetBlob(GridDescription(), "grid", text, error)) return nullptr;
    PackTool::Pack pack;
    if (!PackTool::ParsePackDescription("domain grid\nparcel P\n" + text, ".", "grid", pack, error)) return nullptr;
    const std::vector<unsigned char>& bytes = pack.domains[0].parcels[0].groups[0].blobs[0].data;
    void* memory = Memory::AllocGlobalHeap(static_cast<uint32_t>(bytes.size()), Memory::GlobalHeapMain, 16, eMemMgrTag_EntityMisc, false);
    if (!memory) return nullptr;
    std::memcpy(memory, bytes.data(), bytes.size());
    auto* record = static_cast<zWallNetAsset*>(memory);
    unsigned char* at = static_cast<unsigned char*>(memory) + sizeof(zWallNetAsset);
    record->bounds.Set(at);
    record->vertices.Set(reinterpret_cast<BE<float>*>(at += 4 * record->numBounds.Get()));
    record->edges.Set(at += 12 * record->numVertices.Get());
    record->triangles.Set(at += 8 * record->numEdges.Get());
    record->connections.Set(at += 8 * record->numTriangles.Get());
    return record;
}

void BM_WallNetIncrementalPositionUpdates(benchmark::State& state) {
    static zWallNetAsset* record = GridRecord();
    if (!record) {
        state.SkipWithError("the grid net could not be built");
        return;
    }
    zWallNet net;
    net.wallNetAsset = record;
    net.isOn = true;
    xVec3 path[kUpdates];
    for (int i = 0; i < kUpdates; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / kUpdates;
        path[i] = {5.0f + 4.0f * std::cos(angle), 0.0f, 5.5f + 4.0f * std::sin(angle)};
    }
    zWallNetPositionXZ pos;
    pos.SetupPosition(path[kUpdates - 1], &net);
    for (auto _ : state) {
        for (const xVec3& p : path) benchmark::DoNotOptimize(pos.UpdatePosition(p));
    }
    if (!pos.IsOnWallNet()) state.SkipWithError("the walk left the net");
}
BENCHMARK(BM_WallNetIncrementalPositionUpdates)->Unit(benchmark::kMicrosecond);

} // namespace
