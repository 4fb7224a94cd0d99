/*
 * Checks that the pool list hands out nodes from a caller's array, refuses when full, reuses
 * erased nodes, and empties on a reset without a buffer.
 */
#include "Engine/Core/x/pool_list_base.h"

#include <gtest/gtest.h>

namespace {

struct Node {
    // Stays the first member, so that a node's address is also that of its links.
    node_base links;
    int value;
};

TEST(pool_list_baseTest, InsertsUntilFullAndRecyclesNodes) {
    Node nodes[3];
    pool_list_base list{};
    list._max_size = 3;
    list.buffer = reinterpret_cast<unsigned char*>(nodes);
    list.reset(sizeof(Node));
    EXPECT_EQ(list.begin(), list.end());
    node_base* a = list.push_back();
    node_base* b = list.push_back();
    node_base* c = list.push_back();
    EXPECT_EQ(list.push_back(), nullptr); // full
    EXPECT_EQ(list._size, 3);
    list.erase(b);
    EXPECT_EQ(a->next, c);
    // With three nodes in all, the erased one is the only one free.
    EXPECT_EQ(list.push_back(), b);
    EXPECT_EQ(list.head.prev, nullptr);
    EXPECT_EQ(list.tail.next, nullptr);
}

TEST(pool_list_baseTest, ResetWithoutBufferEmptiesAndKeepsTheStack) {
    pool_list_base list{};
    node_base keep{};
    list.stack = &keep;
    list._size = 4;
    list.reset(16);
    EXPECT_EQ(list._size, 0);
    EXPECT_EQ(list.stack, &keep);
    EXPECT_EQ(list.begin(), list.end());
}

} // namespace
