/*
 * Checks the transforms that turn big-endian skin input into output vertices, using small streams
 * worked out by hand. PutRecord packs two vertices into a quantised record, a section gives the
 * vertex and influence counts, and a transform walks the sections in order, with its read and
 * write positions running on from one to the next. The identity forms make the same walk without
 * joint matrices. Further tests cover ApplyMorphRun, which edits input records in place, and
 * CheckSkinInput, which returns null for a stream it accepts and a text for one it refuses.
 * Several outputs are filled with marker values first, so a write past the expected end shows.
 */
#include "Source/Engine/Graphics/SkinTransform.h"

#include "Source/Shared/ByteOrder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Graphics;
using Shared::LoadBE;
using Shared::StoreBE;

Math::Matrix43 Translate(float x, float y, float z) {
    Math::Matrix43 m = Math::_matIdentity;
    m.SetPos(x, y, z);
    return m;
}

// Starts from the zero matrix, not the identity, so every entry off the diagonal, the translation
// included, is zero.
Math::Matrix43 Scale(float s) {
    Math::Matrix43 m = Math::_matZero;
    m.v[0].data.x = m.v[1].data.y = m.v[2].data.z = s;
    return m;
}

// The default of 8 fraction bits makes a raw position of 256 equal to 1.0.
SkinSection Section(int size, int influences, int fractionBits = 8) {
    SkinSection s;
    s.size = static_cast<uint16_t>(size);
    s.influenceCount = static_cast<uint8_t>(influences);
    s.wiiGQRPosScale = static_cast<uint8_t>(fractionBits);
    return s;
}

struct QuantVertex {
    int16_t pos[3];
    int8_t norm[3];
    uint8_t weights[4];
    uint8_t joints[4];
};

// One quantised record of the given stride holding vertices a and b, laid out as the stream holds them.
void PutRecord(std::vector<unsigned char>& s, int stride, const QuantVertex& a, const QuantVertex& b) {
    // The stride selects the layout: 16 is a rigid position, 20 a rigid position with normal, 28 a
    // weighted position and 36 a weighted position with normal. Other strides are not handled.
    // Values of the two vertices alternate, so for component c vertex 0 sits at byte 4c and vertex
    // 1 at 4c + 2.
    const size_t at = s.size();
    s.resize(at + stride, 0);
    unsigned char* r = s.data() + at;
    const QuantVertex* v[2] = {&a, &b};
    for (int i = 0; i < 2; ++i) {
        for (int c = 0; c < 3; ++c) StoreBE(r + 4 * c + 2 * i, v[i]->pos[c]);
        const bool normals = stride == 20 || stride == 36;
        if (normals)
            for (int c = 0; c < 3; ++c) r[12 + 2 * c + i] = static_cast<unsigned char>(v[i]->norm[c]);
        const bool weighted = stride == 28 || stride == 36;
        const int weightsAt = stride == 28 ? 12 : 20, indexAt = stride == 16 ? 12 : stride == 20 ? 18 : stride == 28 ? 20 : 28;
        // A rigid vertex has no weights and names its joint in a single byte, so the two joint
        // bytes lie side by side.
        if (!weighted) {
            r[indexAt + i] = v[i]->joints[0];
            continue;
        }
        uint32_t word = 0;
        for (int k = 0; k < 4; ++k) {
            r[weightsAt + 2 * k + i] = v[i]->weights[k];
            // Influence k goes into byte k of the word counted from the lowest, and the word is
            // then stored big-endian. Joints {1, 2} give 0x00000201, so in memory the first
            // influence is the last byte.
            word |= uint32_t{v[i]->joints[k]} << (8 * k);
        }
        StoreBE(r + indexAt + 4 * i, word);
    }
}

struct Pos {
    float x, y, z;
};

void ExpectPos(const SkinOutputPosition& o, Pos e, const char* what) {
    EXPECT_FLOAT_EQ(o.x.Get(), e.x) << what;
    EXPECT_FLOAT_EQ(o.y.Get(), e.y) << what;
    EXPECT_FLOAT_EQ(o.z.Get(), e.z) << what;
}

TEST(SkinTransformTest, OutputSizesPerConfiguration) {
    const int expected[4] = {12, 16, 32, 32};
    for (int c = 0; c < 4; ++c) EXPECT_EQ(s_dynConfigSizeTable[c], expected[c]) << c;
    EXPECT_EQ(sizeof(SkinOutputPosition), 12u);
    EXPECT_EQ(sizeof(SkinOutputPosNorm), 16u);
    EXPECT_EQ(sizeof(SkinOutputPosNormTan), 32u);
}

// Three rigid vertices fill two records, whose four outputs come before the next section's.
TEST(SkinTransformTest, ThreeRigidVerticesReadTwoRecordsAndWriteFourOutputs) {
    // Joint 0 moves and joint 1 doubles, so each expected value shows which joint was used: (1, 0,
    // 0) on joint 0 gives (2, 2, 3), and (0, 2, 0) on joint 1 gives (0, 4, 0).
    const Math::Matrix43 joints[2] = {Translate(1.0f, 2.0f, 3.0f), Scale(2.0f)};
    std::vector<unsigned char> in;
    // Positions in 1/256 units (8 fraction bits).
    PutRecord(in, 16, {{256, 0, 0}, {}, {}, {0}}, {{0, 512, 0}, {}, {}, {1}});
    // The second vertex of this record lies beyond the section's three, but the record is handled
    // as a pair, so it is transformed too. The next section then starts at output 4.
    PutRecord(in, 16, {{0, 0, -256}, {}, {}, {1}}, {{128, 128, 128}, {}, {}, {0}});
    PutRecord(in, 16, {{256, 256, 256}, {}, {}, {1}}, {{0, 0, 0}, {}, {}, {0}});
    const SkinSection sections[2] = {Section(3, 1), Section(2, 1)};
    std::vector<SkinOutputPosition> out(8);
    for (SkinOutputPosition& o : out) o = {99.0f, 99.0f, 99.0f};
    SkinPos::Transform(out.data(), in.data(), joints, nullptr, sections, 2);
    const Pos expected[6] = {{2, 2, 3}, {0, 4, 0}, {0, 0, -2}, {1.5f, 2.5f, 3.5f}, {2, 2, 2}, {1, 2, 3}};
    for (int i = 0; i < 6; ++i) ExpectPos(out[i], expected[i], "vertex");
    ExpectPos(out[6], {99, 99, 99}, "past the last section");
}

TEST(SkinTransformTest, WeightedInfluencesBlendTheJointsByWeightOver256) {
    // The vertex (1, 1, 1) goes to (2, 3, 4) under joints 0 and 1 and to (-7, 1, 9) under joint 2.
    // With three influences x is therefore 2 / 4 + 2 / 4 - 7 / 2 = -2.5. Weights that add up to
    // less than 256 are not scaled up, which is why 255 alone falls short of (2, 3, 4).
    const Math::Matrix43 joints[3] = {Translate(1.0f, 2.0f, 3.0f), Translate(1.0f, 2.0f, 3.0f), Translate(-8.0f, 0.0f, 8.0f)};
    struct Case {
        const char* what;
        int influences;
        uint8_t weights[4];
        uint8_t joints[4];
        Pos expected; // the vertex is (1, 1, 1)
    };
    const Case cases[] = {
        {"two halves of one joint sum to exactly 1", 2, {128, 128}, {0, 1}, {2, 3, 4}},
        {"a weight of 255 is 255/256", 2, {255, 0}, {0, 2}, {2 * 255 / 256.0f, 3 * 255 / 256.0f, 4 * 255 / 256.0f}},
        {"three influences", 3, {64, 64, 128}, {0, 1, 2}, {-2.5f, 2.0f, 6.5f}},
        {"four influences", 4, {64, 64, 64, 64}, {0, 2, 2, 2}, {-4.75f, 1.5f, 7.75f}},
    };
    for (const Case& c : cases) {
        QuantVertex v{{256, 256, 256}, {0, 0, 127}, {}, {}};
        for (int k = 0; k < 4; ++k) {
            v.weights[k] = c.weights[k];
            v.joints[k] = c.joints[k];
        }
        std::vector<unsigned char> pos, posNorm;
        PutRecord(pos, 28, v, v);
        PutRecord(posNorm, 36, v, v);
        const SkinSection sections[1] = {Section(2, c.influences)};
        SkinOutputPosition p[2];
        SkinOutputPosNorm pn[2];
        SkinPos::Transform(p, pos.data(), joints, nullptr, sections, 1);
        SkinPosNorm::Transform(pn, posNorm.data(), joints, nullptr, sections, 1);
        // The second vertex of the pair is checked, so the test also covers the interleaved
        // weights and the second joint word.
        ExpectPos(p[1], c.expected, c.what);
        ExpectPos(pn[1].pos, c.expected, c.what);
    }
}

TEST(SkinTransformTest, TheSecondJointOfATwoInfluenceWordIsItsSecondLowestByte) {
    // Each joint moves along an axis of its own, so the axis that comes out nonzero tells which
    // joint was read. All the weight is on the second influence, joint 2, which moves z.
    const Math::Matrix43 joints[3] = {Translate(100.0f, 0.0f, 0.0f), Translate(0.0f, 10.0f, 0.0f), Translate(0.0f, 0.0f, 1.0f)};
    QuantVertex v{{0, 0, 0}, {}, {0, 255}, {1, 2}};
    std::vector<unsigned char> in;
    PutRecord(in, 28, v, v);
    EXPECT_EQ(LoadBE<uint32_t>(in.data() + 20), 0x00000201u);
    const SkinSection sections[1] = {Section(2, 2)};
    SkinOutputPosition out[2];
    SkinPos::Transform(out, in.data(), joints, nullptr, sections, 1);
    ExpectPos(out[0], {0, 0, 255 / 256.0f}, "influence 1 is joint 2");
}

TEST(SkinTransformTest, PositionNormalRecordsWriteAUnitNormalOf127And1PadFromTheSecondVertex) {
    // A quarter turn about z: x goes to y.
    Math::Matrix43 turn = Math::_matZero;
    turn.v[0].data.y = -1.0f;
    turn.v[1].data.x = 1.0f;
    turn.v[2].data.z = 1.0f;
    // The doubling joint shows that normals are brought back to unit length: (0, 0, -64) becomes
    // (0, 0, -128) and is then written as -127.
    const Math::Matrix43 joints[2] = {turn, Scale(2.0f)};
    std::vector<unsigned char> in;
    PutRecord(in, 20, {{256, 0, 0}, {64, 0, 0}, {}, {0}}, {{0, 0, 0}, {0, 0, -64}, {}, {1}});
    const SkinSection sections[1] = {Section(2, 1)};
    SkinOutputPosNorm out[2];
    SkinPosNorm::Transform(out, in.data(), joints, nullptr, sections, 1);
    ExpectPos(out[0].pos, {0, 1, 0}, "turned position");
    EXPECT_EQ(out[0].norm.x, 0);
    EXPECT_EQ(out[0].norm.y, 127);
    EXPECT_EQ(out[0].norm.z, 0);
    EXPECT_EQ(out[1].norm.z, -127);
    // Both pads hold -127, the normal z of the second vertex, even in the first output whose own z
    // is 0.
    EXPECT_EQ(out[0].norm.pad, -127);
    EXPECT_EQ(out[1].norm.pad, -127);
}

// A zero normal has no length to divide by, so it must come out as zero and not as the result of a
// division by zero. The bitwise or is zero only if all three components are.
TEST(SkinTransformTest, AZeroNormalStaysZero) {
    const Math::Matrix43 joints[1] = {Math::_matIdentity};
    std::vector<unsigned char> in;
    PutRecord(in, 20, {{0, 0, 0}, {0, 0, 0}, {}, {0}}, {{0, 0, 0}, {0, 0, 0}, {}, {0}});
    const SkinSection sections[1] = {Section(1, 1)};
    SkinOutputPosNorm out[2];
    SkinPosNorm::Transform(out, in.data(), joints, nullptr, sections, 1);
    EXPECT_EQ(out[0].norm.x | out[0].norm.y | out[0].norm.z, 0);
}

TEST(SkinTransformTest, IdentityFormsOnlyDequantiseWithTheFirstSectionsFractionBits) {
    std::vector<unsigned char> p, pn;
    // Joint 7 and weight 255 must have no effect, since the identity forms receive no matrices.
    // The influence count still matters, because it sets the record stride: 16 bytes for the first
    // section and 28 for the second.
    const QuantVertex a{{40, -80, 8}, {10, -20, 30}, {255}, {7}}, b{{4, 0, -4}, {1, 2, 3}, {255}, {7}};
    PutRecord(p, 16, a, b);
    PutRecord(p, 28, a, b);
    PutRecord(pn, 20, a, b);
    // Two fraction bits divide by 4, so 40 gives 10. The second section asks for 9 bits, but its
    // raw 4 still comes out as 1.
    const SkinSection sections[2] = {Section(2, 1, 2), Section(1, 3, 9)};
    SkinOutputPosition outP[4];
    SkinIdentityPos::Transform(outP, p.data(), sections, 2);
    ExpectPos(outP[0], {10, -20, 2}, "raw / 4");
    ExpectPos(outP[3], {1, 0, -1}, "the second section keeps the first's scale");
    SkinOutputPosNorm outPN[2];
    SkinIdentityPosNorm::Transform(outPN, pn.data(), sections, 1);
    EXPECT_EQ(outPN[0].norm.x, 10);
    EXPECT_EQ(outPN[0].norm.y, -20);
    EXPECT_EQ(outPN[0].norm.z, 30);
    // Normals are copied without normalising, and the pad is again the second vertex's z.
    EXPECT_EQ(outPN[0].norm.pad, 3);
}

TEST(SkinTransformTest, FloatRecordsTakeAByteOffsetForOneJointAndWeightsOver255) {
    const Math::Matrix43 joints[2] = {Translate(5.0f, 0.0f, 0.0f), Scale(2.0f)};
    // A float record holds one vertex, not two: ten floats, then either one joint word, 44 bytes
    // in all, or a weight word and a joint word, 48 in all.
    std::vector<unsigned char> in(44 + 48, 0);
    const float rigid[11] = {1, 2, 3, 0, 0, 1, 1, 0, 0, -1};
    for (int i = 0; i < 10; ++i) StoreBE(in.data() + 4 * i, rigid[i]);
    // A rigid float record stores a byte offset into the joint array. A matrix is 12 floats or 48
    // bytes, so 48 selects joint 1.
    StoreBE(in.data() + 40, uint32_t{48}); // joint 1
    const float weighted[10] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5f};
    for (int i = 0; i < 10; ++i) StoreBE(in.data() + 44 + 4 * i, weighted[i]);
    // The lowest byte belongs to influence 0, so joint 0 gets weight 0 and joint 1 gets 255. Here
    // 255 counts as a full 1.0, unlike in the quantised records, where it is 255 / 256.
    StoreBE(in.data() + 44 + 40, uint32_t{0x0000FF00}); // weights 0, 255
    StoreBE(in.data() + 44 + 44, uint32_t{0x00000100}); // joints 0, 1
    const SkinSection sections[2] = {Section(1, 1), Section(1, 2)};
    SkinOutputPosNormTan out[2];
    SkinPosNormTan::Transform(out, in.data(), joints, nullptr, sections, 2);
    ExpectPos(out[0].pos, {2, 4, 6}, "joint 1 scales by 2");
    EXPECT_EQ(out[0].norm.z, 127);
    // The tangent is scaled with the joint and not normalised, while its w passes through
    // unchanged.
    EXPECT_FLOAT_EQ(out[0].tan.x.Get(), 2.0f);
    EXPECT_FLOAT_EQ(out[0].tan.w.Get(), -1.0f);
    ExpectPos(out[1].pos, {2, 0, 0}, "255/255 of joint 1");
    EXPECT_EQ(out[1].norm.y, 127);
    EXPECT_FLOAT_EQ(out[1].tan.z.Get(), 2.0f);
    EXPECT_FLOAT_EQ(out[1].tan.w.Get(), 0.5f);
    SkinOutputPosNormTan copy[2];
    SkinIdentityPosNormTan::Transform(copy, in.data(), sections, 2);
    ExpectPos(copy[0].pos, {1, 2, 3}, "copied");
    EXPECT_EQ(copy[0].norm.z, 127);
}

TEST(SkinTransformTest, EmptyAndUnknownSectionsWriteNothingMore) {
    const Math::Matrix43 joints[1] = {Math::_matIdentity};
    std::vector<unsigned char> in;
    // The stream holds a single record, enough for one section of two vertices. A walk that
    // carried on after a bad section would have to read beyond it.
    PutRecord(in, 16, {{256, 256, 256}, {}, {}, {0}}, {{256, 256, 256}, {}, {}, {0}});
    struct Case {
        const char* what;
        SkinSection sections[2];
        int count;
        int written;
    };
    const Case cases[] = {
        {"no sections", {Section(2, 1), {}}, 0, 0},
        {"a section of size 0", {Section(0, 1), Section(0, 1)}, 2, 0},
        {"influence count 0 ends the walk", {Section(2, 0), Section(2, 1)}, 2, 0},
        {"influence count 5 ends the walk", {Section(2, 1), Section(2, 5)}, 2, 2},
    };
    for (const Case& c : cases) {
        SkinOutputPosition out[4];
        for (SkinOutputPosition& o : out) o = {-7.0f, -7.0f, -7.0f};
        SkinPos::Transform(out, in.data(), joints, nullptr, c.sections, c.count);
        // A bad influence count stops the walk for later sections as well, but outputs of earlier
        // sections stay: with a count of 5 in the second section, the first one's two vertices are
        // still there.
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(out[i].x.Get(), i < c.written ? 1.0f : -7.0f) << c.what << " " << i;
    }
}

TEST(SkinTransformTest, AMorphRunAddsTheWeightedDeltaAndMovesNormalsTowardsTheTarget) {
    struct Case {
        float weight;
        int16_t pos;
        int8_t norm;
    };
    // Record position 100, delta 50; normal 20, target -100.
    const Case cases[] = {{1.0f, 150, -100}, {0.5f, 125, -40}, {0.0f, 100, 20}};
    for (const Case& c : cases) {
        std::vector<unsigned char> records;
        const QuantVertex v{{100, 100, 100}, {20, 20, 20}, {1, 2, 3, 4}, {5, 6, 7, 8}};
        PutRecord(records, 36, v, v);
        const std::vector<unsigned char> before = records;
        unsigned char delta[18];
        for (int i = 0; i < 6; ++i) StoreBE(delta + 2 * i, int16_t{50});
        for (int i = 0; i < 6; ++i) delta[12 + i] = static_cast<unsigned char>(int8_t{-100});
        const void* cursor = delta;
        ApplyMorphRun(records.data(), 1, cursor, 1, c.weight, 0.0f);
        // The cursor passes the 18 bytes of the record's deltas, six 16-bit positions and six
        // normal bytes, even at weight 0. A following run would otherwise start on the wrong data.
        EXPECT_EQ(cursor, delta + 18);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(LoadBE<int16_t>(records.data() + 2 * i), c.pos) << c.weight;
        for (int i = 0; i < 6; ++i) EXPECT_EQ(static_cast<int8_t>(records[12 + i]), c.norm) << c.weight;
        EXPECT_TRUE(std::equal(records.begin() + 18, records.end(), before.begin() + 18)) << "weights and joints untouched";
    }
}

TEST(SkinTransformTest, CheckRefusesStreamsTheTransformsCannotWalkSafely) {
    std::vector<unsigned char> rigid, weighted;
    PutRecord(rigid, 16, {{0, 0, 0}, {}, {}, {1}}, {{0, 0, 0}, {}, {}, {1}});
    PutRecord(weighted, 28, {{0, 0, 0}, {}, {128, 128}, {0, 1}}, {{0, 0, 0}, {}, {128, 128}, {1, 0}});
    std::vector<unsigned char> highBytes = weighted;
    // The last influence is read without masking off the bytes above it, so stray high bits become
    // part of the index: 0x101 is 257, beyond even the 255 joints given for this case.
    highBytes[20 + 1] = 0x01; // vertex 0's word 0x00010100: its last influence reads 0x101
    struct Case {
        const char* what;
        const std::vector<unsigned char>* in;
        SkinSection section;
        int sectionCount;
        int joints;
        int vertices;
        bool ok;
    };
    // Every refused case breaks one limit. Four vertices need two 16-byte records where the stream
    // has one, and a vertex count of 0 leaves no room for the two outputs the section would write.
    const Case cases[] = {
        {"sound rigid", &rigid, Section(2, 1), 1, 2, 2, true},
        {"sound weighted", &weighted, Section(2, 2), 1, 2, 2, true},
        {"no section", &rigid, Section(2, 1), 0, 2, 2, false},
        {"influence count 0", &rigid, Section(2, 0), 1, 2, 2, false},
        {"influence count 5", &rigid, Section(2, 5), 1, 2, 2, false},
        {"a joint at the joint count", &rigid, Section(2, 1), 1, 1, 2, false},
        {"a last influence with high bytes", &highBytes, Section(2, 2), 1, 255, 2, false},
        {"records past the stream", &rigid, Section(4, 1), 1, 2, 4, false},
        {"more output than round4(vertices)", &rigid, Section(2, 1), 1, 2, 0, false},
    };
    for (const Case& c : cases) {
        const char* fault = CheckSkinInput(0, c.in->data(), static_cast<int>(c.in->size()), &c.section, c.sectionCount, c.joints, c.vertices);
        EXPECT_EQ(fault == nullptr, c.ok) << c.what << ": " << (fault ? fault : "");
    }
}

TEST(SkinTransformTest, CheckRefusesAFloatRecordsJointOffsetOffTheMatrixArray) {
    std::vector<unsigned char> in(44, 0);
    const SkinSection s = Section(1, 1);
    const struct {
        uint32_t offset;
        // Two joints take 96 bytes, so 0 and 48 are the valid offsets. 96 is just past the array,
        // and 24 lies inside it but in the middle of a matrix.
        bool ok;
    } cases[] = {{0, true}, {48, true}, {96, false}, {24, false}};
    for (const auto& c : cases) {
        StoreBE(in.data() + 40, c.offset);
        EXPECT_EQ(CheckSkinInput(2, in.data(), 44, &s, 1, 2, 1) == nullptr, c.ok) << c.offset;
    }
}

} // namespace
