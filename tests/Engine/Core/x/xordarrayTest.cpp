/*
 * Checks an ordered array of pointers: its set-up, sorted insertion, plain append, sorting and
 * binary search. The array stores only pointers and leaves all ordering to the callbacks it is
 * given, so the items live in the tests and must outlast it. Each array is opened by XOrdInit and
 * closed by XOrdDone with the same last argument.
 */
#include "Engine/Core/x/xordarray.h"

#include "Engine/Core/x/xMemMgr.h"
#include "TestSupport.h"

#include <algorithm>
#include <vector>

namespace {

// Elements are pointers to these records: a key to order by and a tag that tells equal keys apart.
struct Item {
    int key;
    int tag;
};

int CompareKeys(void* a, void* b) { return static_cast<Item*>(a)->key - static_cast<Item*>(b)->key; }
// Takes the key first and the element second, and is positive when the key lies after the element,
// so its sign tells the search which half to keep.
int TestKey(const void* key, void* element) { return *static_cast<const int*>(key) - static_cast<Item*>(element)->key; }

int sTestCalls = 0;
int CountingTest(const void* key, void* element) {
    ++sTestCalls;
    return TestKey(key, element);
}

class xordarrayTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Arrays made with a last argument of 0 are entered in the allocation list, so the list
        // has to be ready before a test creates one.
        xMemInitAllocList();
    }

    static std::vector<int> Keys(const st_XORDEREDARRAY& a) {
        std::vector<int> keys;
        for (int i = 0; i < a.cnt; ++i) keys.push_back(static_cast<Item*>(a.list[i])->key);
        return keys;
    }
    static std::vector<int> Tags(const st_XORDEREDARRAY& a) {
        std::vector<int> tags;
        for (int i = 0; i < a.cnt; ++i) tags.push_back(static_cast<Item*>(a.list[i])->tag);
        return tags;
    }
};

TEST_F(xordarrayTest, InitSetsCapacityAndWarningLevel) {
    struct Case {
        int capacity;
        int max;
        int warnlvl;
    };
    // A capacity below 1 is raised to 1. The warning level is 95 % of the capacity cut to a whole
    // number: 10 gives 9, 128 gives 121 from 121.6, and 1 gives 0.
    const Case cases[] = {{0, 1, 0}, {-5, 1, 0}, {1, 1, 0}, {10, 10, 9}, {20, 20, 19}, {128, 128, 121}, {1000, 1000, 950}};
    for (const Case& c : cases) {
        st_XORDEREDARRAY a;
        XOrdInit(&a, c.capacity, eMemMgrTag_OrdArrayMgr, 1);
        ASSERT_NE(a.list, nullptr);
        EXPECT_EQ(a.cnt, 0);
        EXPECT_EQ(a.max, c.max) << "capacity " << c.capacity;
        EXPECT_EQ(a.warnlvl, c.warnlvl) << "capacity " << c.capacity;
        for (int i = 0; i < a.max; ++i) EXPECT_EQ(a.list[i], nullptr);
        XOrdDone(&a, 1);
        EXPECT_EQ(a.list, nullptr);
        EXPECT_EQ(a.max, 0);
    }
}

TEST_F(xordarrayTest, RecordedStorageBelongsToTheMemoryLevel) {
    const int level = xMemPushBase();
    const int entries = memWatermark.allocList.size;
    st_XORDEREDARRAY a;
    XOrdInit(&a, 4, eMemMgrTag_OrdArrayMgr, 0);
    EXPECT_EQ(memWatermark.allocList.size, entries + 1);
    XOrdDone(&a, 0);
    EXPECT_EQ(a.list, nullptr);
    // Popping the level brings the list back to the count taken just after the push.
    xMemPopBase(level);
    EXPECT_EQ(memWatermark.allocList.size, entries);

    st_XORDEREDARRAY temp;
    XOrdInit(&temp, 4, eMemMgrTag_OrdArrayMgr, 1);
    EXPECT_EQ(memWatermark.allocList.size, entries) << "temporary storage is not recorded";
    XOrdDone(&temp, 1);
}

TEST_F(xordarrayTest, InsertKeepsOrderAndEqualKeysInInsertionOrder) {
    // Each tag is the item's place in the insertion order, so the tags expose ties: the key 1
    // items arrive as tags 1 and 4 and must stay in that order.
    Item items[] = {{3, 0}, {1, 1}, {2, 2}, {2, 3}, {1, 4}, {3, 5}};
    st_XORDEREDARRAY a;
    XOrdInit(&a, 8, eMemMgrTag_OrdArrayMgr, 1);
    for (Item& item : items) XOrdInsert(&a, &item, CompareKeys);
    EXPECT_EQ(Keys(a), (std::vector<int>{1, 1, 2, 2, 3, 3}));
    EXPECT_EQ(Tags(a), (std::vector<int>{1, 4, 2, 3, 0, 5}));
    XOrdDone(&a, 1);
}

TEST_F(xordarrayTest, FullArrayIgnoresAppendAndInsert) {
    Item items[] = {{5, 0}, {7, 1}, {1, 2}};
    st_XORDEREDARRAY a;
    XOrdInit(&a, 2, eMemMgrTag_OrdArrayMgr, 1);
    XOrdAppend(&a, &items[0]);
    XOrdAppend(&a, &items[1]);
    // Key 1 would belong at the front, yet a full array drops it and does not push out a larger
    // key.
    XOrdInsert(&a, &items[2], CompareKeys);
    XOrdAppend(&a, &items[2]);
    EXPECT_EQ(a.cnt, 2);
    EXPECT_EQ(Tags(a), (std::vector<int>{0, 1}));
    XOrdDone(&a, 1);
}

TEST_F(xordarrayTest, SortOrdersAnyCount) {
    const std::vector<std::vector<int>> inputs = {
        {}, {4}, {2, 1}, {5, 3, 9, 1, 1, 7, 0, 8, 2, 6, 4, 3, 9, 11, 10, 15, -2, 13, 12, 14},
    };
    for (const auto& keys : inputs) {
        // The vector is filled completely before any address is taken, because growing it would
        // move the items and leave the array with stale pointers.
        std::vector<Item> items;
        for (int k : keys) items.push_back({k, 0});
        st_XORDEREDARRAY a;
        XOrdInit(&a, static_cast<int>(keys.size()), eMemMgrTag_OrdArrayMgr, 1);
        for (Item& item : items) XOrdAppend(&a, &item);
        XOrdSort(&a, CompareKeys);
        std::vector<int> expected = keys;
        std::sort(expected.begin(), expected.end());
        // Only keys are compared, so the order of equal keys after XOrdSort is left open.
        EXPECT_EQ(Keys(a), expected);
        XOrdDone(&a, 1);
    }
}

TEST_F(xordarrayTest, LookupFindsByBinarySearch) {
    Item items[] = {{10, 0}, {20, 1}, {30, 2}, {40, 3}, {50, 4}};
    st_XORDEREDARRAY a;
    XOrdInit(&a, 8, eMemMgrTag_OrdArrayMgr, 1);
    sTestCalls = 0;
    const int missing = 10;
    EXPECT_EQ(XOrdLookup(&a, &missing, CountingTest), -1);
    EXPECT_EQ(sTestCalls, 0) << "an empty array calls no test";
    // Append does not sort, so the items are added in rising key order, which the binary search
    // depends on.
    for (Item& item : items) XOrdAppend(&a, &item);
    struct Case {
        int key;
        int index;
    };
    // The misses cover a key below the first element, one between two elements and one above the
    // last.
    const Case cases[] = {{10, 0}, {30, 2}, {50, 4}, {5, -1}, {35, -1}, {55, -1}};
    for (const Case& c : cases) EXPECT_EQ(XOrdLookup(&a, &c.key, TestKey), c.index) << "key " << c.key;
    XOrdDone(&a, 1);
}

} // namespace
