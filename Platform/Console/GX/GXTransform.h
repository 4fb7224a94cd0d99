#pragma once
// Matrix memory, projection, viewport, scissor and culling.
//
// Clip space: a point is inside when -w <= x, y <= w and -w <= z <= 0; z = -w is the near plane (depth
// `nearZ` of the viewport) and z = 0 the far plane (`farZ`). Triangles are clipped against the near and
// far planes and a guard band; the scissor trims the rest. A triangle is front-facing when its
// vertices run clockwise on the screen.

#include "Platform/Console/GX/GXTypes.h"
#include "Platform/Console/MTX/MTX.h"

/// Loads a 3x4 matrix into matrix memory at row `id` (GX_PNMTX0 ...).
void GXLoadPosMtxImm(const Mtx mtx, uint32_t id);
/// Loads the normal matrix (the 3x3 part) for the position matrix `id`.
void GXLoadNrmMtxImm(const Mtx mtx, uint32_t id);
/// Loads a texture matrix: ids below GX_PTTEXMTX0 go to matrix memory (two or three rows), the
/// others to post-transform memory (three rows).
void GXLoadTexMtxImm(const Mtx mtx, uint32_t id, GXTexMtxType type);
/// The position/normal matrix used by vertices without a matrix index.
void GXSetCurrentMtx(uint32_t id);
/// A 4x4 projection of rows; orthographic projections have the last row (0, 0, 0, 1).
void GXSetProjection(const Mtx44 mtx, GXProjectionType type);
void GXSetViewport(float left, float top, float width, float height, float nearZ, float farZ);
/// The viewport for field rendering: the even field (0) is shifted up by half a line.
void GXSetViewportJitter(float left, float top, float width, float height, float nearZ, float farZ, uint32_t field);
/// x, y, width, height, near, far.
void GXGetViewportv(float viewport[6]);
void GXSetScissor(uint32_t left, uint32_t top, uint32_t width, uint32_t height);
void GXGetScissor(uint32_t* left, uint32_t* top, uint32_t* width, uint32_t* height);
void GXSetCullMode(GXCullMode mode);
/// Clipping to the view volume: the pipe clips every primitive, as GX_CLIP_ENABLE asks;
/// GX_CLIP_DISABLE is reported once (GXUnhonoured.h).
void GXSetClipMode(GXClipMode mode);
/// The cull mode in force.
GXCullMode GXGetCullMode();
/// Depth = depth * scale + offset (offset in units of the whole depth range) before it is stored.
void GXSetZScaleOffset(float scale, float offset);
/// Point size and line width in sixths of a pixel.
void GXSetPointSize(uint8_t size, GXTexOffset offset);
void GXSetLineWidth(uint8_t width, GXTexOffset offset);
