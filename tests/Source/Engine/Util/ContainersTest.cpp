/*
 * Tests of the linked lists and pools, which check node order, free lists and arena marks
 * directly. PoolList takes its nodes from a fixed pool and returns them to a free list, while
 * NodeList links nodes that live inside the caller's own items. The stack pools take their memory
 * from the thread's stack allocator and give it back when their scope ends.
 */
#include "Source/Engine/Util/NodeList.h"
#include "Source/Engine/Util/PoolAllocator.h"
#include "Source/Engine/Util/PoolArray.h"
#include "Source/Engine/Util/PoolList.h"
#include "TestSupport.h"

#include <vector>

namespace {

// The list is circular around a sentinel, so the walk ends at End() and not at null.
std::vector<int> Values(Util::PoolList<int>& list) {
    std::vector<int> v;
    for (Util::NodeHeader* n = list.First(); n != list.End(); n = n->next) v.push_back(Util::PoolList<int>::Value(n));
    return v;
}

TEST_F(EngineTest, PoolListPushPopEraseAndPeak) {
    Util::PoolList<int> list(5);
    EXPECT_TRUE(list.Empty());
    for (int i = 1; i <= 4; ++i) list.PushBack(i);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3, 4}));
    list.PopFront();
    // After the pop the list is 2, 3, 4, so this is the node holding 3, and erasing it returns the
    // node of 4.
    Util::NodeHeader* third = list.First()->next;
    EXPECT_EQ(Util::PoolList<int>::Value(list.Erase(third)), 4); // erase returns the follower
    EXPECT_EQ(Values(list), (std::vector<int>{2, 4}));
    // The peak stays at the largest size reached, though only two values are left.
    EXPECT_EQ(list.peakSize, 4);
    Util::NodeHeader* last = list.First()->next;
    list.Erase(list.First());
    EXPECT_EQ(list.Erase(last), list.End()); // erasing the only node leaves the sentinel alone
    EXPECT_EQ(list.End()->next, list.End());
    EXPECT_EQ(list.End()->prev, list.End());
    EXPECT_EQ(list.size, 0);
}

// The value's alignment can change its distance from the node header, so NodeOf must undo the same
// padding that Value applies. A 16-byte aligned type and a char cover both ends.
TEST_F(EngineTest, PoolListFindsTheNodeOfAValue) {
    struct alignas(16) Wide {
        double a, b;
    };
    Util::PoolList<Wide> wide(2);
    wide.PushBack({1, 2});
    Util::NodeHeader* node = wide.First();
    EXPECT_EQ(Util::PoolList<Wide>::NodeOf(&Util::PoolList<Wide>::Value(node)), node);
    Util::PoolList<char> narrow(2);
    narrow.PushBack('x');
    EXPECT_EQ(Util::PoolList<char>::NodeOf(&Util::PoolList<char>::Value(narrow.First())), narrow.First());
}

TEST_F(EngineTest, PoolListClearPutsListNodesAheadOfFreeOnes) {
    Util::PoolList<int> list(5);
    for (int i = 0; i < 3; ++i) list.PushBack(i);
    std::vector<Util::NodeHeader*> inList;
    for (Util::NodeHeader* n = list.First(); n != list.End(); n = n->next) inList.push_back(n);
    list.Clear();
    std::vector<Util::NodeHeader*> free;
    // The free list, unlike the list itself, ends in null. It must hold all five nodes, the three
    // cleared ones first and in their old order.
    for (Util::NodeHeader* n = list.freeList; n; n = n->next) free.push_back(n);
    ASSERT_EQ(free.size(), 5u);
    EXPECT_EQ(std::vector<Util::NodeHeader*>(free.begin(), free.begin() + 3), inList);
    EXPECT_TRUE(list.Empty());
}

TEST(ContainersTest, IntrusiveListUnlinksWithoutTouchingTheNode) {
    struct Item {
        Util::NodeHeader node;
        int value;
    } a{{}, 1}, b{{}, 2}, c{{}, 3};
    Util::NodeList<Item> list;
    list.PushBack(&a);
    list.PushBack(&b);
    list.PushBack(&c);
    // The neighbours are joined, but b keeps its old links, so they say nothing about whether it
    // is still in a list.
    Util::NodeListBase::Unlink(&b.node);
    EXPECT_EQ(Util::NodeList<Item>::Of(list.First())->value, 1);
    EXPECT_EQ(Util::NodeList<Item>::Of(list.First()->next)->value, 3);
    EXPECT_EQ(b.node.next, &c.node); // its own links stay
    list.Clear();
    EXPECT_TRUE(list.Empty());
}

TEST_F(EngineTest, PoolAllocatorAndStackPoolsUseTheThreadArena) {
    unsigned char* start = Memory::GetThreadStackAllocator()->Mark();
    {
        Util::StackPoolArray<int> three(3);
        Util::StackPoolArray<int> five(5);
        // Each pool is rounded up to 16 bytes: 3 ints take 12, so 16, and 5 take 20, so 32,
        // together 48. Three doubles take 24, so 32 more, which makes 80.
        EXPECT_EQ(Memory::GetThreadStackAllocator()->Mark(), start + 48);
        Util::StackPoolAllocator<double> blocks(3);
        EXPECT_EQ(Memory::GetThreadStackAllocator()->Mark(), start + 80);
        double* x = blocks.Alloc();
        double* y = blocks.Alloc();
        EXPECT_EQ(y, x + 1);
        EXPECT_EQ(blocks.size, 2);
        blocks.Reset();
        // Reset makes the whole pool free again, so the first block is handed out once more and
        // earlier pointers must no longer be used.
        EXPECT_EQ(blocks.Alloc(), x);
    }
    EXPECT_EQ(Memory::GetThreadStackAllocator()->Mark(), start);

    Util::PoolAllocator<int> none;
    Util::StackPoolArray<int> sentinel(1);
    // The top is set to a known non-null address first, so that a write by SetPool would show.
    none.top.Set(reinterpret_cast<unsigned char*>(sentinel.pool));
    none.SetPool(nullptr, 4, 0);
    EXPECT_EQ(none.Top(), reinterpret_cast<unsigned char*>(sentinel.pool)); // a count of 0 chains nothing
}

} // namespace
