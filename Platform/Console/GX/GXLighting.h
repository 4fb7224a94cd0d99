#pragma once
// Lights and the two colour channels. Lighting is per vertex in view space (the space the position
// matrix maps into); light positions and directions are given in that space.

#include "Platform/Console/GX/GXTypes.h"

void GXInitLightColor(GXLightObj* light, GXColor color);
void GXInitLightPos(GXLightObj* light, float x, float y, float z);
void GXInitLightDir(GXLightObj* light, float x, float y, float z);
void GXInitLightAttn(GXLightObj* light, float a0, float a1, float a2, float k0, float k1, float k2);
/// The angle attenuation of a spot light whose cone has the half-angle `cutoff` degrees, shaped by
/// `spotFn`; a cutoff outside (0, 90] switches it off (every angle lit).
void GXInitLightSpot(GXLightObj* light, float cutoff, GXSpotFn spotFn);
/// Loads a light into hardware light `id` (one of GX_LIGHT0 .. GX_LIGHT7).
void GXLoadLightObjImm(const GXLightObj* light, GXLightID id);
/// Loads element `index` of the light array (GXSetArray(GX_LIGHT_ARRAY, ...)).
void GXLoadLightObjIndx(uint32_t index, GXLightID id);

void GXSetNumChans(uint8_t count);
/// Colour channel set-up: GX_COLOR0/1, GX_ALPHA0/1, or GX_COLOR0A0/GX_COLOR1A1 for both halves.
void GXSetChanCtrl(GXChannelID channel, bool enable, GXColorSrc ambSrc, GXColorSrc matSrc, uint32_t lightMask, GXDiffuseFn diffFn, GXAttnFn attnFn);
void GXSetChanAmbColor(GXChannelID channel, GXColor color);
void GXSetChanMatColor(GXChannelID channel, GXColor color);
