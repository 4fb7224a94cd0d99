/*
 * Tests how a collision tree blob is turned from stored offsets into usable addresses and back.
 * The fixture allocates a blob and a vertex array, and Tree() writes a header over the blob's
 * start. CollKDTree_FixHeader then places the two lists, after which FixVerts and UnfixVerts can
 * reach the triangles. Byte snapshots of the whole blob show that refused or empty input changes
 * nothing.
 */
#include "Source/Engine/Math/CollKDTree.h"

#include "Platform/Console/Memory/EngineAddress.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "TestSupport.h"

#include <cstring>

namespace {

using Math::CollKDTree;

// Blobs and vertex arrays live in the console's memory, as loaded assets do.
class CollKDTreeTest : public EngineTest {
protected:
    void SetUp() override {
        // The base set-up runs before the heap is used, and TearDown mirrors it by freeing both
        // blocks before the base tears down.
        EngineTest::SetUp();
        blob_ = static_cast<unsigned char*>(Memory::AllocGlobalHeap(kBlobBytes, Memory::GlobalHeapMain, eMemMgrTag_Debug, false));
        verts_ = static_cast<Math::Vector3*>(
            Memory::AllocGlobalHeap(sizeof(Math::Vector3) * 8, Memory::GlobalHeapMain, eMemMgrTag_Debug, false));
        ASSERT_NE(blob_, nullptr);
        ASSERT_NE(verts_, nullptr);
        // The fill pattern makes stray writes show up; a later test expects to find it in a word
        // that fixing must leave alone.
        std::memset(blob_, 0xA5, kBlobBytes);
    }
    void TearDown() override {
        Memory::FreeGlobalHeap(blob_, Memory::GlobalHeapMain);
        Memory::FreeGlobalHeap(verts_, Memory::GlobalHeapMain);
        EngineTest::TearDown();
    }
    // Zeroing the list words keeps a case from passing on addresses left in the shared blob by the
    // case before it.
    CollKDTree* Tree(uint32_t branches, uint32_t triangles) {
        auto* tree = reinterpret_cast<CollKDTree*>(blob_);
        tree->branchCount = branches;
        tree->branchList.SetWord(0);
        tree->triangleCount = triangles;
        tree->triangleList.SetWord(0);
        return tree;
    }
    uint32_t Address(const void* p) const { return Console::EngineAddressOf(p); }

    static constexpr uint32_t kBlobBytes = 256;
    unsigned char* blob_ = nullptr;
    Math::Vector3* verts_ = nullptr;
};

TEST_F(CollKDTreeTest, FixHeaderPlacesTheListsAfterTheHeader) {
    struct Case {
        uint32_t branches, triangles, size;
    };
    // The sizes are exact fits, at 16 bytes for the header and for each entry: 3 branches and 2
    // triangles need 16 + 80 = 96, and 5 with 10 fill all 256.
    const Case cases[] = {{0, 3, 64}, {3, 2, 96}, {0, 0, 16}, {5, 10, kBlobBytes}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.branches << " branches, " << c.triangles << " triangles");
        CollKDTree* tree = Tree(c.branches, c.triangles);
        ASSERT_TRUE(CollKDTree_FixHeader(blob_, c.size));
        EXPECT_EQ(tree->branchList.Word(), Address(blob_) + 16);
        EXPECT_EQ(tree->triangleList.Word(), Address(blob_) + 16 + 16 * c.branches);
        EXPECT_EQ(tree->branchCount.Get(), c.branches);
        EXPECT_EQ(tree->triangleCount.Get(), c.triangles);
    }
}

TEST_F(CollKDTreeTest, FixHeaderRefusesCountsThatDoNotFit) {
    struct Case {
        uint32_t branches, triangles, size;
    };
    // The first three are one byte short. The others overflow 32-bit arithmetic: 0x10000000
    // branches of 16 bytes wrap to 0, which would leave just the 16-byte header and seem to fit.
    const Case cases[] = {
        {0, 0, 15}, {0, 3, 63}, {3, 2, 95}, {0xFFFFFFFFu, 0, kBlobBytes}, {0xFFFFFFFFu, 0xFFFFFFFFu, kBlobBytes},
        {0x10000000u, 0, kBlobBytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.branches << " branches, " << c.triangles << " triangles, " << c.size);
        Tree(c.branches, c.triangles);
        unsigned char before[kBlobBytes];
        std::memcpy(before, blob_, kBlobBytes);
        EXPECT_FALSE(CollKDTree_FixHeader(blob_, c.size));
        EXPECT_EQ(std::memcmp(before, blob_, kBlobBytes), 0);
    }
}

TEST_F(CollKDTreeTest, FixAndUnfixVertsRoundTripBitForBit) {
    CollKDTree* tree = Tree(1, 3);
    ASSERT_TRUE(CollKDTree_FixHeader(blob_, kBlobBytes));
    CollKDTree::Triangle* triangles = tree->triangleList.Get();
    // These are byte offsets of 12-byte vectors, so 84 is element 7, the last of the eight
    // allocated.
    const uint32_t offsets[3] = {0, 12, 84};
    for (int i = 0; i < 3; ++i) triangles[i].v0.SetWord(offsets[i]);
    unsigned char before[kBlobBytes];
    std::memcpy(before, blob_, kBlobBytes);

    tree->FixVerts(verts_);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(triangles[i].v0.Get(), reinterpret_cast<float*>(reinterpret_cast<unsigned char*>(verts_) + offsets[i]));
    EXPECT_EQ(triangles[0].v1flags.Get(), static_cast<int32_t>(0xA5A5A5A5u)); // only v0 words change
    // The same base must be passed as for fixing, since it is what gets taken off again. The
    // snapshot dates from after FixHeader, so the list words are expected to stay addresses.
    tree->UnfixVerts(verts_);
    EXPECT_EQ(std::memcmp(before, blob_, kBlobBytes), 0);
}

TEST_F(CollKDTreeTest, NoTrianglesTouchNothing) {
    // Tree() is bypassed because it would zero the list word that has to stay garbage here.
    auto* tree = reinterpret_cast<CollKDTree*>(blob_);
    tree->triangleCount = 0; // list word left as garbage: it is not followed
    unsigned char before[kBlobBytes];
    std::memcpy(before, blob_, kBlobBytes);
    tree->FixVerts(verts_);
    tree->UnfixVerts(verts_);
    EXPECT_EQ(std::memcmp(before, blob_, kBlobBytes), 0);
}

} // namespace
