/*
 * Keeps the pipe's matrices, viewport, scissor, culling and depth settings in the one state record
 * that Pipe() returns. The setters log the call, check matrix rows by assertion and copy the
 * values in, so a caller may change its matrix afterwards. Nothing is transformed here:
 * TransformVertex in GXVertex.cpp reads the matrix memories and the projection for each vertex.
 */
#include "Platform/Console/GX/GXTransform.h"

#include "Platform/Console/GX/GXCallLog.h"
#include "Platform/Console/GX/GXState.h"
#include "Platform/Console/GX/GXUnhonoured.h"

#include <cassert>

using GXInternal::Pipe;
using GXInternal::ReportUnhonoured;
using GXInternal::Unhonoured;

void GXLoadPosMtxImm(const Mtx mtx, uint32_t id) {
    GX_LOG_CALL("GXLoadPosMtxImm %u", id);
    assert(id + 3 <= GX_MTX_MEM_ROWS);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) Pipe().mtxMem[id + r][c] = mtx[r][c];
}

// Only the 3x3 part is kept, as a normal has no translation. The rows carry the same numbers as
// the position matrix's, because TransformVertex picks both with one id.
void GXLoadNrmMtxImm(const Mtx mtx, uint32_t id) {
    GX_LOG_CALL("GXLoadNrmMtxImm %u", id);
    assert(id + 3 <= GX_MTX_MEM_ROWS);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) Pipe().nrmMem[id + r][c] = mtx[r][c];
}

void GXLoadTexMtxImm(const Mtx mtx, uint32_t id, GXTexMtxType type) {
    GX_LOG_CALL("GXLoadTexMtxImm %u %d", id, type);
    // Post-transform ids start at 64, past the last row of matrix memory. GX_PTIDENTITY, 125,
    // lands on rows 61 to 63, the last that fit.
    if (id >= GX_PTTEXMTX0) {
        assert(id - GX_PTTEXMTX0 + 3 <= GX_POST_MTX_MEM_ROWS);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) Pipe().postMem[id - GX_PTTEXMTX0 + r][c] = mtx[r][c];
        return;
    }
    // A 2x4 load leaves the row after its two untouched; for texture coordinates TransformVertex
    // reads a third row only with GX_TG_MTX3x4.
    const int rows = type == GX_MTX2x4 ? 2 : 3;
    assert(id + rows <= GX_MTX_MEM_ROWS);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 4; ++c) Pipe().mtxMem[id + r][c] = mtx[r][c];
}

void GXSetCurrentMtx(uint32_t id) {
    GX_LOG_CALL("GXSetCurrentMtx %u", id);
    assert(id + 3 <= GX_MTX_MEM_ROWS);
    Pipe().currentPosMtx = id;
}

void GXSetProjection(const Mtx44 mtx, GXProjectionType type) {
    GX_LOG_CALL("GXSetProjection %d", type);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) Pipe().projection[r][c] = mtx[r][c];
    // TransformVertex multiplies by all four rows whatever the type, so the type does not alter
    // the clip position there.
    Pipe().projectionType = type;
}

void GXSetViewport(float left, float top, float width, float height, float nearZ, float farZ) {
    GX_LOG_CALL("GXSetViewport %g %g %g %g %g %g", static_cast<double>(left), static_cast<double>(top), static_cast<double>(width),
                static_cast<double>(height), static_cast<double>(nearZ), static_cast<double>(farZ));
    // The last value is the jitter, cleared so that a plain viewport undoes an earlier field's
    // shift; GXSetViewportJitter must therefore set its own afterwards.
    Pipe().viewport = {left, top, width, height, nearZ, farZ, 0.0f};
}

void GXSetViewportJitter(float left, float top, float width, float height, float nearZ, float farZ, uint32_t field) {
    GXSetViewport(left, top, width, height, nearZ, farZ);
    if (field == 0) Pipe().viewport.jitterY = -0.5f;
}

void GXGetViewportv(float viewport[6]) {
    const GXInternal::Viewport& v = Pipe().viewport;
    viewport[0] = v.x;
    viewport[1] = v.y;
    viewport[2] = v.w;
    viewport[3] = v.h;
    viewport[4] = v.nearZ;
    viewport[5] = v.farZ;
}

void GXSetScissor(uint32_t left, uint32_t top, uint32_t width, uint32_t height) {
    GX_LOG_CALL("GXSetScissor %u %u %u %u", left, top, width, height);
    int* s = Pipe().scissor;
    // Limiting each value before the cast keeps it from turning negative and keeps left + width at
    // 8192 or less: a left of 0xFFFFFFF0 becomes 4096.
    s[0] = static_cast<int>(left > 4096 ? 4096 : left);
    s[1] = static_cast<int>(top > 4096 ? 4096 : top);
    s[2] = static_cast<int>(width > 4096 ? 4096 : width);
    s[3] = static_cast<int>(height > 4096 ? 4096 : height);
}

void GXGetScissor(uint32_t* left, uint32_t* top, uint32_t* width, uint32_t* height) {
    const int* s = Pipe().scissor;
    *left = static_cast<uint32_t>(s[0]);
    *top = static_cast<uint32_t>(s[1]);
    *width = static_cast<uint32_t>(s[2]);
    *height = static_cast<uint32_t>(s[3]);
}

void GXSetCullMode(GXCullMode mode) {
    GX_LOG_CALL("GXSetCullMode %d", mode);
    Pipe().cullMode = mode;
}

GXCullMode GXGetCullMode() { return Pipe().cullMode; }

void GXSetClipMode(GXClipMode mode) {
    GX_LOG_CALL("GXSetClipMode %d", mode);
    if (mode != GX_CLIP_ENABLE) ReportUnhonoured(Unhonoured::ClipOff, "GXSetClipMode %d (clipping off) is not honoured; every primitive is still clipped", mode);
}

void GXSetZScaleOffset(float scale, float offset) {
    GX_LOG_CALL("GXSetZScaleOffset %g %g", static_cast<double>(scale), static_cast<double>(offset));
    Pipe().zScale = scale;
    Pipe().zOffset = offset;
}

void GXSetPointSize(uint8_t size, GXTexOffset) {
    GX_LOG_CALL("GXSetPointSize %u", size);
    Pipe().pointSize = size;
}

void GXSetLineWidth(uint8_t width, GXTexOffset) {
    GX_LOG_CALL("GXSetLineWidth %u", width);
    Pipe().lineWidth = width;
}
