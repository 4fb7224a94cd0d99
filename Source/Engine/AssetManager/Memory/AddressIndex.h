#pragma once
// A search tree over some entries of an allocation table, ordered by block address: it tells where
// an entry belongs in its address-ordered list and, when it keeps sizes, which is the lowest block
// of at least a given size, in logarithmic time. The tree is a treap whose priorities are a fixed
// scramble of the entry indices, so its shape is random-like yet the same on every run. The nodes
// (one per table entry, shared by every index of the table) are handed in; nothing is allocated.

#include <cstdint>

namespace Domains {

struct AllocEntry;

class AddressIndex {
public:
    static constexpr uint16_t kNone = 0xFFFF;
    /// The most entries a table with an index may have.
    static constexpr int kMaxEntries = kNone;

    struct Node {
        uint16_t left;
        uint16_t right;
        int32_t largest; ///< the largest block size in the subtree, when sizes are kept
    };

    /// An empty index over `table`; `keepSizes` enables the size search.
    void Init(const AllocEntry* table, Node* nodes, bool keepSizes);
    bool Empty() const { return root == kNone; }

    /// Adds entry i (whose address no listed entry shares); returns the entry listed just below
    /// it, or kNone.
    uint16_t Insert(uint16_t i);
    /// Drops entry i (it must be listed).
    void Remove(uint16_t i);
    /// Notes that entry i, listed beside the index, is not in it yet.
    void MarkUnheld(uint16_t i) { nodes_[i].largest = kUnheld; }
    /// Whether entry i is in the index, for an entry that is either in it or marked unheld.
    bool Holds(uint16_t i) const { return nodes_[i].largest != kUnheld; }
    /// Entry i's size, or its address without passing another entry's, changed.
    void Resized(uint16_t i);
    /// The lowest entry of at least `size` bytes whose address is above `floor` (0: any), or kNone.
    uint16_t LowestOfAtLeast(int64_t size, uint32_t floor) const;
    /// Makes the index again from entries already in ascending address order, in linear time;
    /// `next` gives each entry's successor (kNone ends).
    template <typename Next>
    void Rebuild(uint16_t first, Next next);

private:
    /// No subtree has a negative largest size.
    static constexpr int32_t kUnheld = -1;

    uint32_t Key(uint16_t i) const;
    int32_t Size(uint16_t i) const;
    static uint32_t Priority(uint16_t i);
    int32_t Largest(uint16_t i) const { return i == kNone ? 0 : nodes_[i].largest; }
    void Pull(uint16_t t);
    void Split(uint16_t t, uint32_t key, uint16_t& left, uint16_t& right, uint16_t& below);
    uint16_t RemoveAt(uint16_t t, uint32_t key);
    uint16_t Join(uint16_t a, uint16_t b);
    void ResizedAt(uint16_t t, uint32_t key);
    uint16_t LowestAt(uint16_t t, int64_t size, uint32_t floor) const;
    void PullAll(uint16_t t);

    const AllocEntry* table_ = nullptr;
    Node* nodes_ = nullptr;
    bool keepSizes_ = false;
    uint16_t root = kNone;
};

template <typename Next>
void AddressIndex::Rebuild(uint16_t first, Next next) {
    // The right spine of the tree built so far is a stack, chained upward through `largest`; each
    // new entry (the highest address yet) pops the spine entries of lower priority as its left subtree.
    root = kNone;
    uint16_t spine = kNone;
    for (uint16_t i = first; i != kNone; i = next(i)) {
        uint16_t below = kNone;
        while (spine != kNone && Priority(spine) < Priority(i)) {
            below = spine;
            spine = static_cast<uint16_t>(nodes_[spine].largest);
        }
        nodes_[i] = {below, kNone, spine};
        if (spine != kNone) nodes_[spine].right = i;
        else root = i;
        spine = i;
    }
    PullAll(root);
}

} // namespace Domains
