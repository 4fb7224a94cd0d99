/*
 * Builds animation files over hand-made records and checks how they take their timing and counts,
 * how a file time maps onto a record, and how a grid of records is interpolated or changed. A
 * recording evaluator stands in for the real one: it logs which record was asked for and at what
 * time, and returns a pose that encodes the record's index. A translation or morph weight
 * therefore shows which cells were mixed and by how much.
 */
#include "Engine/Core/x/xAnimFile.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xString.h"
#include "tests/Source/Engine/World/WorldTestSupport.h"

#include <vector>

namespace {

// Animation records of a duration, joint and morph count, merge times; QSPM starts a morph record.
std::vector<unsigned char> AnimBlob(float duration, uint16_t joints, uint16_t morphs = 0, float mergeStart = 0, float mergeEnd = 0,
                                    bool morphTag = false) {
    // The order of the writes is the record's layout. The morph tag takes the same four bytes as
    // the duration, so a record has one or the other.
    RecordBytes r;
    if (morphTag) r.U32(0x5153504D);
    else r.F(duration);
    r.F(30.0f).U32(0).F(mergeStart).F(mergeEnd).Zero(4).U64(0x7E1).U64(0x7E2);
    r.U16(joints).U16(0).U16(0).U16(0).U16(morphs).U16(0).U16(0).U16(0).U16(0).U16(0);
    return r.b;
}

class xAnimFileTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        xMemInitAllocList();
        evaluations.clear();
        // Three records with equal contents; the evaluator tells them apart by address alone.
        blobs = {AnimBlob(1.0f, 2, 1), AnimBlob(1.0f, 2, 1), AnimBlob(1.0f, 2, 1)};
        xAnimBlobEval = &RecordingEval;
    }
    void TearDown() override {
        xAnimBlobEval = nullptr;
        EngineTest::TearDown();
    }
    // Poses bone translations x = 10 × the blob's index, morph weight 0 = the index; records the time.
    static void RecordingEval(const void* blob, float time, xVec3* tran, xVec3*, xQuat* quat, float* morph, void*) {
        // Finds the record by its address. The search has no end check, so the pointer has to come
        // from blobs.
        int index = 0;
        while (blobs[static_cast<size_t>(index)].data() != blob) ++index;
        evaluations.push_back({index, time});
        for (int b = 0; b < 2; ++b) {
            tran[b] = {10.0f * static_cast<float>(index), 0, 0};
            quat[b] = g_IQ;
        }
        if (morph) morph[0] = static_cast<float>(index);
    }
    void* B(int i) { return blobs[static_cast<size_t>(i)].data(); }

    struct Evaluation {
        int blob;
        float time;
    };
    // Static because the evaluator is a plain function pointer with no access to the fixture
    // object; SetUp clears and refills both lists for each test.
    static inline std::vector<Evaluation> evaluations;
    static inline std::vector<std::vector<unsigned char>> blobs;
    xVec3 t[2]{}, s[2]{};
    xQuat q[2]{};
    float mw[1]{};
};

// The record lasts 1 s. Ping-pong runs back in its second half, so 1.5 maps to 2 - 1.5 = 0.5.
// Reverse maps 0 to the end, 1.0. Without flags the time is held within the record: 3 becomes 1,
// and -1 becomes 0.
TEST_F(xAnimFileTest, FileTimeMapsOntoTheBlobByReverseAndPingPong) {
    const struct {
        uint32_t flags;
        float time, want;
    } cases[] = {
        {AnimFile_PingPong, 1.5f, 0.5f}, {AnimFile_PingPong, 0.4f, 0.4f}, {AnimFile_Reverse, 0.0f, 1.0f},
        {0, 3.0f, 1.0f},                 {0, -1.0f, 0.0f},
    };
    for (const auto& c : cases) {
        evaluations.clear();
        const xAnimFile* file = xAnimFileNew(B(0), "Walk", c.flags, nullptr, nullptr);
        ASSERT_NE(file, nullptr);
        xAnimFileEval(file, c.time, nullptr, t, s, q, nullptr, mw, nullptr);
        ASSERT_EQ(evaluations.size(), 1u);
        EXPECT_FLOAT_EQ(evaluations[0].time, c.want) << c.flags << " at " << c.time;
    }
}

// Ping-pong plays the record there and back, so the file lasts twice its 1 s. The merge times are
// taken over as they stand.
TEST_F(xAnimFileTest, AFileTakesItsTimingAndCountsFromItsFirstBlob) {
    blobs[0] = AnimBlob(1.0f, 12, 3, 0.5f, 2.5f);
    xAnimFile* list = nullptr;
    const xAnimFile* file = xAnimFileNew(B(0), "Run", AnimFile_PingPong, &list, nullptr);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(list, file);
    EXPECT_EQ(file->ID, xStrHash("Run"));
    EXPECT_FLOAT_EQ(file->Duration, 2.0f);
    EXPECT_EQ(file->BoneCount, 12);
    EXPECT_EQ(file->MorphCount, 3);
    EXPECT_FLOAT_EQ(file->TexMergeEndTime, 2.5f);
    EXPECT_EQ(file->TexMergeTexture, 0x7E1u);
    EXPECT_EQ(file->FileFlags & (AnimFile_Multi | AnimFile_Morph), 0u);
}

// The record states four joints, but the tag makes the file report none, and evaluating it never
// reaches the evaluator.
TEST_F(xAnimFileTest, AMorphFileIsNotPosed) {
    blobs[0] = AnimBlob(1.0f, 4, 2, 0, 0, true);
    const xAnimFile* file = xAnimFileNew(B(0), "Face", 0, nullptr, nullptr);
    ASSERT_NE(file, nullptr);
    EXPECT_NE(file->FileFlags & AnimFile_Morph, 0u);
    EXPECT_EQ(file->BoneCount, 0);
    xAnimFileEval(file, 0.5f, nullptr, t, s, q, nullptr, mw, nullptr);
    EXPECT_TRUE(evaluations.empty());
}

// Coordinate 1.5 lies halfway between cells 1 and 2, giving x = 15 from two evaluations.
// Coordinates beyond the grid are held at its edge, so 7 gives cell 2 and -2 gives cell 0. At
// 1.000001 the share of the neighbour is too small to count, and one evaluation is saved.
TEST_F(xAnimFileTest, AGridInterpolatesBetweenNeighbouringCellsOrTakesOneAlone) {
    void* cells[] = {B(0), B(1), B(2)};
    const xAnimFile* file = xAnimFileNewBilinear(cells, "Aim", 0xA1, 0, nullptr, 3, 1, 1, nullptr);
    ASSERT_NE(file, nullptr);
    EXPECT_NE(file->FileFlags & AnimFile_Multi, 0u);
    const struct {
        float coord, wantX;
        size_t wantEvaluations;
    } cases[] = {{1.5f, 15.0f, 2}, {7.0f, 20.0f, 1}, {1.000001f, 10.0f, 1}, {-2.0f, 0.0f, 1}};
    for (const auto& c : cases) {
        evaluations.clear();
        const float coords[3] = {c.coord, 0, 0};
        xAnimFileEval(file, 0.25f, coords, t, s, q, nullptr, mw, nullptr);
        EXPECT_FLOAT_EQ(t[1].x, c.wantX) << c.coord;
        EXPECT_FLOAT_EQ(mw[0], c.wantX / 10.0f) << c.coord;
        EXPECT_EQ(evaluations.size(), c.wantEvaluations) << c.coord;
    }
}

// A grid size has to lie between 1 and 255; the values just outside both bounds return null.
TEST_F(xAnimFileTest, GridSizesOutsideAByteAreRefused) {
    void* cells[] = {B(0)};
    EXPECT_EQ(xAnimFileNewBilinear(cells, "Bad", 1, 0, nullptr, 0, 1, 1, nullptr), nullptr);
    EXPECT_EQ(xAnimFileNewBilinear(cells, "Bad", 1, 0, nullptr, 256, 1, 1, nullptr), nullptr);
}

TEST_F(xAnimFileTest, ReplacingAGridEntryRetimesTheFileAndIgnoresEntriesOutsideIt) {
    void* cells[] = {B(0), B(1)};
    xAnimFile* file = xAnimFileNewBilinear(cells, "Swap", 0x5, 0, nullptr, 2, 1, 1, nullptr);
    ASSERT_NE(file, nullptr);
    xAnimState state{};
    state.Data = file;
    // Growing the outer vector moves the inner ones without moving their bytes, so the pointers
    // the file already holds stay valid.
    blobs.push_back(AnimBlob(4.0f, 7, 0));
    xAnimSetRawData(&state, B(3), 2);
    xAnimSetRawData(&state, B(3), -1);
    EXPECT_EQ(file->RawData[1], B(1));
    xAnimSetRawData(&state, B(3), 0);
    EXPECT_EQ(file->RawData[0], B(3));
    EXPECT_FLOAT_EQ(file->Duration, 4.0f);
    EXPECT_EQ(file->BoneCount, 7);
}

// With start and end both at 1.0 the span is zero, so the factor jumps from 0 to 1 there. A real
// span is linear: 0.5 s into a merge from 0 to 2 gives 0.25.
TEST_F(xAnimFileTest, AMergeOfNoSpanStepsAtItsEndInsteadOfDividing) {
    blobs[0] = AnimBlob(2.0f, 2, 0, 1.0f, 1.0f);
    const xAnimFile* file = xAnimFileNew(B(0), "Glow", 0, nullptr, nullptr);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(xAnimFileTexMergeFactor(file, 0.5f), 0.0f);
    EXPECT_EQ(xAnimFileTexMergeFactor(file, 1.5f), 1.0f);
    blobs[1] = AnimBlob(2.0f, 2, 0, 0.0f, 2.0f);
    EXPECT_FLOAT_EQ(xAnimFileTexMergeFactor(xAnimFileNew(B(1), "Glow", 0, nullptr, nullptr), 0.5f), 0.25f);
}

} // namespace
