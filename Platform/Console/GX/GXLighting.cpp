/*
 * Fills light objects and sets up the colour channels. The GXInitLight functions write only to the
 * caller's object; a light reaches the pipe when one of the load functions copies it, so later
 * edits need another load. The channel functions write straight to the pipe state.
 */
#include "Platform/Console/GX/GXLighting.h"

#include "Platform/Console/GX/GXCallLog.h"
#include "Platform/Console/GX/GXState.h"

#include <bit>
#include <cmath>
#include <cstring>

using GXInternal::Pipe;

void GXInitLightColor(GXLightObj* light, GXColor color) { light->color = color; }

void GXInitLightPos(GXLightObj* light, float x, float y, float z) {
    light->pos[0] = x;
    light->pos[1] = y;
    light->pos[2] = z;
}

void GXInitLightDir(GXLightObj* light, float x, float y, float z) {
    light->dir[0] = x;
    light->dir[1] = y;
    light->dir[2] = z;
}

// Clears angleStep, so calling this after GXInitLightSpot replaces the cone completely. In the
// opposite order the spot call overwrites the a terms and leaves the k terms alone.
void GXInitLightAttn(GXLightObj* light, float a0, float a1, float a2, float k0, float k1, float k2) {
    light->a[0] = a0;
    light->a[1] = a1;
    light->a[2] = a2;
    light->k[0] = k0;
    light->k[1] = k1;
    light->k[2] = k2;
    light->angleStep = false;
}

void GXInitLightSpot(GXLightObj* light, float cutoff, GXSpotFn spotFn) {
    light->a[1] = light->a[2] = 0.0f;
    // With a = (1, 0, 0) the angle term is 1 in every direction.
    if (spotFn == GX_SP_OFF || cutoff <= 0.0f || cutoff > 90.0f) {
        light->a[0] = 1.0f;
        light->angleStep = false;
        return;
    }
    // The flat cone: cos - cos(cutoff) is not negative exactly inside it.
    light->a[0] = -std::cos(cutoff * 3.14159265358979f / 180.0f);
    // For a cutoff of 60 degrees a[0] is -0.5: a cosine of 0.7 gives 0.2, inside the cone, and 0.3
    // gives -0.2, outside.
    light->a[1] = 1.0f;
    light->angleStep = true;
}

void GXLoadLightObjImm(const GXLightObj* light, GXLightID id) {
    GX_LOG_CALL("GXLoadLightObjImm %d", id);
    // Without this return a zero id would count 32 trailing zeros, which the mask turns into 0,
    // and light 0 would be overwritten.
    if (id == GX_LIGHT_NULL) return;
    // Light ids are single bits, so the trailing zeros give the slot: 0x04 goes to slot 2, 0x80 to
    // slot 7. If several bits are set, the lowest one decides.
    Pipe().lights[std::countr_zero(static_cast<unsigned>(id)) & 7] = *light;
}

void GXLoadLightObjIndx(uint32_t index, GXLightID id) {
    GX_LOG_CALL("GXLoadLightObjIndx %u %d", index, id);
    const GXInternal::ArrayDesc& a = Pipe().arrays[GX_LIGHT_ARRAY];
    if (!a.base || id == GX_LIGHT_NULL) return;
    GXLightObj light;
    // The copy puts no alignment demand on the element's address, and widening the index first
    // keeps the product from wrapping at 32 bits where size_t is wider.
    std::memcpy(&light, a.base + static_cast<size_t>(index) * a.stride, sizeof light);
    GXLoadLightObjImm(&light, id);
}

void GXSetNumChans(uint8_t count) {
    GX_LOG_CALL("GXSetNumChans %u", count);
    Pipe().numChans = count > 2 ? 2 : count;
}

void GXSetChanCtrl(GXChannelID channel, bool enable, GXColorSrc ambSrc, GXColorSrc matSrc, uint32_t lightMask, GXDiffuseFn diffFn, GXAttnFn attnFn) {
    GX_LOG_CALL("GXSetChanCtrl %d %d %d %d 0x%02x %d %d", channel, enable, ambSrc, matSrc, lightMask, diffFn, attnFn);
    // Only the low eight bits of the mask are kept, one for each hardware light.
    const GXInternal::Channel c = {enable, ambSrc, matSrc, static_cast<uint8_t>(lightMask), diffFn, attnFn};
    // A combined id writes the same settings to its colour and alpha halves, a single id changes
    // just its own half, and other values are ignored.
    switch (channel) {
    case GX_COLOR0A0:
        Pipe().channels[GX_COLOR0] = Pipe().channels[GX_ALPHA0] = c;
        break;
    case GX_COLOR1A1:
        Pipe().channels[GX_COLOR1] = Pipe().channels[GX_ALPHA1] = c;
        break;
    case GX_COLOR0:
    case GX_COLOR1:
    case GX_ALPHA0:
    case GX_ALPHA1: Pipe().channels[channel] = c; break;
    default: break;
    }
}

namespace {
// Sets the colour and/or alpha half of a channel's register colour.
void SetChannelColor(GXColor* colors, GXChannelID channel, GXColor color) {
    const int index = (channel == GX_COLOR1 || channel == GX_ALPHA1 || channel == GX_COLOR1A1) ? 1 : 0;
    GXColor& c = colors[index];
    // The alpha ids skip this part and the colour ids skip the next, so each keeps the other half
    // of the register; combined ids pass through both.
    if (channel != GX_ALPHA0 && channel != GX_ALPHA1) {
        c.r = color.r;
        c.g = color.g;
        c.b = color.b;
    }
    if (channel != GX_COLOR0 && channel != GX_COLOR1) c.a = color.a;
}
} // namespace

void GXSetChanAmbColor(GXChannelID channel, GXColor color) {
    GX_LOG_CALL("GXSetChanAmbColor %d %u %u %u %u", channel, color.r, color.g, color.b, color.a);
    SetChannelColor(Pipe().ambColor, channel, color);
}

void GXSetChanMatColor(GXChannelID channel, GXColor color) {
    GX_LOG_CALL("GXSetChanMatColor %d %u %u %u %u", channel, color.r, color.g, color.b, color.a);
    SetChannelColor(Pipe().matColor, channel, color);
}
