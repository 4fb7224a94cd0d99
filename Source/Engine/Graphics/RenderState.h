#pragma once
// The render-state cache: materials, render modes and passes ask for fixed-function states (depth,
// blending, alpha test, culling, writes, scissor, sizes, depth bias) by id, priority and value; the
// cache keeps what it last told the pipe, collects the changes as deltas and applies them in one flush
// with one pipe call per touched group of states. A render mode's changes are saved on a stack and
// restored when the mode ends.

#include <cstdint>

namespace Graphics {

/// State ids. Values are 32-bit; the float states carry a float's bit pattern.
enum RenderStateID : uint16_t {
    RS_ZWRITE = 0,
    RS_ZENABLE = 1,
    RS_ZCMP = 2,
    RS_ALPHABLEND = 3,
    RS_SRCBLEND = 4,
    RS_DSTBLEND = 5,
    RS_ALPHATEST = 6,
    RS_ALPHACMP = 7,
    RS_ALPHAREF = 8,
    RS_COLORWRITE0 = 9,
    RS_SRCBLENDALPHA = 10,
    RS_DSTBLENDALPHA = 11,
    RS_SEPALPHABLEND = 12,
    RS_CULL = 13,
    RS_SCISSOR = 14,
    RS_DITHER = 15,
    RS_BLENDFACTOR = 16,
    RS_DEPTHBIAS = 89,
    RS_POINTSIZE = 90,
    RS_LINEWIDTH = 91,
    MAX_RS = 92,
};

/// Cull values, as the pipe's cull modes.
enum RenderStateCull : uint32_t { RS_CULL_NONE = 0, RS_CULL_FRONT = 1, RS_CULL_BACK = 2, RS_CULL_ALL = 3 };

struct RenderStateIDIntPair {
    uint32_t id;
    uint32_t value;
};

class RenderState {
public:
    static constexpr int kStackCapacity = 372;
    static constexpr uint16_t kModeMark = 0xFFFF;

    struct StateNode {
        int16_t dirtyIndex; ///< -2 unsupported, -1 nothing pending, else the index of its delta
        uint16_t priority;
        uint32_t value;
    };
    struct StateDelta {
        uint16_t id;
        uint16_t priority;
        uint32_t value;
    };

    /// The one setter rule, for any id: a change of lower priority than the current (or pending)
    /// one is ignored; an accepted one saves what it replaces on the stack. Ids at or above MAX_RS are
    /// refused with a report; unsupported ids below it are ignored.
    static void Set(uint32_t id, uint16_t priority, uint32_t value);
    static void SetAlphaTest(uint16_t priority, int value) { Set(RS_ALPHATEST, priority, static_cast<uint32_t>(value)); }
    static void SetAlphaBlend(uint16_t priority, int value) { Set(RS_ALPHABLEND, priority, static_cast<uint32_t>(value)); }
    static void SetColorWrite0(uint16_t priority, int value) { Set(RS_COLORWRITE0, priority, static_cast<uint32_t>(value)); }
    static void SetCull(uint16_t priority, RenderStateCull value) { Set(RS_CULL, priority, value); }

    static void BeginRenderMode();
    /// Turns every change saved since the matching BeginRenderMode back into pending deltas.
    static void EndRenderMode();
    /// Applies the pending deltas.
    static void Flush();
    /// Makes the values the defaults and applies them at once (all of them when `force`, else only
    /// those that differ from their defaults). Pending deltas and the stack are untouched.
    static void SetDefaults(const RenderStateIDIntPair* pairs, int count, bool force);
    /// Applies one value at once, past priorities and defaults.
    static void SetStateImmediate(RenderStateID id, uint32_t value);
    /// Applies every default again, after foreign code changed the pipe behind the cache.
    static void InvalidateCache(bool);
    static void SetMacro_AlphaBlendTransparent(bool keepDepthWrite);
    static void SetMacro_AlphaBlendDefault();
    /// Puts the pipe into the renderer's baseline configuration; `partial` leaves out what the UI
    /// movie layer does not change.
    static void WiiSetDefaultStates(bool partial);
    /// Every state unsupported, then the supported ones with their starting defaults, applied.
    static void LoadDefaults();

    static StateNode stateNodes[MAX_RS];
    static uint32_t stateDefaults[MAX_RS];
    static StateDelta stateDeltas[MAX_RS];
    static int stateDeltaSize;
    static StateDelta stateStack[kStackCapacity];
    static int stateStackSize;
};

} // namespace Graphics
