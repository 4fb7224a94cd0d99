/*
 * Fills in texture objects and hands them, with the texture-coordinate generators, to the pipe's
 * state. A texture object is the caller's own memory: the init calls change only it, and a draw
 * sees it once GXLoadTexObj has copied it into a map's slot. Nothing is decoded here; loading only
 * decides whether the map's decoded texels still hold, and DecodedMap makes them when they are
 * next asked for. The generator calls write straight into the pipe, while the settings it cannot
 * honour are reported and not stored.
 */
#include "Platform/Console/GX/GXTexture.h"

#include "Platform/Console/GX/GXCallLog.h"
#include "Platform/Console/GX/GXState.h"
#include "Platform/Console/GX/GXUnhonoured.h"
#include "Platform/Console/GX/GXTexFormat.h"
#include "Platform/Console/GX/GXTextureCache.h"

#include <cassert>

using GXInternal::Pipe;
using GXInternal::ReportUnhonoured;
using GXInternal::Unhonoured;

void GXInitTexObj(GXTexObj* obj, const void* image, uint16_t width, uint16_t height, GXTexFmt format, GXTexWrapMode wrapS, GXTexWrapMode wrapT, bool mipmap) {
    assert(GXTex::IsKnownFormat(format));
    *obj = GXTexObj{};
    obj->image = image;
    obj->width = width;
    obj->height = height;
    obj->format = format;
    obj->wrapS = wrapS;
    obj->wrapT = wrapT;
    obj->mipmap = mipmap;
    // These filters and LODs stand until GXInitTexObjLOD replaces them. A maxLod of 10 admits
    // levels 0 to 10, the eleven of a 1024 x 1024 texture; 0 leaves the base level alone.
    obj->minFilter = mipmap ? GX_LIN_MIP_LIN : GX_LINEAR;
    obj->magFilter = GX_LINEAR;
    obj->maxLod = mipmap ? 10.0f : 0.0f;
}

// Call it after GXInitTexObj, which resets all these fields, and before GXLoadTexObj, since a
// loaded map keeps its own copy.
void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilter, GXTexFilter magFilter, float minLod, float maxLod, float lodBias, bool biasClamp, bool edgeLod, GXAnisotropy maxAniso) {
    obj->minFilter = minFilter;
    obj->magFilter = magFilter;
    obj->minLod = minLod;
    obj->maxLod = maxLod;
    obj->lodBias = lodBias;
    obj->biasClamp = biasClamp;
    obj->edgeLod = edgeLod;
    obj->maxAniso = maxAniso;
}

void GXInitTexObjWrapMode(GXTexObj* obj, GXTexWrapMode wrapS, GXTexWrapMode wrapT) {
    obj->wrapS = wrapS;
    obj->wrapT = wrapT;
}

uint16_t GXGetTexObjWidth(const GXTexObj* obj) { return obj->width; }
uint16_t GXGetTexObjHeight(const GXTexObj* obj) { return obj->height; }

void GXGetTexObjLODAll(const GXTexObj* obj, GXTexFilter* minFilter, GXTexFilter* magFilter, float* minLod, float* maxLod, float* lodBias, bool* biasClamp, bool* edgeLod, GXAnisotropy* maxAniso) {
    *minFilter = obj->minFilter;
    *magFilter = obj->magFilter;
    *minLod = obj->minLod;
    *maxLod = obj->maxLod;
    *lodBias = obj->lodBias;
    *biasClamp = obj->biasClamp;
    *edgeLod = obj->edgeLod;
    *maxAniso = obj->maxAniso;
}

void GXLoadTexObj(const GXTexObj* obj, GXTexMapID map) {
    GX_LOG_CALL("GXLoadTexObj %d %ux%u %s", map, obj->width, obj->height, GXTex::FormatName(obj->format));
    assert(map < GX_MAX_TEXMAP);
    GXTexObj& loaded = Pipe().texMaps[map];
    // Compares just what the decoded texels depend on, so a new wrap mode or filter keeps them.
    // The image's bytes are not compared: texels rewritten in place under the same pointer do not
    // count as a change here. `loaded` is the slot itself, so this must come before the copy
    // below.
    const bool same = Pipe().texMapLoaded[map] && loaded.image == obj->image && loaded.width == obj->width &&
                      loaded.height == obj->height && loaded.format == obj->format && loaded.mipmap == obj->mipmap &&
                      loaded.maxLod == obj->maxLod;
    loaded = *obj;
    // An object without an image or with a zero side leaves the map unloaded, and DecodedMap then
    // gives null for it.
    Pipe().texMapLoaded[map] = obj->image != nullptr && obj->width > 0 && obj->height > 0;
    if (!same) GXInternal::InvalidateDecodedMap(map);
}

uint32_t GXGetTexBufferSize(uint16_t width, uint16_t height, uint32_t format, bool mipmap, uint8_t maxLod) {
    if (!GXTex::IsKnownFormat(format)) return 0;
    const GXTexFmt f = static_cast<GXTexFmt>(format);
    if (!mipmap) return GXTex::LevelBytes(width, height, f);
    uint32_t total = 0;
    uint32_t w = width, h = height;
    // For 8 x 2 and a large maxLod this adds 8 x 2, 4 x 1, 2 x 1 and 1 x 1, then stops. The
    // counter is wider than maxLod, so a maxLod of 255 still ends the loop.
    for (uint32_t level = 0; level <= maxLod; ++level) {
        total += GXTex::LevelBytes(w, h, f);
        if (w == 1 && h == 1) break;
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    return total;
}

void GXSetNumTexGens(uint8_t count) {
    GX_LOG_CALL("GXSetNumTexGens %u", count);
    Pipe().numTexGens = static_cast<uint8_t>(count > GX_MAX_TEXCOORD ? int{GX_MAX_TEXCOORD} : int{count});
}

void GXSetTexCoordGen2(GXTexCoordID dst, GXTexGenType type, GXTexGenSrc src, uint32_t mtx, bool normalize, uint32_t postMtx) {
    GX_LOG_CALL("GXSetTexCoordGen2 %d %d %d %u %d %u", dst, type, src, mtx, normalize, postMtx);
    assert(dst < GX_MAX_TEXCOORD);
    // `mtx` is a row index, and the matrix takes that row and the two after it.
    assert(mtx + 3 <= GX_MTX_MEM_ROWS);
    // Post matrix rows are numbered from GX_PTTEXMTX0; testing that bound first keeps the unsigned
    // subtraction from wrapping.
    assert(postMtx >= GX_PTTEXMTX0 && postMtx - GX_PTTEXMTX0 + 3 <= GX_POST_MTX_MEM_ROWS);
    Pipe().texGens[dst] = {type, src, mtx, normalize, postMtx};
    // The row is kept here as well as in the generator, so this call replaces the coordinate's
    // current matrix too.
    Pipe().currentTexMtx[dst] = mtx;
}

void GXSetTexCoordGen(GXTexCoordID dst, GXTexGenType type, GXTexGenSrc src, uint32_t mtx) {
    GXSetTexCoordGen2(dst, type, src, mtx, false, GX_PTIDENTITY);
}

void GXSetTexCoordCylWrap(GXTexCoordID coord, bool s, bool t) {
    GX_LOG_CALL("GXSetTexCoordCylWrap %d %d %d", coord, s, t);
    assert(coord < GX_MAX_TEXCOORD);
    // Switching both off asks for what the pipe does anyway, so it passes without a report.
    if (s || t)
        ReportUnhonoured(Unhonoured::CylWrap, "GXSetTexCoordCylWrap %d %d %d is not honoured; coordinates wrap only as the texture's modes say", coord, s, t);
}

void GXEnableTexOffsets(GXTexCoordID coord, bool lines, bool points) {
    GX_LOG_CALL("GXEnableTexOffsets %d %d %d", coord, lines, points);
    assert(coord < GX_MAX_TEXCOORD);
    if (lines || points)
        ReportUnhonoured(Unhonoured::TexOffsets, "GXEnableTexOffsets %d %d %d is not honoured; lines and points take no texture offsets", coord, lines, points);
}

void GXSetTexCoordScaleManually(GXTexCoordID coord, bool enable, uint16_t sScale, uint16_t tScale) {
    GX_LOG_CALL("GXSetTexCoordScaleManually %d %d %u %u", coord, enable, sScale, tScale);
    assert(coord < GX_MAX_TEXCOORD);
    if (enable)
        ReportUnhonoured(Unhonoured::ManualScale, "GXSetTexCoordScaleManually %d %d %u %u is not honoured; coordinates are scaled by the size of the texture they sample",
                         coord, enable, sScale, tScale);
}
