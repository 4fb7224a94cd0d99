#include "Platform/Console/GX/GXCommand.h"

#include "Platform/Console/GX/GXCallLog.h"
#include "Platform/Console/GX/GXGeometry.h"
#include "Platform/Console/GX/GXRaster.h"
#include "Platform/Console/GX/GXTiles.h"
#include "Platform/Console/GX/GXVertex.h"
#include "Platform/Console/GX/GXWorkers.h"
#include "Platform/Console/OS/OS.h"

#include <cstdlib>
#include <iterator>

namespace {

uint64_t g_trianglesSent = 0;

uint32_t TrianglesOf(uint32_t prim, uint32_t count) {
    switch (prim) {
    case GX_TRIANGLES: return count / 3;
    case GX_QUADS: return count / 4 * 2;
    case GX_TRIANGLESTRIP:
    case GX_TRIANGLEFAN: return count > 2 ? count - 2 : 0;
    default: return 0;
    }
}

} // namespace

uint64_t GXGetTrianglesSent() { return g_trianglesSent; }

namespace GXInternal {
namespace {

bool Refuse(const char* source, size_t offset, const char* why) {
    OSReport("GX: %s: %s at byte %zu; the rest is not drawn\n", source, why, offset);
    GX_LOG_CALL("GXError %s %zu %s", source, offset, why);
    return false;
}

// A primitive of at least twice this many vertices has them read, transformed and lit over the
// workers: a skinned figure's hundreds of lit vertices would otherwise keep the workers waiting on
// the calling thread.
constexpr uint32_t kSpreadVertices = 64;
// A part takes an even share of the vertices, one part a worker, so that the primitive is done in
// the time of one part (parts of a fixed size left a figure's few hundred vertices to fewer workers
// than there are); but no fewer than this many, for a part costs something to hand out.
constexpr uint32_t kLeastPartVertices = 32;

// The transformed vertices of the primitive being drawn: host memory of the pipe, grown as needed.
ClipVertex* gSpread = nullptr;
uint32_t gSpreadCapacity = 0;

struct SpreadJob {
    const uint8_t* data;
    uint32_t count, vertexSize, perPart;
    const VertexLayout* layout;
    const TransformPlan* plan;
    ClipVertex* out;
};

void TransformPart(void* job, int index, PixelBatch&) {
    const auto& j = *static_cast<const SpreadJob*>(job);
    const uint32_t first = static_cast<uint32_t>(index) * j.perPart;
    const uint32_t end = first + j.perPart < j.count ? first + j.perPart : j.count;
    TransformVertices(*j.plan, j.data, j.vertexSize, *j.layout, first, end, j.out);
}

// Whether the scratch holds `count` vertices, grown if need be.
bool SpreadRoom(uint32_t count) {
    if (count <= gSpreadCapacity) return true;
    void* p = std::realloc(gSpread, sizeof(ClipVertex) * count);
    if (!p) return false;
    gSpread = static_cast<ClipVertex*>(p);
    gSpreadCapacity = count;
    return true;
}

// Draws `count` vertices of one primitive: every vertex transformed (over the workers when the
// primitive is long), then the primitive assembled from them at once, or, when the workers draw,
// recorded for them to assemble and set up.
bool DrawPrimitive(uint32_t prim, uint32_t fmt, const uint8_t* data, uint32_t count, uint32_t vertexSize, const char*& why) {
    BeginDraw();
    if (count == 0) return true;
    VertexLayout layout;
    LayOutVertex(fmt, layout);
    StreamVertex first;
    PrepareStreamVertex(layout, first);
    if (!ReadStreamVertex(data, layout, first, why)) return false;
    const DrawTarget target = CallerTarget();
    const uint32_t pieces = PiecesOf(prim, count);
    if (pieces == 0) return true;
    ClipVertex* recorded = Workers() > 1 ? RecordPrimitive(target, prim, count) : nullptr;
    if (!recorded && !SpreadRoom(count)) {
        why = "no room for the primitive's vertices";
        return false;
    }
    uint32_t perPart = count;
    if (count >= 2 * kSpreadVertices) {
        const uint32_t workers = static_cast<uint32_t>(Workers());
        perPart = (count + workers - 1) / workers;
        perPart = perPart > kLeastPartVertices ? perPart : kLeastPartVertices;
    }
    TransformPlan plan;
    MakeTransformPlan(plan);
    SpreadJob job{data, count, vertexSize, perPart, &layout, &plan, recorded ? recorded : gSpread};
    RunJob(static_cast<int>((count + job.perPart - 1) / job.perPart), TransformPart, &job);
    if (recorded) PrimitiveTransformed();
    else DrawPieces(target, prim, gSpread, 0, pieces);
    return true;
}

} // namespace

bool RunCommands(const uint8_t* bytes, size_t size, const char* source) {
    size_t pos = 0;
    while (pos < size) {
        const uint8_t op = bytes[pos];
        if (op == kOpNop) {
            ++pos;
            continue;
        }
        const uint32_t code = (op - kOpDraw) >> 3;
        if (op < kOpDraw || code >= std::size(kPrimitiveOfDrawCode)) return Refuse(source, pos, "unknown command");
        const uint32_t prim = kPrimitiveOfDrawCode[code];
        if (size - pos < kDrawHeaderBytes) return Refuse(source, pos, "draw command cut short");
        const uint32_t fmt = op & 7u;
        const uint32_t count = uint32_t{bytes[pos + 1]} << 8 | bytes[pos + 2];
        const uint32_t vertexSize = StreamVertexSize(fmt);
        const uint64_t need = uint64_t{count} * vertexSize;
        if (size - pos - kDrawHeaderBytes < need) return Refuse(source, pos, "vertex data cut short");
        GX_LOG_CALL("GXDraw %u %u %u", prim, fmt, count);
        g_trianglesSent += TrianglesOf(prim, count);
        const char* why = "";
        if (!GetGXCallLog().RecordOnly() && !DrawPrimitive(prim, fmt, bytes + pos + kDrawHeaderBytes, count, vertexSize, why))
            return Refuse(source, pos, why);
        pos += kDrawHeaderBytes + static_cast<size_t>(need);
    }
    return true;
}

} // namespace GXInternal
