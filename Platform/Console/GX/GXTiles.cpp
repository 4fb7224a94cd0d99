#include "Platform/Console/GX/GXTiles.h"

#include "Platform/Console/GX/GXTextureCache.h"
#include "Platform/Console/GX/GXWorkers.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace GXInternal {

// A set-up triangle; its planes follow it: a0, dx and dy of each attribute its plan shades.
struct RecordedTriangle {
    uint32_t planAt; // where its plan is among the recorded bytes, which may move while recording goes on
    TriangleRows rows;
    float x0, y0; // the planes' origin
};

// A run of consecutive pieces of the recorded primitives, which one worker sets up, and the
// triangles it made of them, binned to the tiles. Its memory is host memory of the pipe, grown as
// needed and kept.
struct SetUpChunk {
    uint32_t firstPrimitive, firstPiece, pieces;
    std::atomic<bool> setUp; // its set-up is done, what follows is written
    bool failed; // some memory could not grow: nothing of the chunk can be drawn
    // The triangles, one after the other, and where each starts with the tiles it covers.
    uint8_t* bytes;
    uint32_t size, capacity;
    struct Made {
        uint32_t at;
        int firstTile, lastTile;
    };
    Made* made;
    uint32_t madeCount, madeCapacity;
    // Each tile's triangles, tile after tile: tile t's are binned[binStart[t] .. binStart[t + 1] - 1].
    uint32_t* binned;
    uint32_t binnedCapacity;
    uint32_t binStart[kTileCount + 1];
};

namespace {

struct RecordedPrimitive {
    uint32_t planAt;     // where its plan is among the recorded bytes
    uint32_t verticesAt; // and its transformed vertices
    uint32_t prim, pieces;
    SetUpState setUp;
};

// Recorded bytes beyond which the draws are finished before more are recorded: a bound on the host
// memory the records take, whatever a caller draws between two copies.
constexpr size_t kRecordLimit = size_t{32} << 20;
// The draws recorded until a finish are set up in at most kMaxChunks chunks: enough for the workers
// to share, few enough that each tile looks into every chunk cheaply. While the calling thread
// records, each kPostPieces pieces of whole primitives it has transformed are posted as a chunk, to
// be set up while it goes on, as long as kFinishChunks chunks are left; a finish splits the pieces
// not posted yet into chunks of at least kChunkPieces pieces each (but the last).
constexpr int kMaxChunks = GXInternal::kMaxPosted;
constexpr int kFinishChunks = 32;
constexpr uint32_t kPostPieces = 256;
constexpr uint32_t kChunkPieces = 64;
// The tiles draw the chunks set up while the calling thread records, as soon as this many more have
// been set up after those drawn, and the tiles' drawing before is done.
constexpr int kRunChunks = 8;

// The tiles that draw chunks first .. end - 1, each its triangles chunk after chunk.
struct TileRun {
    int first, end;
    int count;
    int tiles[kTileCount];
};

struct Records {
    // Plans and vertices one after the other, and the primitives in submission order: host memory
    // of the pipe, grown as needed and kept.
    uint8_t* bytes = nullptr;
    uint32_t size = 0, capacity = 0;
    RecordedPrimitive* prims = nullptr;
    uint32_t primCount = 0, primCapacity = 0;
    uint32_t pieces = 0;       // of all the primitives recorded
    uint32_t postedPrims = 0;  // the primitives before this one are in chunks posted to be set up
    uint32_t postedPieces = 0; // and their pieces
    bool planKept = false;     // the draw's plan is among the bytes, at planAt
    bool anyPlan = false;      // some plan is, the last at planAt
    uint32_t planAt = 0;
    int chunks = 0;
    SetUpChunk chunk[kMaxChunks] = {};
    int drawnChunks = 0; // chunks 0 .. drawnChunks - 1 are drawn, or being drawn by `run`
    TileRun run = {};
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

// The offset of `count` more bytes (8-aligned) at the end of `bytes`; false when they cannot grow.
bool ReserveBytes(uint8_t*& bytes, uint32_t& size, uint32_t& capacity, size_t count, uint32_t& at) {
    const size_t start = (size_t{size} + 7) & ~size_t{7};
    if (start + count > UINT32_MAX || !GrowRecords(bytes, capacity, start + count)) return false;
    at = static_cast<uint32_t>(start);
    size = static_cast<uint32_t>(start + count);
    return true;
}

bool KeepPlan(const Plan& plan) {
    Records& r = gRecords;
    if (r.anyPlan && std::memcmp(r.bytes + r.planAt, &plan, sizeof plan) == 0) {
        r.planKept = true;
        return true;
    }
    uint32_t at;
    if (!ReserveBytes(r.bytes, r.size, r.capacity, sizeof plan, at)) return false;
    std::memcpy(r.bytes + at, &plan, sizeof plan);
    r.planAt = at;
    r.anyPlan = r.planKept = true;
    return true;
}

DrawTarget TargetOf(const RecordedPrimitive& p, SetUpChunk* chunk, PixelBatch& batch) {
    return {reinterpret_cast<const Plan*>(gRecords.bytes + p.planAt), &p.setUp, chunk, &batch};
}

const ClipVertex* VerticesOf(const RecordedPrimitive& p) { return reinterpret_cast<const ClipVertex*>(gRecords.bytes + p.verticesAt); }

// Splits the pieces recorded and not yet posted into chunks of about equal size, in submission order,
// after those posted.
void PlanChunks() {
    Records& r = gRecords;
    const uint32_t pieces = r.pieces - r.postedPieces, room = static_cast<uint32_t>(kMaxChunks - r.chunks);
    uint32_t chunks = (pieces + kChunkPieces - 1) / kChunkPieces;
    chunks = chunks < 1 ? 1 : (chunks > room ? room : chunks);
    const uint32_t per = (pieces + chunks - 1) / chunks;
    uint32_t prim = r.postedPrims, piece = 0, left = pieces;
    for (uint32_t c = static_cast<uint32_t>(r.chunks); c < static_cast<uint32_t>(r.chunks) + chunks; ++c) {
        SetUpChunk& chunk = r.chunk[c];
        chunk.firstPrimitive = prim;
        chunk.firstPiece = piece;
        chunk.pieces = per < left ? per : left;
        left -= chunk.pieces;
        for (uint32_t step = chunk.pieces; step > 0;) {
            const uint32_t rest = r.prims[prim].pieces - piece, n = step < rest ? step : rest;
            piece += n;
            step -= n;
            if (piece == r.prims[prim].pieces) {
                ++prim;
                piece = 0;
            }
        }
    }
    r.chunks += static_cast<int>(chunks);
}

// Bins the chunk's triangles to the tiles they cover, each tile's in the order they were made.
void BinChunk(SetUpChunk& c) {
    std::memset(c.binStart, 0, sizeof c.binStart);
    for (uint32_t i = 0; i < c.madeCount; ++i)
        for (int tile = c.made[i].firstTile; tile <= c.made[i].lastTile; ++tile) ++c.binStart[tile + 1];
    for (int tile = 0; tile < kTileCount; ++tile) c.binStart[tile + 1] += c.binStart[tile];
    if (!GrowRecords(c.binned, c.binnedCapacity, c.binStart[kTileCount])) {
        c.failed = true;
        return;
    }
    uint32_t next[kTileCount];
    std::memcpy(next, c.binStart, sizeof next);
    for (uint32_t i = 0; i < c.madeCount; ++i)
        for (int tile = c.made[i].firstTile; tile <= c.made[i].lastTile; ++tile) c.binned[next[tile]++] = c.made[i].at;
}

void SetUpPart(void*, int index, PixelBatch& batch) {
    const Records& r = gRecords;
    SetUpChunk& c = gRecords.chunk[index];
    c.size = c.madeCount = 0;
    c.failed = false;
    uint32_t prim = c.firstPrimitive, piece = c.firstPiece;
    for (uint32_t left = c.pieces; left > 0; ++prim, piece = 0) {
        const RecordedPrimitive& p = r.prims[prim];
        const uint32_t rest = p.pieces - piece, n = left < rest ? left : rest;
        DrawPieces(TargetOf(p, &c, batch), p.prim, VerticesOf(p), piece, piece + n);
        left -= n;
    }
    if (!c.failed) BinChunk(c);
    c.setUp.store(true, std::memory_order_release);
}

void DrawTile(void* job, int index, PixelBatch& batch) {
    const Records& r = gRecords;
    const TileRun& run = *static_cast<const TileRun*>(job);
    const int tile = run.tiles[index];
    const int top = tile * kTileRows, bottom = top + kTileRows - 1;
    Planes pl;
    for (int ci = run.first; ci < run.end; ++ci) {
        const SetUpChunk& c = r.chunk[ci];
        for (uint32_t i = c.binStart[tile]; i < c.binStart[tile + 1]; ++i) {
            const uint8_t* at = c.bytes + c.binned[i];
            RecordedTriangle rec;
            std::memcpy(&rec, at, sizeof rec);
            const Plan& plan = *reinterpret_cast<const Plan*>(r.bytes + rec.planAt);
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
    // The plans live in this frame's records only.
    ShadeBatch(batch);
}

// Makes the run of the tiles that draw chunks drawnChunks .. end - 1, and counts them drawn.
TileRun& NextRun(int end) {
    Records& r = gRecords;
    TileRun& run = r.run;
    run.first = r.drawnChunks;
    run.end = end;
    run.count = 0;
    for (int tile = 0; tile < kTileCount; ++tile) {
        bool any = false;
        for (int c = run.first; c < end && !any; ++c) any = r.chunk[c].binStart[tile + 1] > r.chunk[c].binStart[tile];
        if (any) run.tiles[run.count++] = tile;
    }
    r.drawnChunks = end;
    return run;
}

// Posts the tiles' drawing of the chunks set up since those drawn, once there are enough of them and
// the tiles' drawing before is done; it stops before a chunk that could not be held.
void PostTileRun() {
    Records& r = gRecords;
    if (!PostedJobDone()) return;
    int end = r.drawnChunks;
    while (end < r.chunks && r.chunk[end].setUp.load(std::memory_order_acquire) && !r.chunk[end].failed) ++end;
    if (end - r.drawnChunks < kRunChunks) return;
    TileRun& run = NextRun(end);
    PostJob(run.count, DrawTile, &run);
}

// Sets up and bins the recorded primitives not posted yet over the workers and waits for every chunk
// and the tiles' drawing posted, then draws the tiles of the chunks not drawn yet; from a chunk that
// could not be held on, the pieces are drawn on the calling thread instead, in order.
void DrawRecorded() {
    Records& r = gRecords;
    const int posted = r.chunks;
    if (r.pieces > r.postedPieces) PlanChunks();
    for (int c = posted; c < r.chunks; ++c) PostPart(SetUpPart, nullptr, c);
    WaitForPosted();
    WaitForPostedJob();
    int held = r.drawnChunks;
    while (held < r.chunks && !r.chunk[held].failed) ++held;
    TileRun& run = NextRun(held);
    RunJob(run.count, DrawTile, &run);
    if (held == r.chunks) return;
    uint32_t piece = r.chunk[held].firstPiece;
    for (uint32_t i = r.chunk[held].firstPrimitive; i < r.primCount; ++i, piece = 0) {
        const RecordedPrimitive& p = r.prims[i];
        DrawPieces(TargetOf(p, nullptr, CallerBatch()), p.prim, VerticesOf(p), piece, p.pieces);
    }
}

} // namespace

void NewDrawPlan() { gRecords.planKept = false; }

ClipVertex* RecordPrimitive(const DrawTarget& target, uint32_t prim, uint32_t count) {
    Records& r = gRecords;
    if (r.size > kRecordLimit) FinishDraws();
    // The chunks being set up and the tiles being drawn read the records where they are: records that
    // have to move wait for them.
    const size_t need = (r.planKept ? 0 : sizeof(Plan) + 8) + sizeof(ClipVertex) * size_t{count} + 8;
    if (r.chunks > 0 && (r.size + need > r.capacity || r.primCount >= r.primCapacity)) {
        WaitForPosted();
        WaitForPostedJob();
    }
    uint32_t at;
    if ((!r.planKept && !KeepPlan(*target.plan)) || !GrowRecords(r.prims, r.primCapacity, size_t{r.primCount} + 1) ||
        !ReserveBytes(r.bytes, r.size, r.capacity, sizeof(ClipVertex) * size_t{count}, at)) {
        FinishDraws();
        return nullptr;
    }
    const uint32_t pieces = PiecesOf(prim, count);
    r.prims[r.primCount++] = {r.planAt, at, prim, pieces, *target.setUp};
    r.pieces += pieces;
    return reinterpret_cast<ClipVertex*>(r.bytes + at);
}

void PrimitiveTransformed() {
    Records& r = gRecords;
    if (r.pieces - r.postedPieces < kPostPieces || r.chunks >= kMaxChunks - kFinishChunks) return;
    SetUpChunk& chunk = r.chunk[r.chunks];
    chunk.firstPrimitive = r.postedPrims;
    chunk.firstPiece = 0;
    chunk.pieces = r.pieces - r.postedPieces;
    r.postedPrims = r.primCount;
    r.postedPieces = r.pieces;
    PostPart(SetUpPart, nullptr, r.chunks++);
    PostTileRun();
}

void RecordTriangle(SetUpChunk& c, const Plan& plan, const TriangleRows& t, const Planes& pl) {
    uint32_t at;
    if (c.failed || !GrowRecords(c.made, c.madeCapacity, size_t{c.madeCount} + 1) ||
        !ReserveBytes(c.bytes, c.size, c.capacity, sizeof(RecordedTriangle) + sizeof(float) * 3 * static_cast<size_t>(plan.shaded), at)) {
        c.failed = true;
        return;
    }
    const uint32_t planAt = static_cast<uint32_t>(reinterpret_cast<const uint8_t*>(&plan) - gRecords.bytes);
    const RecordedTriangle rec = {planAt, t, pl.x0, pl.y0};
    std::memcpy(c.bytes + at, &rec, sizeof rec);
    float* planes = reinterpret_cast<float*>(c.bytes + at + sizeof rec);
    for (int j = 0; j < plan.shaded; ++j) {
        const int k = plan.shadedAttr[j];
        const float values[3] = {pl.a0[k], pl.dx[k], pl.dy[k]};
        std::memcpy(planes + 3 * j, values, sizeof values);
    }
    c.made[c.madeCount++] = {at, t.first / kTileRows, t.last / kTileRows};
}

void FinishDraws() {
    Records& r = gRecords;
    if (r.primCount > 0) DrawRecorded();
    r.size = r.primCount = r.pieces = r.postedPrims = r.postedPieces = 0;
    for (int c = 0; c < r.chunks; ++c) r.chunk[c].setUp.store(false, std::memory_order_relaxed);
    r.chunks = r.drawnChunks = 0;
    r.planKept = r.anyPlan = false;
    ReleaseDecodedTextures();
}

} // namespace GXInternal
