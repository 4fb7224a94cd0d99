/*
 * Tests of the in-place quicksorts and of the sort by relations. The quicksorts take raw memory,
 * an element count and an element size, and compare keys at a byte offset. RelativeSort takes a
 * list of followers for each item, which Relations builds, and either writes an order or reports a
 * cycle. Its scratch memory comes from the thread's stack allocator, so the tests compare the mark
 * before and after.
 */
#include "Source/Engine/Util/RelativeSort.h"
#include "Source/Engine/Util/Sort.h"
#include "TestSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

struct Item {
    int32_t key;
    int32_t id;
};

std::vector<int> Keys(const std::vector<Item>& items) {
    std::vector<int> keys;
    for (const Item& i : items) keys.push_back(i.key);
    return keys;
}

TEST(SortTest, IntegerSortOrdersByWrappedDifference) {
    std::vector<Item> items = {{7, 0}, {-5, 1}};
    Util::QuickSortInt(items.data(), 2, sizeof(Item), offsetof(Item, key));
    EXPECT_EQ(Keys(items), (std::vector<int>{-5, 7}));
    items = {{-2, 0}, {0x7FFFFFFF, 1}};
    Util::QuickSortInt(items.data(), 2, sizeof(Item), offsetof(Item, key));
    // Keys are compared by the sign of a 32-bit difference: 0x7FFFFFFF - (-2) wraps to a negative
    // number, so the larger key sorts first. Ordinary order holds only while keys are less than
    // 2^31 apart.
    EXPECT_EQ(Keys(items), (std::vector<int>{0x7FFFFFFF, -2})); // more than 2^31 apart
    std::vector<Item> one = {{3, 0}};
    Util::QuickSortInt(one.data(), 1, sizeof(Item), 0);
    // No elements and a null pointer are accepted, and a single element is left as it is.
    Util::QuickSortInt(nullptr, 0, sizeof(Item), 0);
    EXPECT_EQ(one[0].key, 3);
}

TEST(SortTest, SortsEverySizeAroundTheInsertionLimit) {
    uint32_t seed = 12345;
    // The sizes lie on both sides of the point where small ranges are handled by insertion, plus
    // two that need real partitioning.
    for (int count : {2, 7, 8, 9, 50, 1000}) {
        std::vector<Item> items(count);
        for (int i = 0; i < count; ++i) {
            seed = seed * 1664525u + 1013904223u;
            // The top 12 bits give keys from -2048 to 2047, too close together to wrap, so
            // std::sort must agree. The fixed seed makes a failure repeatable.
            items[i] = {static_cast<int32_t>(seed >> 20) - 2048, i};
        }
        std::vector<int> expected = Keys(items);
        std::sort(expected.begin(), expected.end());
        Util::QuickSortInt(items.data(), count, sizeof(Item), offsetof(Item, key));
        EXPECT_EQ(Keys(items), expected) << count;
    }
}

TEST(SortTest, UnsignedAnd64BitKeys) {
    struct Wide {
        uint32_t hi, lo;
    };
    // The first word is the more significant one, so {0, 0xFFFFFFFF} comes before {1, 0}. The
    // comparison is unsigned, which puts 0x80000000 last.
    std::vector<Wide> wide = {{1, 0}, {0, 0xFFFFFFFF}, {0x80000000u, 0}, {0, 1}};
    Util::QuickSortUint64(wide.data(), 4, sizeof(Wide), 0);
    EXPECT_EQ(wide[0].lo, 1u);
    EXPECT_EQ(wide[1].lo, 0xFFFFFFFFu);
    EXPECT_EQ(wide[2].hi, 1u);
    EXPECT_EQ(wide[3].hi, 0x80000000u);
    std::vector<uint32_t> words = {0x80000000u, 1, 0xFFFFFFFFu};
    Util::QuickSort(words.data(), 3, 4, Util::SortUintFunctor{0});
    // A signed difference would put 0xFFFFFFFF before 1.
    EXPECT_EQ(words, (std::vector<uint32_t>{1, 0x80000000u, 0xFFFFFFFFu}));
}

// The sort is not stable in general: 7 equal items keep their order, while 10 are shuffled in a
// fixed way. The exact order is expected, so a change of pivot or partitioning shows here even
// when the keys are still sorted.
TEST(SortTest, EqualKeysKeepTheQuicksortsOwnOrder) {
    for (int count : {7, 10}) {
        std::vector<Item> items(count);
        for (int i = 0; i < count; ++i) items[i] = {0, i};
        Util::QuickSortInt(items.data(), count, sizeof(Item), offsetof(Item, key));
        std::vector<int> ids;
        for (const Item& i : items) ids.push_back(i.id);
        if (count == 7) EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
        else EXPECT_EQ(ids, (std::vector<int>{6, 1, 8, 7, 5, 0, 4, 3, 2, 9}));
    }
}

// Builds the -1 terminated follower lists of a relation table.
struct Relations {
    explicit Relations(std::vector<std::vector<int>> lists) : lists_(std::move(lists)) {
        for (auto& l : lists_) l.push_back(-1);
        // Pointers are taken after the terminator is added, since adding may move a list's buffer.
        // A list holding only the -1 becomes null. A copy of this struct would still point into
        // the original's lists.
        for (auto& l : lists_) pointers_.push_back(l.size() == 1 ? nullptr : l.data());
    }
    const int* const* after() const { return pointers_.data(); }
    std::vector<std::vector<int>> lists_;
    std::vector<const int*> pointers_;
};

TEST_F(EngineTest, RelativeSortPlacesItemsByLevel) {
    const unsigned char* mark = Memory::GetThreadStackAllocator()->Mark();
    int out[4] = {-9, -9, -9, -9};
    // With no items the tables may be null, and the output is not written.
    EXPECT_TRUE(Util::RelativeSort(out, 0, nullptr, nullptr));
    EXPECT_EQ(out[0], -9);

    // A list names the items that must come after its owner, so here 1 comes before 0.
    Relations oneAfterZero({{}, {0}});
    ASSERT_TRUE(Util::RelativeSort(out, 2, oneAfterZero.after(), nullptr));
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 0);

    // A diamond: 0 before 1 and 2, both before 3.
    Relations diamond({{1, 2}, {3}, {3}, {}});
    ASSERT_TRUE(Util::RelativeSort(out, 4, diamond.after(), nullptr));
    // Only the ends are checked, because 1 and 2 have no order between them.
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[3], 3);
    EXPECT_EQ(Memory::GetThreadStackAllocator()->Mark(), mark); // scratch given back
}

TEST_F(EngineTest, RelativeSortReportsCycles) {
    const unsigned char* mark = Memory::GetThreadStackAllocator()->Mark();
    int out[3] = {7, 7, 7};
    // The cycle's items are written with a -1 behind them, so a ring of all 3 items needs 4
    // places.
    int error[4] = {};
    Relations self(std::vector<std::vector<int>>{{0}});
    EXPECT_FALSE(Util::RelativeSort(out, 1, self.after(), error));
    EXPECT_EQ(error[0], 0);
    EXPECT_EQ(error[1], -1);

    Relations ring({{1}, {2}, {0}});
    EXPECT_FALSE(Util::RelativeSort(out, 3, ring.after(), error));
    EXPECT_EQ(std::vector<int>(error, error + 4), (std::vector<int>{0, 1, 2, -1}));
    EXPECT_EQ(out[0], 7); // untouched
    // The error array is optional; a cycle is still reported through the return value.
    EXPECT_FALSE(Util::RelativeSort(out, 3, ring.after(), nullptr));
    EXPECT_EQ(Memory::GetThreadStackAllocator()->Mark(), mark);
}

} // namespace
