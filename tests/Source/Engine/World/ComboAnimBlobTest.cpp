/*
 * Builds animation clips byte by byte, checks that World::CheckComboAnimBlob accepts or refuses
 * them, and compares what RefEvalJoints decodes with numbers worked out by hand. Builders return
 * the bytes, a PlacedAnimBlob holds them while a test runs, and Checked validates them before
 * viewing them in place as the asset. The refusal tests change one field or the size and look for
 * a phrase of the fault text, so they depend on the builders' exact byte layout.
 */
#include "Source/Engine/World/ComboAnimBlobAsset.h"
#include "Source/Engine/World/ComboAnimBlobCheck.h"
#include "tests/Source/Engine/World/AnimBlobBytes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

namespace {

using Blob = World::ComboAnimBlobAssetV2;
using Quat = std::array<float, 4>;
using BlobVec = std::array<float, 3>;

constexpr float kQ = 1.0f / 32768.0f;

// The reference points into `placed`, which has to outlive it. A refused blob is a non-fatal
// failure that shows the fault's text.
const Blob& Checked(const PlacedAnimBlob& placed) {
    World::ComboAnimBlobFault fault;
    EXPECT_TRUE(World::CheckComboAnimBlob(placed.data, placed.size, fault)) << fault.text;
    return *reinterpret_cast<const Blob*>(placed.data);
}

// Compares by component, so q and -q differ although they are the same rotation: the sign of the
// computed component is under test too.
void ExpectQuat(const float* q, const Quat& e, float tol) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(q[i], e[i], tol) << "component " << i;
}

void ExpectVec(const float* v, const BlobVec& e, float tol) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], e[i], tol) << "component " << i;
}

// One segment per entry, each starting at its frame with constant rotations (stored triples) and
// constant translations, one channel each: all-constant segments with one unique frame.
struct ConstantSegment {
    uint32_t frameStart;
    std::vector<std::array<int16_t, 3>> rotations;
    std::vector<BlobVec> translations;
};

// The duration equals the frame count at one frame a second, so a time in seconds is also a frame
// position. Channel c drives joint c.
AnimBlobBytes ConstantClip(uint16_t joints, uint32_t frames, const std::vector<ConstantSegment>& segments) {
    AnimBlobBytes a;
    a.Header(static_cast<float>(frames), 1.0f, frames, {joints, 0, 0, 0, 0, 0, static_cast<uint16_t>(segments.size()), 0, 0, 0});
    const size_t table = a.Size();
    for (const ConstantSegment& s : segments) a.U32(s.frameStart).U32(0);
    for (size_t i = 0; i < segments.size(); ++i) {
        const ConstantSegment& s = segments[i];
        a.Align16();
        // The table held 0 until the segment's place was known. Entry i is 8 bytes, with the
        // offset from the blob's start in its second word.
        a.PatchU32(table + 8 * i + 4, static_cast<uint32_t>(a.Size()));
        const auto rots = static_cast<uint16_t>(s.rotations.size()), trans = static_cast<uint16_t>(s.translations.size());
        a.SegmentHeader({1, 0, 0, rots, 0, 0, 0, 0, 0, 0, 0, 0, trans, 0, 0, 0});
        for (const auto& r : s.rotations) a.S16(r[0]).S16(r[1]).S16(r[2]);
        a.Align16().Align16(); // no constant scales
        for (const BlobVec& t : s.translations) a.F(t[0]).F(t[1]).F(t[2]);
        // The table has to end after the clip's last frame, frames - 1, and frames + 1 does so for
        // each segment.
        a.U16(static_cast<uint16_t>(frames + 1)); // the frame table
        for (uint16_t c = 0; c < rots; ++c) a.U8(static_cast<uint8_t>(c));
        for (uint16_t c = 0; c < trans; ++c) a.U8(static_cast<uint8_t>(c));
    }
    return a;
}

// The lowest bits of the three stored values are flags: A in the first and B in the second choose
// where the computed component goes, and the third gives its sign. They are not masked off before
// scaling, so 0x1001 is expected as 4097 * kQ, not 4096 * kQ. With A and B both 0 the order is
// (a0, a1, a2, c).
TEST(ComboAnimBlob, PackedQuaternionsPutTheComputedComponentWhereTheirFlagBitsSay) {
    struct Case {
        std::array<int16_t, 3> stored;
        Quat expected; // with c standing for the computed component
        int cAt;       // where c lands; -1 for none
        bool negative;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0, 1}, 3, false},
        {{0, 0, 1}, {0, 0, kQ, 0}, 3, true},
        {{1, 0, 0}, {kQ, 0, 0, 0}, 1, false},
        {{0x2000, 0x1001, 0x0800}, {4097 * kQ, 0.25f, 0, 0.0625f}, 2, false},                  // A 0, B 1: (a1, a0, c, a2)
        {{0x2001, 0x1000, 0x0800}, {8193 * kQ, 0, 0.0625f, 0.125f}, 1, false},                 // A 1, B 0: (a0, c, a2, a1)
        {{-8191, 0x1001, 0x0801}, {0, -8191 * kQ, 4097 * kQ, 2049 * kQ}, 0, true},             // A 1, B 1: (c, a0, a1, a2)
    };
    ConstantSegment segment{0, {}, {}};
    for (const Case& c : cases) segment.rotations.push_back(c.stored);
    const PlacedAnimBlob placed(ConstantClip(6, 1, {segment}));
    const Blob& blob = Checked(placed);
    float rotations[6][4] = {}, translations[6][3] = {};
    // 12 is the byte step between output vectors; rotations are four floats each, and null asks
    // for no scales.
    blob.RefEvalJoints(0.0f, &rotations[0][0], nullptr, &translations[0][0], 12);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        const float a[3] = {c.stored[0] * kQ, c.stored[1] * kQ, c.stored[2] * kQ};
        Quat e = c.expected;
        const float computed = std::sqrt(1.0f - a[0] * a[0] - a[1] * a[1] - a[2] * a[2]);
        e[c.cAt] = c.negative ? -computed : computed;
        ExpectQuat(rotations[i], e, 1e-6f);
    }
}

// Segments starting at frames 0 and 2 hold x at 1 and 2. Time 1.9 is still frame 1 and so in the
// first; 2.0 opens the second. Times -1 and 100 clamp to frames 0 and 3.
TEST(ComboAnimBlob, TheSegmentHoldingTheFrameIsEvaluated) {
    const PlacedAnimBlob placed(ConstantClip(1, 4, {{0, {{0, 0, 0}}, {{1, 0, 0}}}, {2, {{0, 0, 0}}, {{2, 0, 0}}}}));
    const Blob& blob = Checked(placed);
    const struct {
        float time, x;
    } cases[] = {{-1.0f, 1.0f}, {1.9f, 1.0f}, {2.0f, 2.0f}, {100.0f, 2.0f}};
    for (const auto& c : cases) {
        float q[4], t[3] = {};
        blob.RefEvalJoints(c.time, q, nullptr, t, 12);
        EXPECT_EQ(t[0], c.x) << c.time;
    }
}

// Position and frame have different upper limits: the position may reach duration times rate, 1 *
// 10 = 10, while the frame stops at the last index, 9. In between the frame is the whole part, so
// 0.55 is position 5.5 in frame 5. NaN goes to the start.
TEST(ComboAnimBlob, TimesAreClampedToTheClip) {
    AnimBlobBytes a;
    a.Header(1.0f, 10.0f, 10, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const PlacedAnimBlob placed(a);
    const Blob& blob = *reinterpret_cast<const Blob*>(placed.data);
    const struct {
        float time;
        uint32_t frame;
        float position;
    } cases[] = {{-1.0f, 0, 0.0f}, {0.0f, 0, 0.0f}, {0.55f, 5, 5.5f}, {1.0f, 9, 10.0f}, {7.0f, 9, 10.0f}, {NAN, 0, 0.0f}};
    for (const auto& c : cases) {
        const Blob::Position p = blob.TimeToPosition(c.time);
        EXPECT_EQ(p.frame, c.frame) << c.time;
        EXPECT_FLOAT_EQ(p.position, c.position) << c.time;
    }
}

// Two joints, ten frames at 10 frames a second, one interval (frames 0 and 10). Joint 0: identity
// rotation and scale, a translation stream of s16 keys; joint 1: a single rotation stream, a single
// scale stream and a raw translation stream.
struct StreamClip {
    AnimBlobBytes bytes;
    // Byte offsets of the segment's parts, kept so that the refusal test can overwrite single
    // fields.
    size_t segmentAt, framesAt, rowAt, channelsAt;
};

StreamClip StreamedClip() {
    StreamClip c;
    AnimBlobBytes& a = c.bytes;
    a.Header(1.0f, 10.0f, 10, {2, 0, 0, 0, 0, Blob::kAnimatesScale, 1, 0, 0, 0});
    // The offset is written by hand: 60 bytes of header and 8 of table, padded to 16, put the
    // segment at 80.
    a.U32(0).U32(80).Align16();
    c.segmentAt = a.Size();
    // Two unique frames make one interval, and its key row has four entries for the four streams:
    // rotation, scale, s16 translation and raw translation. Joint 0's identity rotation and scale
    // are counted and have channels, but no data.
    a.SegmentHeader({2, 4, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 1, 1});
    c.framesAt = a.Size();
    a.U16(0).U16(10);
    c.rowAt = a.Size();
    // Offsets are in 16-bit units, the first from the channel map and the others from the previous
    // stream's keys. The map's 6 bytes make 3; two keys of three s16 and a frame number make 8.
    a.U16(3).U16(8).U16(8).U16(8); // each stream's keys follow the previous stream's two
    c.channelsAt = a.Size();
    a.U8(0).U8(1).U8(0).U8(1).U8(0).U8(1);
    a.S16(0).S16(0).S16(0).U16(0).S16(0).S16(0).S16(23170).U16(10);                 // rotation: identity, then a quarter turn about z
    // Scales and s16 translations count in steps of 1 / 16384, so 16384 is 1 and 32767 is just
    // under 2.
    a.S16(16384).S16(16384).S16(16384).U16(0).S16(32767).S16(8192).S16(-16384).U16(10); // scale
    a.S16(1).S16(-1).S16(16384).U16(0).S16(1).S16(-1).S16(16384).U16(10);            // translation of joint 0
    a.F(0).F(0).F(0).U32(0).F(10).F(20).F(30).U32(10);                               // raw translation of joint 1
    return c;
}

TEST(ComboAnimBlob, StreamsInterpolateBetweenTheirKeysWithTheirQuantisation) {
    const StreamClip clip = StreamedClip();
    const PlacedAnimBlob placed(clip.bytes);
    const Blob& blob = Checked(placed);
    const float a2 = 23170 * kQ, c = std::sqrt(1.0f - a2 * a2);
    const float sin8 = std::sin(3.14159265f / 8), cos8 = std::cos(3.14159265f / 8);
    const struct {
        float time;
        Quat rotation;
        BlobVec scale, translation;
    } cases[] = {
        {-1.0f, {0, 0, 0, 1}, {1, 1, 1}, {0, 0, 0}},
        {0.5f, {0, 0, sin8, cos8}, {1.0f + 0.5f * (32767.0f / 16384 - 1), 0.75f, 0.0f}, {5, 10, 15}},
        {2.0f, {0, 0, a2, c}, {32767.0f / 16384, 0.5f, -1.0f}, {10, 20, 30}},
    };
    for (const auto& e : cases) {
        SCOPED_TRACE(e.time);
        float rotations[2][4] = {}, scales[2][4] = {}, translations[2][4] = {};
        blob.RefEvalJoints(e.time, &rotations[0][0], &scales[0][0], &translations[0][0], 16);
        ExpectQuat(rotations[0], {0, 0, 0, 1}, 0.0f);
        ExpectVec(scales[0], {1, 1, 1}, 0.0f);
        ExpectVec(translations[0], {6.103515625e-05f, -6.103515625e-05f, 1.0f}, 0.0f);
        ExpectQuat(rotations[1], e.rotation, 1e-4f);
        ExpectVec(scales[1], e.scale, 1e-6f);
        ExpectVec(translations[1], e.translation, 1e-5f);
        float unscaled[2][3] = {}, rots[2][4];
        // Key offsets chain from stream to stream, so even without a scale output the scale
        // stream's offset has to be added to reach the translations.
        blob.RefEvalJoints(e.time, &rots[0][0], nullptr, &unscaled[0][0], 12);
        ExpectVec(unscaled[1], e.translation, 1e-5f); // the scale streams are stepped over
    }
}

// Four joints over frames 0, 2 and 4 at a frame a second, normalised linear rotation blends: one
// interleaved rotation stream (channels 3, 2, 1, 0) and one interleaved translation stream
// (channels 0 to 3).
AnimBlobBytes InterleavedClip() {
    AnimBlobBytes a;
    a.Header(4.0f, 1.0f, 4, {4, 0, 0, 0, 0, Blob::kNlerp, 1, 0, 0, 0});
    a.U32(0).U32(80).Align16();
    a.SegmentHeader({3, 2, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0});
    a.U16(0).U16(2).U16(4);
    // One row for each of the two intervals, in 16-bit units. The 8-byte channel map makes 4. A
    // key of either stream is twelve values and a frame number, 13 units, so three keys make 39.
    // The second interval begins at the second key: 4 + 13 = 17.
    a.U16(4).U16(39).U16(17).U16(39);
    a.U8(3).U8(2).U8(1).U8(0).U8(0).U8(1).U8(2).U8(3);
    // Channel 2 (lane 1) turns from the identity to a quarter turn about z stored with a negative
    // scalar: the short way goes through the eighth turn. The other lanes stay the identity.
    for (int k = 0; k < 3; ++k) {
        const int16_t z = k == 0 ? 0 : -23169;
        // Rotation keys go component by component, four lanes at a time, so z is the third
        // component of lane 1. -23169 is odd, and that low bit makes the computed scalar negative.
        a.Zero(8 * 2).S16(0).S16(z).S16(0).S16(0).U16(static_cast<uint16_t>(2 * k));
    }
    for (int k = 0; k < 3; ++k) {
        // Translation keys go lane by lane instead, x, y, z for each: x is lane / 4 and y is k /
        // 2.
        for (int lane = 0; lane < 4; ++lane) a.S16(static_cast<int16_t>(lane * 4096)).S16(static_cast<int16_t>(k * 8192)).S16(static_cast<int16_t>(k == 2 ? -16384 : 0));
        a.U16(static_cast<uint16_t>(2 * k));
    }
    return a;
}

// At 1 s the blend is halfway between the identity and a key whose dot product with it is
// negative, so one side has to be negated to get the eighth turn. At 3 s both neighbouring keys
// are equal and the negative scalar stays. 9 s clamps to position 4.
TEST(ComboAnimBlob, InterleavedStreamsDecodeFourChannelsAndBlendTheShortWay) {
    const PlacedAnimBlob placed(InterleavedClip());
    const Blob& blob = Checked(placed);
    const float a2 = -23169 * kQ, c = -std::sqrt(1.0f - a2 * a2);
    const float half = 0.38268343f, halfW = 0.92387953f;
    const struct {
        float time;
        Quat lane1;
        float y, z;
    } cases[] = {{1.0f, {0, 0, half, halfW}, 0.25f, 0.0f}, {3.0f, {0, 0, a2, c}, 0.75f, -0.5f}, {9.0f, {0, 0, a2, c}, 1.0f, -1.0f}};
    for (const auto& e : cases) {
        SCOPED_TRACE(e.time);
        float rotations[4][4], translations[4][3];
        blob.RefEvalJoints(e.time, &rotations[0][0], nullptr, &translations[0][0], 12);
        ExpectQuat(rotations[2], e.lane1, 1e-4f);
        for (int ch : {0, 1, 3}) ExpectQuat(rotations[ch], {0, 0, 0, 1}, 1e-6f);
        for (int ch = 0; ch < 4; ++ch) ExpectVec(translations[ch], {ch * 0.25f, e.y, e.z}, 1e-6f);
    }
}

// An empty result means accepted. `size` is separate so that a test can state fewer bytes than
// were placed.
std::string Refusal(const AnimBlobBytes& bytes, size_t size) {
    const PlacedAnimBlob placed(bytes);
    World::ComboAnimBlobFault fault;
    return World::CheckComboAnimBlob(placed.data, size, fault) ? "" : fault.text;
}

TEST(ComboAnimBlob, MalformedRecordsAreRefused) {
    const StreamClip clip = StreamedClip();
    // Without this, a fault already in the unchanged clip could pass for one that a case below
    // causes.
    ASSERT_EQ(Refusal(clip.bytes, clip.bytes.Size()), "");
    const struct {
        const char* name;
        size_t at;
        int bytes; // 1, 2 or 4
        uint32_t value;
        const char* fault;
    } cases[] = {
        {"segment offset past the end", 60 + 4, 4, 4000, "joint segment 0 lies at offset 4000"},
        {"first segment after frame 0", 60, 4, 1, "starts at frame 1, not 0"},
        {"frame table ends at the last frame", clip.framesAt + 2, 2, 9, "frame table ends at frame 9, not after its last frame 9"},
        {"streams with one unique frame", clip.segmentAt, 2, 1, "has key streams but 1 unique frames"},
        {"key rows shorter than the streams", clip.segmentAt + 2, 2, 3, "key rows of 3 entries for 4 streams"},
        {"keys past the end", clip.rowAt + 6, 2, 0xFFFF, "the keys of stream 3 in interval 0 run past"},
        {"a channel past the joints", clip.channelsAt + 5, 1, 2, "drives channel 2 of a clip of 2 joints"},
        {"root data past the end", 50, 2, Blob::kAnimatesScale | Blob::kChannels3 | Blob::kChannels4, "its tables run past the blob's end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnimBlobBytes bad = clip.bytes;
        // Fields are big-endian, highest byte first: 4000 in four bytes is 00 00 0F A0.
        for (int i = 0; i < c.bytes; ++i) bad.b[c.at + i] = static_cast<uint8_t>(c.value >> (8 * (c.bytes - 1 - i)));
        EXPECT_NE(Refusal(bad, bad.Size()).find(c.fault), std::string::npos) << Refusal(bad, bad.Size());
    }
    EXPECT_NE(Refusal(clip.bytes, 59).find("shorter than its 60-byte header"), std::string::npos);
    EXPECT_NE(Refusal(clip.bytes, clip.bytes.Size() - 1).find("the keys of stream 3"), std::string::npos);
}

// A clip of `channels` visibility channels over one frame, each of part `part`, and two morph
// channels driving outputs 2 and `morphIndex` of 3.
AnimBlobBytes VisibilityAndMorphClip(uint16_t channels, uint8_t morphIndex) {
    AnimBlobBytes a;
    a.Header(1.0f, 1.0f, 1, {0, 0, channels, 0, 3, 0, 0, 0, 0, 2});
    for (uint16_t c = 0; c < channels; ++c) a.U32(0xAB00u | (c % 7));
    // One bit for each channel, rounded up to whole 32-bit words: 255 channels take 32 bytes.
    a.Zero((channels + 31) / 32 * 4);
    a.U8(2).U8(morphIndex).U8(0).U8(255).U8(255).U8(0);
    return a;
}

TEST(ComboAnimBlob, TheFormatsOwnLimitsLoad) {
    EXPECT_EQ(Refusal(VisibilityAndMorphClip(255, 0), VisibilityAndMorphClip(255, 0).Size()), "");
    EXPECT_NE(Refusal(VisibilityAndMorphClip(256, 0), VisibilityAndMorphClip(256, 0).Size()).find("256 visibility channels, more than 255"),
              std::string::npos);
    EXPECT_NE(Refusal(VisibilityAndMorphClip(1, 3), VisibilityAndMorphClip(1, 3).Size()).find("morph channel 1 drives output 3 of 3"), std::string::npos);

    // 300 joints take 16-bit channel indices: joint 299 is held constant.
    AnimBlobBytes a;
    a.Header(1.0f, 1.0f, 1, {300, 0, 0, 0, 0, Blob::kWideChannels, 1, 0, 0, 0});
    a.U32(0).U32(80).Align16();
    a.SegmentHeader({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0});
    a.F(7).F(8).F(9).U16(2).U16(299);
    const PlacedAnimBlob placed(a);
    const Blob& blob = Checked(placed);
    std::vector<float> rotations(4 * 300), translations(3 * 300);
    blob.RefEvalJoints(0.5f, rotations.data(), nullptr, translations.data(), 12);
    ExpectVec(&translations[3 * 299], {7, 8, 9}, 0.0f);
    // 299 is stored as 01 2B, so changing the last byte to 2C makes it 300, the first index past
    // the joints.
    a.b.back() = 0x2C; // channel 300
    EXPECT_NE(Refusal(a, a.Size()).find("drives channel 300 of a clip of 300 joints"), std::string::npos);
}

} // namespace
