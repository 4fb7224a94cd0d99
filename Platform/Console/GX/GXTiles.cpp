#include "Platform/Console/GX/GXTiles.h"

#include "Platform/Console/GX/GXTextureCache.h"
#include "Platform/Console/GX/GXWorkers.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace GXInternal {
namespace {

// A recorded triangle; its planes follow it: a0, dx and dy of each attribute its plan shades.
struct RecordedTriangle {
    uint32_t plan; // where its plan is among the recorded bytes
    TriangleRows rows;
    float x0, y0; // the planes' origin
};

// Recorded bytes beyond which the draws are finished before more are recorded: a bound on the host
// memory the records take, whatever a caller draws between two copies.
constexpr size_t kRecordLimit = size_t{32} << 20;

struct TileRecords {
    // Plans and triangles one after the other: host memory of the pipe, grown as needed and kept.
    uint8_t* bytes = nullptr;
    uint32_t size = 0, capacity = 0;
    // Each tile's triangles, as offsets into the bytes, in submission order.
    uint32_t* bin[kTileCount] = {};
    uint32_t binSize[kTileCount] = {}, binCapacity[kTileCount] = {};
    int firstTile = kTileCount, lastTile = -1; // the tiles with triangles lie between
    bool planKept = false;                      // the draw's plan is among the bytes, at planAt
    bool anyPlan = false;                       // some plan is, the last at planAt
    uint32_t planAt = 0;
    // The tiles to draw, as the workers take them.
    int tiles[kTileCount] = {};
} gRecords;

// Makes `buffer` hold at least `needed` elements, at least doubling; false when it cannot grow.
template <typename T>
bool GrowRecords(T*& buffer, uint32_t& capacity, size_t needed) {
    if (needed <= capacity) return true;
    size_t grown = capacity ? size_t{capacity} * 2 : 256;
    while (grown < needed) grown *= 2;
    if (grown > UINT32_MAX) return false;
    void* p = std::realloc(buffer, grown * sizeof(T));
    if (!p) return false;
    buffer = static_cast<T*>(p);
    capacity = static_cast<uint32_t>(grown);
    return true;
}

// The offset of `count` more bytes (8-aligned) at the end of the records; false when they cannot grow.
bool ReserveRecordBytes(size_t count, uint32_t& at) {
    TileRecords& r = gRecords;
    const size_t start = (size_t{r.size} + 7) & ~size_t{7};
    if (start + count > UINT32_MAX || !GrowRecords(r.bytes, r.capacity, start + count)) return false;
    at = static_cast<uint32_t>(start);
    r.size = static_cast<uint32_t>(start + count);
    return true;
}

bool KeepPlan(const Plan& plan) {
    TileRecords& r = gRecords;
    if (r.anyPlan && std::memcmp(r.bytes + r.planAt, &plan, sizeof plan) == 0) {
        r.planKept = true;
        return true;
    }
    uint32_t at;
    if (!ReserveRecordBytes(sizeof plan, at)) return false;
    std::memcpy(r.bytes + at, &plan, sizeof plan);
    r.planAt = at;
    r.anyPlan = r.planKept = true;
    return true;
}

void DrawTile(void*, int index, PixelBatch& batch) {
    const TileRecords& r = gRecords;
    const int tile = r.tiles[index];
    const int top = tile * kTileRows, bottom = top + kTileRows - 1;
    Planes pl;
    for (uint32_t i = 0; i < r.binSize[tile]; ++i) {
        const uint8_t* at = r.bytes + r.bin[tile][i];
        RecordedTriangle rec;
        std::memcpy(&rec, at, sizeof rec);
        const Plan& plan = *reinterpret_cast<const Plan*>(r.bytes + rec.plan);
        pl.x0 = rec.x0;
        pl.y0 = rec.y0;
        float planes[3 * (kMaxAttrs + 2)];
        std::memcpy(planes, at + sizeof rec, sizeof(float) * 3 * static_cast<size_t>(plan.shaded));
        for (int j = 0; j < plan.shaded; ++j) {
            const int k = plan.shadedAttr[j];
            pl.a0[k] = planes[3 * j];
            pl.dx[k] = planes[3 * j + 1];
            pl.dy[k] = planes[3 * j + 2];
        }
        RasteriseRows(batch, plan, rec.rows, pl, rec.rows.first > top ? rec.rows.first : top, rec.rows.last < bottom ? rec.rows.last : bottom);
    }
}

} // namespace

void NewDrawPlan() { gRecords.planKept = false; }

bool RecordTriangle(const Plan& plan, const TriangleRows& t, const Planes& pl) {
    TileRecords& r = gRecords;
    if (r.size > kRecordLimit) FinishDraws();
    if (!r.planKept && !KeepPlan(plan)) return false;
    const int firstTile = t.first / kTileRows, lastTile = t.last / kTileRows;
    for (int tile = firstTile; tile <= lastTile; ++tile)
        if (!GrowRecords(r.bin[tile], r.binCapacity[tile], size_t{r.binSize[tile]} + 1)) return false;
    uint32_t at;
    if (!ReserveRecordBytes(sizeof(RecordedTriangle) + sizeof(float) * 3 * static_cast<size_t>(plan.shaded), at)) return false;
    const RecordedTriangle rec = {r.planAt, t, pl.x0, pl.y0};
    std::memcpy(r.bytes + at, &rec, sizeof rec);
    float* planes = reinterpret_cast<float*>(r.bytes + at + sizeof rec);
    for (int j = 0; j < plan.shaded; ++j) {
        const int k = plan.shadedAttr[j];
        const float values[3] = {pl.a0[k], pl.dx[k], pl.dy[k]};
        std::memcpy(planes + 3 * j, values, sizeof values);
    }
    for (int tile = firstTile; tile <= lastTile; ++tile) r.bin[tile][r.binSize[tile]++] = at;
    r.firstTile = firstTile < r.firstTile ? firstTile : r.firstTile;
    r.lastTile = lastTile > r.lastTile ? lastTile : r.lastTile;
    return true;
}

void FinishDraws() {
    TileRecords& r = gRecords;
    if (r.lastTile >= 0) {
        int count = 0;
        for (int tile = r.firstTile; tile <= r.lastTile; ++tile)
            if (r.binSize[tile] > 0) r.tiles[count++] = tile;
        RunJob(count, DrawTile, nullptr);
        for (int tile = r.firstTile; tile <= r.lastTile; ++tile) r.binSize[tile] = 0;
        r.firstTile = kTileCount;
        r.lastTile = -1;
    }
    r.size = 0;
    r.planKept = r.anyPlan = false;
    ReleaseDecodedTextures();
}

} // namespace GXInternal
