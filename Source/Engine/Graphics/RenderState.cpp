/*
 * Collects requested render states as pending deltas and turns them into pipe calls when flushed.
 * Set saves the value it replaces on a stack and records the new one; EndRenderMode pops those
 * saves back into deltas; Flush moves the deltas into the stored nodes and then programs each
 * touched group once. SetDefaults, SetStateImmediate and InvalidateCache skip the delta list and
 * reach the pipe at once. All of it is shared static state, and LoadDefaults has to run first: in
 * zero-filled nodes a dirtyIndex of 0 reads as a pending delta.
 */
#include "Source/Engine/Graphics/RenderState.h"

#include "Platform/Console/GX/GX.h"
#include "Platform/Console/OS/OS.h"

#include <bit>

namespace Graphics {

RenderState::StateNode RenderState::stateNodes[MAX_RS];
uint32_t RenderState::stateDefaults[MAX_RS];
RenderState::StateDelta RenderState::stateDeltas[MAX_RS];
int RenderState::stateDeltaSize = 0;
RenderState::StateDelta RenderState::stateStack[kStackCapacity];
int RenderState::stateStackSize = 0;

namespace {

constexpr uint32_t kOwnCall = 0;
constexpr uint32_t kAllGroups = 0xFFFFFFFFu;
// Each mask is the sum of the bits HandlerBits gives to the group's states, so the two must change
// together: 0x38 is 0x8 + 0x10 + 0x20 for blend mode, source and destination factor.
constexpr uint32_t kGroupZ = 0x7, kGroupBlend = 0x38, kGroupAlphaCompare = 0x1C0, kGroupWrites = 0x1E00;

// Which group a state is applied with (0: a call of its own); ids that are in no group and have no
// call of their own re-apply every group.
uint32_t HandlerBits(uint32_t id) {
    switch (id) {
    case RS_ZENABLE: return 0x1;
    case RS_ZCMP: return 0x2;
    case RS_ZWRITE: return 0x4;
    case RS_ALPHABLEND: return 0x8;
    case RS_SRCBLEND: return 0x10;
    case RS_DSTBLEND: return 0x20;
    case RS_ALPHATEST: return 0x40;
    case RS_ALPHACMP: return 0x80;
    case RS_ALPHAREF: return 0x100;
    case RS_COLORWRITE0: return 0x200;
    case RS_SRCBLENDALPHA: return 0x400;
    case RS_DSTBLENDALPHA: return 0x800;
    case RS_SEPALPHABLEND: return 0x1000;
    case RS_CULL:
    case RS_SCISSOR:
    case RS_DEPTHBIAS:
    case RS_POINTSIZE:
    case RS_LINEWIDTH:
    case RS_DITHER: return kOwnCall;
    default: return kAllGroups;
    }
}

// Groups touched since the last clearing. Callers of Store clear it first and hand it to
// ApplyCompoundGroups last, so a group's call is made once, with all its values already stored.
uint32_t gDirtyCompoundFlags = 0;

uint32_t Value(RenderStateID id) { return RenderState::stateNodes[id].value; }

GXBlendFactor MapBlend(uint32_t value) {
    static const GXBlendFactor kMap[] = {GX_BL_ZERO,        GX_BL_ONE,      GX_BL_SRCCLR,      GX_BL_INVSRCCLR,
                                         GX_BL_SRCALPHA,    GX_BL_INVSRCALPHA, GX_BL_DSTCLR,   GX_BL_INVDSTCLR,
                                         GX_BL_DSTALPHA,    GX_BL_INVDSTALPHA};
    return value < sizeof kMap / sizeof kMap[0] ? kMap[value] : GX_BL_ZERO;
}

uint8_t SizeInSixths(uint32_t bits) {
    // The pipe takes sizes in sixths of a pixel in one byte: 1.0 gives 6, and anything from 42.5
    // up stays at 255. Zero, negative and NaN sizes give 0, because NaN fails both comparisons.
    const float sixths = 6.0f * std::bit_cast<float>(bits);
    return static_cast<uint8_t>(sixths >= 255.0f ? 255.0f : (sixths > 0.0f ? sixths : 0.0f));
}

// The states applied by a call of their own make it at once.
void ApplyOwnCall(uint32_t id, uint32_t value) {
    switch (id) {
    case RS_CULL: GXSetCullMode(static_cast<GXCullMode>(value & 3u)); break;
    case RS_SCISSOR:
        // Zero opens the scissor to the whole current viewport. Another value makes no call, so
        // the rectangle set earlier stays in force.
        if (value == 0) {
            float vp[6];
            GXGetViewportv(vp);
            GXSetScissor(static_cast<uint32_t>(vp[0]), static_cast<uint32_t>(vp[1]), static_cast<uint32_t>(vp[2]), static_cast<uint32_t>(vp[3]));
        }
        break;
    case RS_DEPTHBIAS: GXSetZScaleOffset(1.0f, std::bit_cast<float>(value)); break;
    case RS_POINTSIZE: GXSetPointSize(SizeInSixths(value), GX_TO_ZERO); break;
    case RS_LINEWIDTH: GXSetLineWidth(SizeInSixths(value), GX_TO_ZERO); break;
    case RS_DITHER: GXSetDither((value & 0xFF) != 0); break;
    default: break;
    }
}

void ApplyCompoundGroups(uint32_t groups) {
    if (groups & kGroupZ) GXSetZMode((Value(RS_ZENABLE) & 0xFF) != 0, static_cast<GXCompare>(Value(RS_ZCMP) & 7u), Value(RS_ZWRITE) != 0);
    if (groups & kGroupBlend)
        GXSetBlendMode(static_cast<GXBlendMode>(Value(RS_ALPHABLEND) & 3u), MapBlend(Value(RS_SRCBLEND)), MapBlend(Value(RS_DSTBLEND)), GX_LO_NOOP);
    if (groups & kGroupAlphaCompare) {
        if (Value(RS_ALPHATEST)) {
            // The second comparison passes everything, so with AND the first alone decides. Depth
            // must then be compared after texturing; compared before, a texel the alpha test
            // rejects would still write its depth.
            GXSetAlphaCompare(static_cast<GXCompare>(Value(RS_ALPHACMP) & 7u), static_cast<uint8_t>(Value(RS_ALPHAREF)), GX_AOP_AND, GX_ALWAYS, 0);
            GXSetZCompLoc(false);
        } else {
            GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_OR, GX_ALWAYS, 0);
            GXSetZCompLoc(true);
        }
    }
    if (groups & kGroupWrites) {
        const uint32_t writes = Value(RS_COLORWRITE0);
        GXSetColorUpdate((writes & 1u) != 0);
        // The pipe has no separate alpha blend factors, so the pair is reduced to three cases:
        // alpha written as usual, written as constant 0, or left alone. Source 0 with destination
        // 0 gives the constant; source 0 with destination 1, as in kTransparent, leaves it alone.
        if (!(writes & 8u)) {
            GXSetAlphaUpdate(false);
        } else if (Value(RS_SEPALPHABLEND) == 0 || Value(RS_SRCBLENDALPHA) != 0) {
            GXSetAlphaUpdate(true);
            GXSetDstAlpha(false, 0);
        } else if (Value(RS_DSTBLENDALPHA) != 1) {
            GXSetAlphaUpdate(true);
            GXSetDstAlpha(true, 0);
        } else {
            GXSetAlphaUpdate(false); // a separate alpha blend of zero and one keeps the destination alpha
        }
    }
}

// A state value is stored and collected for its group, or applied by its own call.
void Store(uint32_t id, uint32_t value) {
    RenderState::stateNodes[id].value = value;
    const uint32_t bits = HandlerBits(id);
    gDirtyCompoundFlags |= bits;
    if (bits == kOwnCall) ApplyOwnCall(id, value);
}

bool Supported(uint32_t id) { return id < MAX_RS && RenderState::stateNodes[id].dirtyIndex != -2; }

bool Push(uint16_t id, uint16_t priority, uint32_t value) {
    // A refusal makes Set drop the change altogether: applied without a save, it could not be
    // undone when the render mode ends.
    if (RenderState::stateStackSize >= RenderState::kStackCapacity) {
        OSReport("RenderState: the state stack is full (%d entries); change of state %u refused\n", RenderState::kStackCapacity, id);
        return false;
    }
    RenderState::stateStack[RenderState::stateStackSize++] = {id, priority, value};
    return true;
}

void AppendDelta(uint32_t id, uint16_t priority, uint32_t value) {
    // One delta per supported state at most, so the list (one place per id) cannot overflow.
    RenderState::StateNode& node = RenderState::stateNodes[id];
    node.dirtyIndex = static_cast<int16_t>(RenderState::stateDeltaSize);
    RenderState::stateDeltas[RenderState::stateDeltaSize++] = {static_cast<uint16_t>(id), priority, value};
}

constexpr RenderStateIDIntPair kIntegerDefaults[] = {
    {RS_ZENABLE, 1},       {RS_ZWRITE, 1},        {RS_ALPHATEST, 0},     {RS_SRCBLEND, 1},       {RS_DSTBLEND, 0},
    {RS_CULL, 1},          {RS_ZCMP, 3},          {RS_ALPHAREF, 1},      {RS_ALPHACMP, 6},       {RS_ALPHABLEND, 1},
    {RS_COLORWRITE0, 0xF}, {RS_SCISSOR, 0},       {RS_SRCBLENDALPHA, 1}, {RS_DSTBLENDALPHA, 0}, {RS_SEPALPHABLEND, 1},
};

constexpr RenderStateIDIntPair kTransparent[] = {
    {RS_ZWRITE, 0},   {RS_SRCBLEND, 4},       {RS_DSTBLEND, 5},       {RS_ALPHABLEND, 1},
    {RS_ALPHATEST, 1}, {RS_SEPALPHABLEND, 1}, {RS_SRCBLENDALPHA, 0}, {RS_DSTBLENDALPHA, 1},
};
constexpr RenderStateIDIntPair kDefaultBlend[] = {
    {RS_ZWRITE, 1},   {RS_SRCBLEND, 1},       {RS_DSTBLEND, 0},       {RS_ALPHABLEND, 1},
    {RS_ALPHATEST, 0}, {RS_SEPALPHABLEND, 1}, {RS_SRCBLENDALPHA, 1}, {RS_DSTBLENDALPHA, 0},
};

} // namespace

void RenderState::Set(uint32_t id, uint16_t priority, uint32_t value) {
    if (id >= MAX_RS) {
        OSReport("RenderState: state id %u is not a state (ids end at %d); change refused\n", id, MAX_RS - 1);
        return;
    }
    StateNode& node = stateNodes[id];
    if (node.dirtyIndex == -2) return;
    // Nothing is pending, so the stored value is the one to save and its priority the one to
    // match; an equal priority is accepted.
    if (node.dirtyIndex == -1) {
        if (node.priority > priority) return;
        if (!Push(static_cast<uint16_t>(id), node.priority, node.value)) return;
        AppendDelta(id, priority, value);
        return;
    }
    StateDelta& delta = stateDeltas[node.dirtyIndex];
    if (delta.priority > priority) return;
    if (!Push(static_cast<uint16_t>(id), delta.priority, delta.value)) return;
    delta.value = value;
}

// The mark cannot be mistaken for a saved state, because Set refuses ids from MAX_RS up.
void RenderState::BeginRenderMode() { Push(kModeMark, 0, 0); }

void RenderState::EndRenderMode() {
    // Popping newest first lets the oldest save win: a state at 1 set to 4 and then 6 leaves 1 and
    // 4 on the stack, and the restore writes 4, then 1.
    while (stateStackSize > 0) {
        const StateDelta saved = stateStack[--stateStackSize];
        if (saved.id == kModeMark) return;
        StateNode& node = stateNodes[saved.id];
        // The change was flushed during the mode, so undoing it takes a new delta; otherwise the
        // waiting delta is overwritten, priority included.
        if (node.dirtyIndex == -1) {
            AppendDelta(saved.id, saved.priority, saved.value);
        } else {
            stateDeltas[node.dirtyIndex] = saved;
        }
    }
}

void RenderState::Flush() {
    if (stateDeltaSize == 0) return;
    gDirtyCompoundFlags = 0;
    for (int i = 0; i < stateDeltaSize; ++i) {
        const StateDelta& delta = stateDeltas[i];
        StateNode& node = stateNodes[delta.id];
        node.dirtyIndex = -1;
        // A change undone before the flush ends up equal to the stored value and costs no pipe
        // call; its priority is still taken over.
        if (delta.value != node.value) Store(delta.id, delta.value);
        node.priority = delta.priority;
    }
    stateDeltaSize = 0;
    ApplyCompoundGroups(gDirtyCompoundFlags);
}

void RenderState::SetDefaults(const RenderStateIDIntPair* pairs, int count, bool force) {
    gDirtyCompoundFlags = 0;
    for (int i = 0; i < count; ++i) {
        const uint32_t id = pairs[i].id;
        if (!Supported(id)) continue;
        // Compared with the default, not with the current value, so without force a state that Set
        // has changed since can keep its value.
        if (!force && pairs[i].value == stateDefaults[id]) continue;
        stateDefaults[id] = pairs[i].value;
        stateNodes[id].priority = 0;
        Store(id, pairs[i].value);
    }
    ApplyCompoundGroups(gDirtyCompoundFlags);
}

void RenderState::SetStateImmediate(RenderStateID id, uint32_t value) {
    if (id >= MAX_RS) {
        OSReport("RenderState: state id %u is not a state (ids end at %d); change refused\n", static_cast<unsigned>(id), MAX_RS - 1);
        return;
    }
    gDirtyCompoundFlags = 0;
    // Support is not checked here, so this reaches RS_DITHER too, which Set ignores. The node
    // keeps its priority, and a delta still pending is applied over this value by the next Flush.
    Store(id, value);
    ApplyCompoundGroups(gDirtyCompoundFlags);
}

void RenderState::InvalidateCache(bool) {
    gDirtyCompoundFlags = 0;
    for (uint32_t id = 0; id < MAX_RS; ++id) {
        if (!Supported(id)) continue;
        // Written without comparing, because the stored values no longer tell what the pipe holds.
        // Pending deltas and saves are dropped below, so an EndRenderMode that follows finds
        // nothing to restore.
        Store(id, stateDefaults[id]);
        stateNodes[id].dirtyIndex = -1;
        stateNodes[id].priority = 0;
    }
    stateDeltaSize = 0;
    stateStackSize = 0;
    ApplyCompoundGroups(gDirtyCompoundFlags);
}

void RenderState::SetMacro_AlphaBlendTransparent(bool keepDepthWrite) {
    // Deltas still waiting would otherwise be applied over the macro's values at the next Flush.
    Flush();
    // The depth-write entry comes first, so keeping depth writes skips it.
    const int skip = keepDepthWrite ? 1 : 0;
    SetDefaults(kTransparent + skip, static_cast<int>(sizeof kTransparent / sizeof kTransparent[0]) - skip, true);
}

void RenderState::SetMacro_AlphaBlendDefault() {
    Flush();
    SetDefaults(kDefaultBlend, static_cast<int>(sizeof kDefaultBlend / sizeof kDefaultBlend[0]), true);
}

void RenderState::LoadDefaults() {
    for (uint32_t id = 0; id < MAX_RS; ++id) {
        stateNodes[id] = {-2, 0, 0};
        stateDefaults[id] = 0;
    }
    for (const RenderStateIDIntPair& pair : kIntegerDefaults) stateNodes[pair.id].dirtyIndex = -1;
    const RenderStateIDIntPair floats[] = {{RS_DEPTHBIAS, std::bit_cast<uint32_t>(0.0f)}, {RS_POINTSIZE, std::bit_cast<uint32_t>(1.0f)}, {RS_LINEWIDTH, std::bit_cast<uint32_t>(1.0f)}};
    for (const RenderStateIDIntPair& pair : floats) stateNodes[pair.id].dirtyIndex = -1;
    stateDeltaSize = 0;
    stateStackSize = 0;
    // Forced, because the defaults were just zeroed: without it a pair such as RS_ALPHATEST 0
    // would match and never reach the pipe.
    SetDefaults(kIntegerDefaults, static_cast<int>(sizeof kIntegerDefaults / sizeof kIntegerDefaults[0]), true);
    SetDefaults(floats, 3, true);
}

} // namespace Graphics
