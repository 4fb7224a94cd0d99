#include "Source/Engine/AssetManager/Memory/AddressIndex.h"

#include "Source/Engine/AssetManager/Memory/MemAllocTable.h"

#include <algorithm>

namespace Domains {

void AddressIndex::Init(const AllocEntry* table, Node* nodes, bool keepSizes) {
    table_ = table;
    nodes_ = nodes;
    keepSizes_ = keepSizes;
    root = kNone;
}

uint32_t AddressIndex::Key(uint16_t i) const { return table_[i].baseAddr.Word(); }
int32_t AddressIndex::Size(uint16_t i) const { return table_[i].actualAmt; }

uint32_t AddressIndex::Priority(uint16_t i) {
    // A bijective scramble: distinct entries never tie.
    uint32_t h = (static_cast<uint32_t>(i) + 1u) * 0x9E3779B1u;
    h ^= h >> 15;
    h *= 0x85EBCA77u;
    h ^= h >> 13;
    return h;
}

void AddressIndex::Pull(uint16_t t) {
    Node& n = nodes_[t];
    n.largest = keepSizes_ ? std::max({Size(t), Largest(n.left), Largest(n.right)}) : 0;
}

uint16_t AddressIndex::Insert(uint16_t i) {
    const uint32_t key = Key(i);
    const uint32_t priority = Priority(i);
    const int32_t size = keepSizes_ ? Size(i) : 0;
    uint16_t below = kNone;
    // Down through the entries that outrank the new one, each of which gains its size; the rest of
    // the path is split by address under the new entry, which takes a treap's place without rotations.
    uint16_t* link = &root;
    while (*link != kNone && Priority(*link) > priority) {
        Node& n = nodes_[*link];
        if (n.largest < size) n.largest = size;
        if (Key(*link) < key) {
            below = *link;
            link = &n.right;
        } else {
            link = &n.left;
        }
    }
    uint16_t left = kNone, right = kNone;
    Split(*link, key, left, right, below);
    nodes_[i] = {left, right, 0};
    Pull(i);
    *link = i;
    return below;
}

// The subtree's entries below `key` go to `left`, the others to `right`; the path is that of a search
// for the key, so `below` ends as the highest entry under it. A treap's split path is short on average.
void AddressIndex::Split(uint16_t t, uint32_t key, uint16_t& left, uint16_t& right, uint16_t& below) {
    if (t == kNone) {
        left = right = kNone;
        return;
    }
    Node& n = nodes_[t];
    if (Key(t) < key) {
        below = t;
        Split(n.right, key, n.right, right, below);
        left = t;
    } else {
        Split(n.left, key, left, n.left, below);
        right = t;
    }
    Pull(t);
}

void AddressIndex::Remove(uint16_t i) {
    // Sizes above the entry may shrink with it: the recursive form pulls them on the way back.
    root = RemoveAt(root, Key(i));
}

uint16_t AddressIndex::RemoveAt(uint16_t t, uint32_t key) {
    if (t == kNone) return kNone; // not listed: a broken invariant the caller asserts against
    Node& n = nodes_[t];
    const uint32_t k = Key(t);
    if (key == k) return Join(n.left, n.right);
    if (key < k) n.left = RemoveAt(n.left, key);
    else n.right = RemoveAt(n.right, key);
    Pull(t);
    return t;
}

uint16_t AddressIndex::Join(uint16_t a, uint16_t b) {
    if (a == kNone) return b;
    if (b == kNone) return a;
    if (Priority(a) > Priority(b)) {
        nodes_[a].right = Join(nodes_[a].right, b);
        Pull(a);
        return a;
    }
    nodes_[b].left = Join(a, nodes_[b].left);
    Pull(b);
    return b;
}

void AddressIndex::Resized(uint16_t i) {
    if (keepSizes_) ResizedAt(root, Key(i));
}

void AddressIndex::ResizedAt(uint16_t t, uint32_t key) {
    if (t == kNone) return;
    const uint32_t k = Key(t);
    if (key < k) ResizedAt(nodes_[t].left, key);
    else if (key > k) ResizedAt(nodes_[t].right, key);
    Pull(t);
}

uint16_t AddressIndex::LowestOfAtLeast(int64_t size, uint32_t floor) const { return LowestAt(root, size, floor); }

uint16_t AddressIndex::LowestAt(uint16_t t, int64_t size, uint32_t floor) const {
    if (t == kNone || Largest(t) < size) return kNone;
    const Node& n = nodes_[t];
    if (Key(t) <= floor) return LowestAt(n.right, size, floor);
    const uint16_t left = LowestAt(n.left, size, floor);
    if (left != kNone) return left;
    if (Size(t) >= size) return t;
    return LowestAt(n.right, size, floor);
}

void AddressIndex::PullAll(uint16_t t) {
    if (t == kNone) return;
    PullAll(nodes_[t].left);
    PullAll(nodes_[t].right);
    Pull(t);
}

} // namespace Domains
