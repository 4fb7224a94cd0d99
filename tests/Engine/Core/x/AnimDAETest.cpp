/*
 * Builds small animation clips byte by byte and runs them through AnimDAE::Eval and
 * AnimDAE::FitsPose. Eval samples a clip at a time and writes visibility requests or morph weights
 * into whichever outputs the caller passes; the tests pass null for the rest. FitsPose decides
 * whether a clip stays within the limits of a pose and logs the reason when it does not.
 */
#include "Engine/Core/x/AnimDAE.h"
#include "Source/Engine/World/ComboAnimBlobCheck.h"
#include "TestSupport.h"
#include "tests/Source/Engine/World/AnimBlobBytes.h"

#include <string>

namespace {

class AnimDAETest : public EngineTest {};

// `channels` visibility channels over `frames` frames at a frame a second, channel c driving part
// parts[c] (the last entry for the rest), with the bits given by their numbers; no joints.
AnimBlobBytes VisibilityClip(uint16_t channels, uint32_t frames, const std::vector<uint8_t>& parts, const std::vector<unsigned>& setBits) {
    AnimBlobBytes a;
    a.Header(static_cast<float>(frames), 1.0f, frames, {0, 0, channels, 0, 0, 0, 0, 0, 0, 0});
    // The low byte of each channel word is the part index. Channels past the end of parts reuse
    // its last entry, so parts must not be empty when there are channels.
    for (unsigned c = 0; c < channels; ++c) a.U32(0x1200u | parts[c < parts.size() ? c : parts.size() - 1]);
    // Bits run on from frame to frame with no padding, so frame f, channel c is bit f * channels +
    // c. The word count rounds up: 33 channels over 2 frames are 66 bits and need 3 words.
    std::vector<uint32_t> words((channels * frames + 31) / 32, 0);
    for (unsigned n : setBits) words[n / 32] |= 1u << (n % 32);
    for (uint32_t w : words) a.U32(w);
    return a;
}

TEST_F(AnimDAETest, ThirtyThreeChannelsReadChannelZeroOfFrameOneFromBitOneOfWordOne) {
    std::vector<uint8_t> parts{40};
    for (unsigned c = 1; c < 33; ++c) parts.push_back(static_cast<uint8_t>(c % 2));
    // Frame 1 starts at bit 33, which is word 1, bit 1. It is the only bit set, so part 40 is
    // shown in that frame and the 32 other channels, alternating between parts 1 and 0, ask for
    // hiding.
    const PlacedAnimBlob placed(VisibilityClip(33, 2, parts, {33}));
    xModelInstance::ModelVisibility vis{};
    vis.visParts[0] = {40, 0x0C}; // hidden earlier, by the animation
    vis.visCount = 1;
    AnimDAE::Eval(placed.data, 1.0f, nullptr, nullptr, nullptr, nullptr, &vis);
    // Channels for the same part share an entry: the existing one for part 40, then parts 1 and 0
    // in the order their channels first name them.
    ASSERT_EQ(vis.visCount, 3);
    EXPECT_EQ(vis.visParts[0].stateMask, 0x09); // show set, hide cleared, the rest kept
    EXPECT_EQ(vis.visParts[1].partIndex, 1);
    EXPECT_EQ(vis.visParts[1].stateMask, 0x04);
    EXPECT_EQ(vis.visParts[2].partIndex, 0);
    EXPECT_EQ(vis.visParts[2].stateMask, 0x04);
    AnimDAE::Eval(placed.data, 0.5f, nullptr, nullptr, nullptr, nullptr, &vis); // frame 0: bit 0
    EXPECT_EQ(vis.visParts[0].stateMask, 0x0C);
}

TEST_F(AnimDAETest, MorphWeightsBlendTheRowsAroundTheTimeIntoTheirOutputs) {
    AnimBlobBytes a;
    // Three weights are driven by two stored channels. The bytes after the header first name their
    // outputs, 2 and 0, then give the rows {0, 255} and {255, 0}. A quarter of the way between the
    // rows, output 2 is 0.25 and output 0 is 0.75. Output 1 has no channel and becomes 0, and the
    // fourth float lies past the clip's three weights, so it keeps its 9.
    a.Header(1.0f, 1.0f, 1, {0, 0, 0, 0, 3, 0, 0, 0, 0, 2});
    a.U8(2).U8(0).U8(0).U8(255).U8(255).U8(0);
    const PlacedAnimBlob placed(a);
    float weights[4] = {9, 9, 9, 9};
    AnimDAE::Eval(placed.data, 0.25f, nullptr, nullptr, nullptr, weights, nullptr);
    EXPECT_FLOAT_EQ(weights[0], 0.75f);
    EXPECT_EQ(weights[1], 0.0f);
    EXPECT_FLOAT_EQ(weights[2], 0.25f);
    EXPECT_EQ(weights[3], 9.0f);
    AnimDAE::Eval(nullptr, 0.25f, nullptr, nullptr, nullptr, weights, nullptr); // no blob: nothing
    EXPECT_FLOAT_EQ(weights[0], 0.75f);
}

TEST_F(AnimDAETest, PartsBeyondTheModelsTwelveEntriesGetNoRequest) {
    std::vector<uint8_t> parts;
    for (uint8_t p = 0; p < 13; ++p) parts.push_back(p);
    const PlacedAnimBlob placed(VisibilityClip(13, 1, parts, {12}));
    xModelInstance::ModelVisibility vis{};
    // The flag does not stop Eval from recording requests, and Eval leaves it set.
    vis.disableVisibilityAnim = true;
    AnimDAE::Eval(placed.data, 0.0f, nullptr, nullptr, nullptr, nullptr, &vis);
    EXPECT_EQ(vis.visCount, 12);
    EXPECT_EQ(vis.visParts[11].partIndex, 11);
    EXPECT_TRUE(vis.disableVisibilityAnim);
}

TEST_F(AnimDAETest, ClipsBeyondAPoseAreRefusedForThePlayer) {
    const auto header = [](uint16_t joints, uint16_t morphs) {
        AnimBlobBytes a;
        a.Header(1.0f, 1.0f, 1, {joints, 0, 0, 0, morphs, 0, 0, 0, 0, 0});
        return a;
    };
    std::vector<uint8_t> twelve;
    for (uint8_t p = 0; p < 12; ++p) twelve.push_back(p);
    std::vector<uint8_t> thirteen = twelve;
    thirteen.push_back(99);
    // The limits themselves are accepted and one more is refused. Visible parts are counted as
    // distinct parts, not channels: the 30-channel clip fits because channels 12 to 29 all repeat
    // part 11, while part 99 makes a thirteenth.
    const struct {
        AnimBlobBytes bytes;
        const char* refusal; // "" when it fits
    } cases[] = {
        {header(256, 255), ""},
        {header(257, 0), "257 joints, more than the 256 of a pose"},
        {header(1, 256), "256 morph weights, more than the 255 of a pose"},
        {VisibilityClip(30, 1, twelve, {}), ""},
        {VisibilityClip(13, 1, thirteen, {}), "13 visible parts, more than the 12 of a model"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        const PlacedAnimBlob placed(c.bytes);
        World::ComboAnimBlobFault fault;
        // The blob must pass the general check first, so that a refusal below comes from the pose
        // limits and not from a malformed clip.
        ASSERT_TRUE(World::CheckComboAnimBlob(placed.data, placed.size, fault)) << fault.text;
        // Drops earlier output, so the text found below was printed by this FitsPose call.
        ClearCaptured();
        EXPECT_EQ(AnimDAE::FitsPose(placed.data, "clip"), *c.refusal == '\0');
        if (*c.refusal) {
            EXPECT_NE(Captured().find(std::string("animation clip: ") + c.refusal), std::string::npos) << Captured();
        }
    }
}

} // namespace
