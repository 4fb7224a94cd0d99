#include "Platform/Console/GX/GXCommand.h"

#include "Platform/Console/GX/GXCallLog.h"
#include "Platform/Console/GX/GXGeometry.h"
#include "Platform/Console/GX/GXRaster.h"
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

// A primitive of at least this many vertices has them read, transformed and lit over the workers
// before it is assembled, this many a part: a skinned figure's hundreds of lit vertices would
// otherwise keep the workers waiting on the calling thread.
constexpr uint32_t kSpreadVertices = 64;

// The transformed vertices of the primitive being drawn: host memory of the pipe, grown as needed.
ClipVertex* gSpread = nullptr;
uint32_t gSpreadCapacity = 0;

struct SpreadJob {
    const uint8_t* data;
    uint32_t count, vertexSize;
    const VertexLayout* layout;
};

void TransformPart(void* job, int index, PixelBatch&) {
    const auto& j = *static_cast<const SpreadJob*>(job);
    const uint32_t first = static_cast<uint32_t>(index) * kSpreadVertices;
    const uint32_t end = first + kSpreadVertices < j.count ? first + kSpreadVertices : j.count;
    StreamVertex raw;
    const char* why = "";
    for (uint32_t k = first; k < end; ++k) {
        // The first vertex was read alone: whether a vertex can be read depends on the layout only.
        ReadStreamVertex(j.data + static_cast<size_t>(k) * j.vertexSize, *j.layout, raw, why);
        TransformVertex(raw, gSpread[k]);
    }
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

// Assembles a primitive from its transformed vertices, as DrawPrimitive does while it reads them.
void AssembleSpread(uint32_t prim, uint32_t count) {
    const ClipVertex* v = gSpread;
    for (uint32_t k = 0; k < count; ++k) {
        switch (prim) {
        case GX_TRIANGLES:
            if (k % 3 == 2) DrawTriangle(v[k - 2], v[k - 1], v[k]);
            break;
        case GX_QUADS:
            if (k % 4 == 3) {
                DrawTriangle(v[k - 3], v[k - 2], v[k - 1]);
                DrawTriangle(v[k - 3], v[k - 1], v[k]);
            }
            break;
        case GX_TRIANGLESTRIP:
            if (k >= 2) {
                if ((k - 2) % 2 == 0) DrawTriangle(v[k - 2], v[k - 1], v[k]);
                else DrawTriangle(v[k - 1], v[k - 2], v[k]);
            }
            break;
        case GX_TRIANGLEFAN:
            if (k >= 2) DrawTriangle(v[0], v[k - 1], v[k]);
            break;
        case GX_LINES:
            if (k % 2 == 1) DrawLine(v[k - 1], v[k]);
            break;
        case GX_LINESTRIP:
            if (k >= 1) DrawLine(v[k - 1], v[k]);
            break;
        case GX_POINTS: DrawPoint(v[k]); break;
        default: break;
        }
    }
}

// Draws `count` vertices of one primitive, assembling them as they are read, or after the workers
// transformed them all when it is long and more than one worker draws.
bool DrawPrimitive(uint32_t prim, uint32_t fmt, const uint8_t* data, uint32_t count, uint32_t vertexSize, const char*& why) {
    BeginDraw();
    VertexLayout layout;
    LayOutVertex(fmt, layout);
    if (count >= 2 * kSpreadVertices && Workers() > 1 && SpreadRoom(count)) {
        StreamVertex first;
        if (!ReadStreamVertex(data, layout, first, why)) return false;
        SpreadJob job{data, count, vertexSize, &layout};
        RunJob(static_cast<int>((count + kSpreadVertices - 1) / kSpreadVertices), TransformPart, &job);
        AssembleSpread(prim, count);
        return true;
    }
    StreamVertex raw;
    ClipVertex v[4]; // the vertices the primitive still needs: [0] the fan's first
    for (uint32_t k = 0; k < count; ++k) {
        if (!ReadStreamVertex(data + static_cast<size_t>(k) * vertexSize, layout, raw, why)) return false;
        // Separate triangles and quads take their corners in place; the other primitives keep some.
        const bool inPlace = prim == GX_TRIANGLES || prim == GX_QUADS;
        ClipVertex cur;
        TransformVertex(raw, inPlace ? v[k % (prim == GX_TRIANGLES ? 3 : 4)] : cur);
        switch (prim) {
        case GX_TRIANGLES:
            if (k % 3 == 2) DrawTriangle(v[0], v[1], v[2]);
            break;
        case GX_QUADS:
            if (k % 4 == 3) {
                DrawTriangle(v[0], v[1], v[2]);
                DrawTriangle(v[0], v[2], v[3]);
            }
            break;
        case GX_TRIANGLESTRIP:
            if (k >= 2) {
                if ((k - 2) % 2 == 0) DrawTriangle(v[1], v[2], cur);
                else DrawTriangle(v[2], v[1], cur);
            }
            v[1] = v[2];
            v[2] = cur;
            break;
        case GX_TRIANGLEFAN:
            if (k == 0) v[0] = cur;
            else if (k >= 2) DrawTriangle(v[0], v[1], cur);
            v[1] = cur;
            break;
        case GX_LINES:
            if (k % 2 == 1) DrawLine(v[0], cur);
            v[0] = cur;
            break;
        case GX_LINESTRIP:
            if (k >= 1) DrawLine(v[0], cur);
            v[0] = cur;
            break;
        case GX_POINTS: DrawPoint(cur); break;
        default: break;
        }
    }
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
