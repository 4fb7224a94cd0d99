/*
 * Tests a balanced tree whose links live inside the elements, so that filing allocates nothing and
 * the elements stay owned by the caller. Insert hands back the element it displaced, Remove the
 * one it took out, and the cases check these results together with order, count and shape.
 * CheckedHeight verifies the structure from the root down, while InOrder reads the keys through
 * the iterator.
 */
#include "Source/Shared/Container/EmbeddedTreeAVL.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

namespace {

// The node is deliberately not the first member, so getting from a node back to its item has to
// subtract a real offset.
struct TreeItem {
    int tag;
    EmbeddedTreeNode byKey;
    uint64_t key;
};

struct ItemCmp {
    using Key = uint64_t;
    static Key KeyOf(const TreeItem& i) { return i.key; }
    // Compares instead of subtracting, since the difference of two unsigned 64-bit keys would wrap
    // and lose its sign.
    static int Compare(const Key& a, const Key& b) { return a < b ? -1 : a > b ? 1 : 0; }
};

using Tree = EmbeddedTreeAVL<TreeItem, ItemCmp, &TreeItem::byKey>;

// Height of a subtree, checking order, AVL shape and stored balances on the way; -1 on a fault.
int CheckedHeight(EmbeddedTreeNode* n, const uint64_t* lo, const uint64_t* hi) {
    if (!n) return 0;
    const uint64_t k = Tree::ElementOf(n)->key;
    // The bounds are exclusive, so a duplicate key fails as well; a null bound leaves that side
    // open.
    if ((lo && k <= *lo) || (hi && k >= *hi)) return -1;
    const int l = CheckedHeight(n->left, lo, &k);
    const int r = CheckedHeight(n->Right(), &k, hi);
    // The stored balance is the right height minus the left. A fault below returns -1, which is
    // passed up unchanged to the root.
    if (l < 0 || r < 0 || r - l != n->Balance() || r - l > 1 || l - r > 1) return -1;
    return 1 + std::max(l, r);
}

std::vector<uint64_t> InOrder(const Tree& tree) {
    std::vector<uint64_t> keys;
    for (Tree::Iterator it(tree); it.Current(); it.Next()) keys.push_back(it.Current()->key);
    return keys;
}

TEST(EmbeddedTreeAVLTest, StaysBalancedAndOrderedAgainstAReferenceMap) {
    // A fixed seed repeats the same sequence in every run. With 600 items sharing 400 keys, many
    // inserts meet a key already in use and so exercise replacement.
    std::mt19937 rng(7);
    std::vector<TreeItem> items(600);
    Tree tree;
    std::map<uint64_t, TreeItem*> reference;
    for (int round = 0; round < 20000; ++round) {
        TreeItem& item = items[rng() % items.size()];
        const uint64_t key = rng() % 400;
        if (rng() % 3 != 0) {
            // An item is filed at most once; unfile it first when it is.
            if (reference.count(item.key) && reference[item.key] == &item) {
                // The key must not change while the item is filed, or the tree would be searched
                // by an order it no longer has. The test above compares the item too, as another
                // may have taken its key.
                ASSERT_EQ(tree.Remove(item.key), &item);
                reference.erase(item.key);
            }
            item.key = key;
            TreeItem* replaced = tree.Insert(&item);
            auto found = reference.find(key);
            EXPECT_EQ(replaced, found == reference.end() ? nullptr : found->second);
            reference[key] = &item;
        } else {
            auto found = reference.find(key);
            EXPECT_EQ(tree.Remove(key), found == reference.end() ? nullptr : found->second);
            if (found != reference.end()) reference.erase(found);
        }
        // The shape is checked after every step, so a failure names the round that caused it.
        ASSERT_EQ(tree.count, reference.size());
        {
            ASSERT_GE(CheckedHeight(tree.root, nullptr, nullptr), 0) << "round " << round;
        }
    }
    std::vector<uint64_t> expected;
    for (const auto& [k, item] : reference) {
        expected.push_back(k);
        EXPECT_EQ(tree.Find(k), item);
    }
    EXPECT_EQ(InOrder(tree), expected);
    EXPECT_EQ(tree.Find(1000), nullptr);
}

TEST(EmbeddedTreeAVLTest, EqualKeyTakesThePlaceOfTheFiledElement) {
    TreeItem a{1, {}, 5}, b{2, {}, 3}, c{3, {}, 8}, twin{4, {}, 5};
    Tree tree;
    tree.Insert(&a);
    tree.Insert(&b);
    tree.Insert(&c);
    EXPECT_EQ(tree.Insert(&b), nullptr); // filing an element again changes nothing
    EXPECT_EQ(InOrder(tree), (std::vector<uint64_t>{3, 5, 8}));
    // The tree stays the same size: twin takes over the node's position and a is handed back, no
    // longer filed.
    EXPECT_EQ(tree.Insert(&twin), &a);
    EXPECT_EQ(tree.count, 3u);
    EXPECT_EQ(tree.root, &twin.byKey); // a was the root; its links and balance moved over
    EXPECT_EQ(tree.Find(5), &twin);
    EXPECT_EQ(InOrder(tree), (std::vector<uint64_t>{3, 5, 8}));
    EXPECT_EQ(tree.Remove(5), &twin);
    EXPECT_EQ(tree.Remove(5), nullptr);
    EXPECT_EQ(tree.count, 2u);
}

TEST(EmbeddedTreeAVLTest, RemovingAnElementLeavesItsReplacementFiled) {
    TreeItem a{1, {}, 5}, b{2, {}, 3}, c{3, {}, 8}, twin{4, {}, 5}, absent{5, {}, 7};
    Tree tree;
    for (TreeItem* i : {&a, &b, &c, &twin}) tree.Insert(i);
    EXPECT_FALSE(tree.RemoveElement(&a)); // its key is filed with twin now
    // The key 7 was never filed, so here the search finds nothing, whereas for a it finds a
    // different element.
    EXPECT_FALSE(tree.RemoveElement(&absent));
    EXPECT_EQ(tree.count, 3u);
    EXPECT_EQ(tree.Find(5), &twin);
    EXPECT_TRUE(tree.RemoveElement(&twin));
    EXPECT_TRUE(tree.RemoveElement(&b));
    EXPECT_EQ(tree.count, 1u);
    EXPECT_EQ(InOrder(tree), (std::vector<uint64_t>{8}));
    EXPECT_EQ(CheckedHeight(tree.root, nullptr, nullptr), 1);
}

TEST(EmbeddedTreeAVLTest, LowerBoundFindsTheLeastKeyNotBelow) {
    std::vector<TreeItem> items;
    // All items are added before any is filed, because a growing vector moves its elements and
    // would break the links inside them.
    for (uint64_t k = 10; k <= 100; k += 10) items.push_back({0, {}, k});
    Tree tree;
    for (TreeItem& i : items) tree.Insert(&i);
    const struct {
        uint64_t key;
        uint64_t found; // 0: none
    } cases[] = {{0, 10}, {10, 10}, {11, 20}, {55, 60}, {99, 100}, {100, 100}, {101, 0}};
    // A key between two entries gives the next one up, as 11 gives 20; above 100 there is none,
    // shown as 0, which is not a key in use.
    for (const auto& c : cases) {
        const TreeItem* got = tree.LowerBound(c.key);
        EXPECT_EQ(got ? got->key : 0, c.found) << c.key;
    }
    EXPECT_EQ(Tree{}.LowerBound(1), nullptr);
}

// Ascending keys always extend the right edge, and without rotations would make a chain 12,288
// deep.
TEST(EmbeddedTreeAVLTest, AscendingInsertsStayShallowAndWalkInOrder) {
    std::vector<TreeItem> items(12288);
    Tree tree;
    for (size_t i = 0; i < items.size(); ++i) {
        items[i].key = i;
        tree.Insert(&items[i]);
    }
    EXPECT_EQ(CheckedHeight(tree.root, nullptr, nullptr), 14); // a full tree of 12,288 is 14 deep
    Tree::Iterator it(tree);
    for (uint64_t expected = 0; expected < items.size(); ++expected, it.Next()) ASSERT_EQ(it.Current()->key, expected);
    EXPECT_EQ(it.Current(), nullptr);
    Tree empty;
    EXPECT_EQ(Tree::Iterator(empty).Current(), nullptr);
    // Only the tree is emptied; the items belong to the vector.
    tree.Clear();
    EXPECT_EQ(tree.count, 0u);
    EXPECT_EQ(tree.root, nullptr);
}

} // namespace
