/*
 * Checks RenderState by comparing the GX calls it makes, as logged text, with the exact lines
 * expected. Changes made through Set or its wrappers are followed by Flush, while
 * SetStateImmediate and the macros reach GX without one. The fixture loads the defaults before
 * each test, and reading the log also empties it, so an expectation covers just the calls since
 * the log was last emptied. Several tests also look at the node, default, delta and stack data to
 * see what remains after changes are refused, undone or discarded.
 */
#include "Source/Engine/Graphics/RenderState.h"

#include "Platform/Console/GX/GX.h"
#include "Platform/Console/GX/GXCallLog.h"
#include "TestSupport.h"

#include <cstring>
#include <string>

namespace Graphics {
namespace {

// Float states are held as uint32_t, so the tests pass the float's bit pattern and not a converted
// number: 0.5f becomes 0x3F000000, where a cast would give 0. Copying the bytes avoids reading a
// float through an integer pointer, which C++ does not allow.
uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

class RenderStateTest : public EngineTest {
protected:
    // GXInit has to come before LoadDefaults, which already makes GX calls. The log is cleared and
    // switched on last, so a test starts with an empty log.
    void SetUp() override {
        EngineTest::SetUp();
        GXInit(nullptr, 0);
        RenderState::LoadDefaults();
        Calls().Clear();
        Calls().SetOn(true);
    }
    static GXCallLog& Calls() { return Host::GetHarness().GXCalls(); }
    static std::string Log() {
        std::string text = Calls().Text();
        Calls().Clear();
        return text;
    }
};

TEST_F(RenderStateTest, LoadingTheDefaultsAppliesEveryGroupWithTheStartingValues) {
    Calls().Clear();
    RenderState::LoadDefaults();
    // The alpha compare is 7 0 1 7 0 although RS_ALPHACMP starts at 6 and RS_ALPHAREF at 1,
    // because RS_ALPHATEST is 0. Point size and line width go out in sixths of a pixel, so 1.0 is
    // sent as 6.
    EXPECT_EQ(Log(), "GXSetCullMode 1\n"
                     "GXSetScissor 0 0 640 480\n" // the pipe's starting viewport
                     "GXSetZMode 1 3 1\n"
                     "GXSetBlendMode 1 1 0 5\n"
                     "GXSetAlphaCompare 7 0 1 7 0\n"
                     "GXSetZCompLoc 1\n"
                     "GXSetColorUpdate 1\n"
                     "GXSetAlphaUpdate 1\n"
                     "GXSetDstAlpha 0 0\n"
                     "GXSetZScaleOffset 1 0\n"
                     "GXSetPointSize 6\n"
                     "GXSetLineWidth 6\n");
    const struct {
        RenderStateID id;
        uint32_t value;
    } defaults[] = {
        {RS_ZENABLE, 1},       {RS_ZCMP, 3},          {RS_ZWRITE, 1},        {RS_ALPHABLEND, 1},      {RS_SRCBLEND, 1},
        {RS_DSTBLEND, 0},      {RS_ALPHATEST, 0},     {RS_ALPHACMP, 6},      {RS_ALPHAREF, 1},        {RS_COLORWRITE0, 0xF},
        {RS_SRCBLENDALPHA, 1}, {RS_DSTBLENDALPHA, 0}, {RS_SEPALPHABLEND, 1}, {RS_CULL, 1},            {RS_SCISSOR, 0},
        {RS_DEPTHBIAS, Bits(0.0f)}, {RS_POINTSIZE, Bits(1.0f)}, {RS_LINEWIDTH, Bits(1.0f)},
    };
    // The default table and the live node must agree, and a dirtyIndex of -1 means that no change
    // of the state is waiting for a flush.
    for (const auto& d : defaults) {
        SCOPED_TRACE(d.id);
        EXPECT_EQ(RenderState::stateDefaults[d.id], d.value);
        EXPECT_EQ(RenderState::stateNodes[d.id].value, d.value);
        EXPECT_EQ(RenderState::stateNodes[d.id].dirtyIndex, -1);
    }
    // -2 sets apart a state that Set does not support; the table in the next test shows such a
    // change sending nothing.
    EXPECT_EQ(RenderState::stateNodes[RS_DITHER].dirtyIndex, -2);
}

// What one flush sends for a set of changes: several states of one group are one call, values equal
// to the current ones send nothing, states with their own call send it at once.
TEST_F(RenderStateTest, AFlushSendsOneCallPerTouchedGroupAndNothingForUnchangedValues) {
    // The pairs are state id and value, applied in order before one flush. The ids are plain
    // numbers so that a row can use one without a name, such as 50. A point size of 50.0 would be
    // 300 sixths, but 255 is sent.
    const struct Case {
        const char* name;
        std::vector<std::pair<uint32_t, uint32_t>> changes;
        const char* calls;
    } cases[] = {
        {"depth writes off with compare always", {{RS_ZWRITE, 0}, {RS_ZCMP, 7}}, "GXSetZMode 1 7 0\n"},
        {"unchanged values", {{RS_ZWRITE, 1}, {RS_CULL, 1}}, ""},
        {"blend factors", {{RS_SRCBLEND, 4}, {RS_DSTBLEND, 5}}, "GXSetBlendMode 1 4 5 5\n"},
        {"blend factors beyond the map are zero", {{RS_SRCBLEND, 12}}, "GXSetBlendMode 1 0 0 5\n"},
        {"alpha test", {{RS_ALPHATEST, 1}, {RS_ALPHAREF, 128}}, "GXSetAlphaCompare 6 128 0 7 0\nGXSetZCompLoc 0\n"},
        {"cull and depth bias", {{RS_CULL, 2}, {RS_DEPTHBIAS, Bits(0.5f)}}, "GXSetCullMode 2\nGXSetZScaleOffset 1 0.5\n"},
        {"a point size of 50 is the largest", {{RS_POINTSIZE, Bits(50.0f)}}, "GXSetPointSize 255\n"},
        {"line width 2", {{RS_LINEWIDTH, Bits(2.0f)}}, "GXSetLineWidth 12\n"},
        {"colour writes only", {{RS_COLORWRITE0, 1}}, "GXSetColorUpdate 1\nGXSetAlphaUpdate 0\n"},
        {"separate alpha blend of zero and one keeps the destination alpha",
         {{RS_SRCBLENDALPHA, 0}, {RS_DSTBLENDALPHA, 1}},
         "GXSetColorUpdate 1\nGXSetAlphaUpdate 0\n"},
        {"separate alpha blend of zero and zero writes alpha 0",
         {{RS_SRCBLENDALPHA, 0}, {RS_DSTBLENDALPHA, 0}},
         "GXSetColorUpdate 1\nGXSetAlphaUpdate 1\nGXSetDstAlpha 1 0\n"},
        {"unsupported states below the last id are dropped silently", {{RS_DITHER, 0}, {RS_BLENDFACTOR, 3}, {50, 1}}, ""},
    };
    // Reloading the defaults keeps one row's changes out of the next, and the clear then drops the
    // calls that the reload made. Priority 1 is enough to replace a default.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderState::LoadDefaults();
        Calls().Clear();
        for (const auto& [id, value] : c.changes) RenderState::Set(id, 1, value);
        RenderState::Flush();
        EXPECT_EQ(Log(), c.calls);
        EXPECT_EQ(Captured(), "");
    }
}

TEST_F(RenderStateTest, IdsAtOrBeyondTheLastAreRefusedWithAReport) {
    RenderState::Set(MAX_RS, 1, 1);
    RenderState::Set(0xFFFF, 1, 1);
    RenderState::SetStateImmediate(static_cast<RenderStateID>(200), 1);
    EXPECT_EQ(Captured(), "RenderState: state id 92 is not a state (ids end at 91); change refused\n"
                          "RenderState: state id 65535 is not a state (ids end at 91); change refused\n"
                          "RenderState: state id 200 is not a state (ids end at 91); change refused\n");
    // A refused id must leave neither a pending change nor a saved value, or the flush below would
    // have something to send.
    EXPECT_EQ(RenderState::stateDeltaSize, 0);
    EXPECT_EQ(RenderState::stateStackSize, 0);
    RenderState::Flush();
    EXPECT_EQ(Log(), "");
}

TEST_F(RenderStateTest, LowerPrioritiesAreIgnoredAndARenderModesChangesAreUndoneAtItsEnd) {
    RenderState::SetCull(5, RS_CULL_NONE);
    RenderState::SetCull(3, RS_CULL_ALL); // lower than the pending change
    RenderState::Flush();
    EXPECT_EQ(Log(), "GXSetCullMode 0\n");
    // The flush does not reset the priority: cull still holds 5, so a change at 4 is ignored even
    // with nothing pending.
    RenderState::SetCull(4, RS_CULL_FRONT); // lower than the current priority
    RenderState::Flush();
    EXPECT_EQ(Log(), "");

    RenderState::BeginRenderMode();
    // An equal priority is accepted, so 5 replaces the 5 set before the mode began.
    RenderState::SetCull(5, RS_CULL_BACK);
    RenderState::SetAlphaTest(2, 1);
    RenderState::Flush();
    EXPECT_EQ(Log(), "GXSetCullMode 2\nGXSetAlphaCompare 6 1 0 7 0\nGXSetZCompLoc 0\n");
    RenderState::EndRenderMode();
    EXPECT_EQ(RenderState::stateStackSize, 1); // what the first change replaced, outside any mode
    // Cull goes back to 0, its value when the mode began, and not to the default of 1. The alpha
    // test goes back to its default, since nothing had changed it before the mode.
    RenderState::Flush();
    EXPECT_EQ(Log(), "GXSetCullMode 0\nGXSetAlphaCompare 7 0 1 7 0\nGXSetZCompLoc 1\n");
}

TEST_F(RenderStateTest, AFullStackRefusesTheChangeWithAReport) {
    // Each BeginRenderMode takes one stack entry itself, so kStackCapacity calls fill the stack
    // without a single state change.
    for (int i = 0; i < RenderState::kStackCapacity; ++i) RenderState::BeginRenderMode();
    RenderState::SetCull(1, RS_CULL_NONE);
    EXPECT_EQ(Captured(), "RenderState: the state stack is full (372 entries); change of state 13 refused\n");
    EXPECT_EQ(RenderState::stateStackSize, RenderState::kStackCapacity);
    // The old value could not be saved, so the change is not queued either and cull keeps its
    // default.
    RenderState::Flush();
    EXPECT_EQ(Log(), "");
}

TEST_F(RenderStateTest, MacrosSwitchBlendingAndTheTransparentOneCanKeepDepthWrites) {
    RenderState::SetMacro_AlphaBlendTransparent(true);
    // No flush comes before this reading: the macro sends its groups itself. There is no
    // GXSetZMode line because depth writes stay on, as the argument true asks.
    EXPECT_EQ(Log(), "GXSetBlendMode 1 4 5 5\n"
                     "GXSetAlphaCompare 6 1 0 7 0\n"
                     "GXSetZCompLoc 0\n"
                     "GXSetColorUpdate 1\n"
                     "GXSetAlphaUpdate 0\n");
    EXPECT_EQ(RenderState::stateNodes[RS_ZWRITE].value, 1u);
    RenderState::SetMacro_AlphaBlendTransparent(false);
    EXPECT_EQ(RenderState::stateNodes[RS_ZWRITE].value, 0u);
    Log();
    RenderState::SetMacro_AlphaBlendDefault();
    EXPECT_EQ(RenderState::stateNodes[RS_ZWRITE].value, 1u);
    // The default table is checked as well as the nodes: after the macro it must hold the starting
    // blend factors.
    EXPECT_EQ(RenderState::stateDefaults[RS_SRCBLEND], 1u);
    EXPECT_EQ(RenderState::stateDefaults[RS_DSTBLENDALPHA], 0u);
}

TEST_F(RenderStateTest, AScissorOfZeroFollowsTheViewportAndInvalidatingReappliesTheDefaults) {
    GXSetViewport(10.0f, 20.0f, 300.0f, 200.0f, 0.0f, 1.0f);
    RenderState::SetStateImmediate(RS_SCISSOR, 0);
    // The immediate path sends RS_DITHER, which Set followed by Flush drops.
    RenderState::SetStateImmediate(RS_DITHER, 0);
    EXPECT_EQ(Log(), "GXSetViewport 10 20 300 200 0 1\nGXSetScissor 10 20 300 200\nGXSetDither 0\n");

    RenderState::BeginRenderMode();
    // Leaves a pending cull change inside an open mode, so that the invalidation has both a delta
    // and a stack entry to discard. Cull must then be sent as the default 1, not as the pending 0.
    RenderState::SetCull(9, RS_CULL_NONE);
    RenderState::InvalidateCache(false);
    EXPECT_EQ(RenderState::stateDeltaSize, 0);
    EXPECT_EQ(RenderState::stateStackSize, 0);
    EXPECT_EQ(RenderState::stateNodes[RS_CULL].priority, 0);
    const std::string log = Log();
    EXPECT_NE(log.find("GXSetZMode 1 3 1\n"), std::string::npos) << log;
    EXPECT_NE(log.find("GXSetCullMode 1\n"), std::string::npos) << log;
}

// After the UI movie layer: every coordinate's texture offsets off, clipping on, the stages direct
// (all sixteen in the full reset, 0..7 in the partial one) and no indirect stages.
TEST_F(RenderStateTest, TheBaselineAfterTheMovieLayerTurnsOffWhatThePipeDoesNotDrawBy) {
    // Counts matches, resuming one character after each hit. A line's closing newline can
    // therefore also open the next match, and two equal lines in a row count as two.
    auto count = [](const std::string& log, const std::string& line) {
        size_t n = 0;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
        return n;
    };
    for (bool partial : {false, true}) {
        SCOPED_TRACE(partial);
        RenderState::WiiSetDefaultStates(partial);
        // The added newline lets the first logged line match too. With a newline at both ends of
        // the pattern, only whole lines count.
        const std::string log = "\n" + Log();
        for (int coord = 0; coord < 8; ++coord) EXPECT_EQ(count(log, "\nGXEnableTexOffsets " + std::to_string(coord) + " 0 0\n"), 1u) << coord;
        for (int stage = 0; stage < 16; ++stage)
            EXPECT_EQ(count(log, "\nGXSetTevDirect " + std::to_string(stage) + "\n"), partial && stage >= 8 ? 0u : 1u) << stage;
        EXPECT_EQ(count(log, "\nGXSetClipMode 0\n"), 1u);
        EXPECT_EQ(count(log, "\nGXSetNumIndStages 0\n"), 1u);
        EXPECT_EQ(Captured(), "");
    }
}

} // namespace
} // namespace Graphics
