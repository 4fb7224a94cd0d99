#pragma once
// Texture objects, texture maps and texture-coordinate generators. A texture is sampled from its base
// level, nearest or bilinear by its magnification filter; level-of-detail selection is not done.

#include "Platform/Console/GX/GXTypes.h"

void GXInitTexObj(GXTexObj* obj, const void* image, uint16_t width, uint16_t height, GXTexFmt format, GXTexWrapMode wrapS, GXTexWrapMode wrapT, bool mipmap);
void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilter, GXTexFilter magFilter, float minLod, float maxLod, float lodBias, bool biasClamp, bool edgeLod, GXAnisotropy maxAniso);
void GXInitTexObjWrapMode(GXTexObj* obj, GXTexWrapMode wrapS, GXTexWrapMode wrapT);
uint16_t GXGetTexObjWidth(const GXTexObj* obj);
uint16_t GXGetTexObjHeight(const GXTexObj* obj);
void GXGetTexObjLODAll(const GXTexObj* obj, GXTexFilter* minFilter, GXTexFilter* magFilter, float* minLod, float* maxLod, float* lodBias, bool* biasClamp, bool* edgeLod, GXAnisotropy* maxAniso);
/// Makes the texture map `map` sample the object's texels.
void GXLoadTexObj(const GXTexObj* obj, GXTexMapID map);
/// Bytes of a texture with its mipmap levels (down to 1 x 1, at most maxLod + 1 levels).
uint32_t GXGetTexBufferSize(uint16_t width, uint16_t height, uint32_t format, bool mipmap, uint8_t maxLod);

void GXSetNumTexGens(uint8_t count);
/// Texture coordinate `dst` = post matrix x normalise?(matrix `mtx` x source).
void GXSetTexCoordGen2(GXTexCoordID dst, GXTexGenType type, GXTexGenSrc src, uint32_t mtx, bool normalize, uint32_t postMtx);
void GXSetTexCoordGen(GXTexCoordID dst, GXTexGenType type, GXTexGenSrc src, uint32_t mtx);
/// A coordinate's cylindrical wrap, its offsets for lines and points and its manual scaling: the pipe
/// takes every coordinate as generated, scaled by the size of the texture it samples, as these
/// set off ask; setting one on is reported once (GXUnhonoured.h).
void GXSetTexCoordCylWrap(GXTexCoordID coord, bool s, bool t);
void GXEnableTexOffsets(GXTexCoordID coord, bool lines, bool points);
void GXSetTexCoordScaleManually(GXTexCoordID coord, bool enable, uint16_t sScale, uint16_t tScale);
