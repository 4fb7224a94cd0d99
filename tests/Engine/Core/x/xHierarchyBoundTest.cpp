// Hierarchy bounds sized and initialised from their tables.
#include "Engine/Core/x/xHierarchyBound.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(xHierarchyBound, ATableThatEndsAtOnceLeavesOnlyTheMaster) {
    // A bone of -2 ends the table, so it has no entries and the two nodes come from the count of 2
    // passed to Setup.
    const xHierarchyBoundInitData table[] = {{-2, {}, 0.0f, 0, {}}};
    xHierarchyNode storage[2];
    // The 0xAB fill tells memory left alone by Setup from memory zeroed by Init.
    std::memset(storage, 0xAB, sizeof storage);
    xHierarchyBound b{};
    EXPECT_EQ(xHierarchyBoundSetup(&b, table, 2, storage), 40); // 20 bytes a node
    EXPECT_EQ(b.nodes, storage);
    EXPECT_EQ(b.maxCount, 2);
    EXPECT_EQ(storage[1].bone, static_cast<int8_t>(0xAB)); // supplied memory is used as it is
    xHierarchyBoundInit(&b, table, 1.5f, 3, 2.0f);
    EXPECT_EQ(b.count, 0);
    // The master radius is scaled like the entries: 1.5 * 2.0 = 3.0.
    EXPECT_FLOAT_EQ(b.master.r, 3.0f);
    EXPECT_EQ(b.masterBone, 3);
    EXPECT_EQ(storage[1].bone, 0); // zeroed by Init
    EXPECT_FLOAT_EQ(storage[1].sphere.r, 0.0f);
}

TEST(xHierarchyBound, EntriesTakeTheirBoneScaledRadiusAndUserValue) {
    // The last row shows that -3 ends a table just as -2 does.
    const xHierarchyBoundInitData table[] = {{-1, {}, 0.5f, 7, {}}, {4, {}, 2.0f, 9, {}}, {-3, {}, 0.0f, 0, {}}};
    xHierarchyNode storage[3];
    xHierarchyBound b{};
    // The count is added to the table's own entries: 2 entries + 1 spare = 3 nodes of 20 bytes.
    EXPECT_EQ(xHierarchyBoundSetup(&b, table, 1, storage), 60);
    xHierarchyBoundInit(&b, table, 1.0f, 0, 3.0f);
    ASSERT_EQ(b.count, 2);
    EXPECT_EQ(b.nodes[0].bone, -1); // -1 is an entry, not the end
    EXPECT_FLOAT_EQ(b.nodes[0].sphere.r, 1.5f);
    EXPECT_EQ(b.nodes[1].userData, 9);
    EXPECT_FLOAT_EQ(b.nodes[1].sphere.center.x, 0.0f);
    EXPECT_EQ(b.nodes[2].bone, 0);
}

TEST(xHierarchyBound, ATableLongerThanItsStorageFillsWhatThereIs) {
    const xHierarchyBoundInitData table[] = {{1, {}, 1.0f, 1, {}}, {2, {}, 1.0f, 2, {}}, {-2, {}, 0.0f, 0, {}}};
    xHierarchyNode storage[1];
    xHierarchyBound b{};
    // This overload gets no table, so the node count is exactly the 1 passed and Init has to stop
    // there.
    xHierarchyBoundSetup(&b, 1, storage);
    xHierarchyBoundInit(&b, table, 1.0f, 0, 1.0f);
    EXPECT_EQ(b.count, 1);
    EXPECT_EQ(b.nodes[0].bone, 1);
}

} // namespace
