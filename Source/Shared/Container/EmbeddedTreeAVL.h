#pragma once
// An intrusive AVL tree: every element carries its own links in an EmbeddedTreeNode at a fixed place,
// so filing an element never allocates and one element can sit in several trees at once. Keys come
// from the comparator; an element whose key is already filed takes the place of the element filed
// under it. Walks use an explicit stack: an AVL tree of 2^32 elements is less than 47 levels deep.

#include <cstddef>
#include <cstdint>

namespace Shared {

/// The links of one element in one tree: the left link, and the right link whose two low bits hold
/// the node's balance (the right subtree's height less the left one's, plus 1).
struct EmbeddedTreeNode {
    EmbeddedTreeNode* left;
    uintptr_t rightAndBalance;

    EmbeddedTreeNode* Right() const { return reinterpret_cast<EmbeddedTreeNode*>(rightAndBalance & ~uintptr_t(3)); }
    void SetRight(EmbeddedTreeNode* n) { rightAndBalance = reinterpret_cast<uintptr_t>(n) | (rightAndBalance & 3); }
    int Balance() const { return static_cast<int>(rightAndBalance & 3) - 1; }
    void SetBalance(int b) { rightAndBalance = (rightAndBalance & ~uintptr_t(3)) | static_cast<uintptr_t>(b + 1); }
};
static_assert(alignof(EmbeddedTreeNode) >= 4, "the balance lives in the right link's low bits");

/// A tree of T filed through the member `Node`, ordered by Cmp: `Cmp::Key`, `Cmp::KeyOf(const T&)`
/// and `Cmp::Compare(const Key&, const Key&)` (negative, 0 or positive).
template <typename T, typename Cmp, EmbeddedTreeNode T::*Node>
class EmbeddedTreeAVL {
public:
    using Key = typename Cmp::Key;
    /// Deepest path a walk keeps.
    static constexpr int kMaxDepth = 56;

    /// In-order walk (ascending keys) over a tree that does not change meanwhile.
    class Iterator {
    public:
        Iterator() = default;
        explicit Iterator(const EmbeddedTreeAVL& tree) { PushLeftPath(tree.root); }
        /// The current element, or null once the walk is over.
        T* Current() const { return depth_ ? ElementOf(stack_[depth_ - 1]) : nullptr; }
        void Next() {
            if (depth_ == 0) return;
            EmbeddedTreeNode* n = stack_[--depth_];
            PushLeftPath(n->Right());
        }

    private:
        void PushLeftPath(EmbeddedTreeNode* n) {
            for (; n && depth_ < kMaxDepth; n = n->left) stack_[depth_++] = n;
        }
        EmbeddedTreeNode* stack_[kMaxDepth];
        int depth_ = 0;
    };

    /// Forgets every element (their links are left as they were).
    void Clear() {
        count = 0;
        root = nullptr;
    }

    /// Files the element. Returns the element it replaced (same key), or null (also when the element
    /// is already filed).
    T* Insert(T* element) {
        EmbeddedTreeNode* n = &(element->*Node);
        const Key key = Cmp::KeyOf(*element);
        EmbeddedTreeNode* path[kMaxDepth];
        bool right[kMaxDepth];
        int depth = 0;
        for (EmbeddedTreeNode* p = root; p;) {
            const int c = Cmp::Compare(key, Cmp::KeyOf(*ElementOf(p)));
            if (c == 0) {
                if (p == n) return nullptr; // already filed
                n->left = p->left;
                n->rightAndBalance = p->rightAndBalance;
                SetChild(path, right, depth, n);
                return ElementOf(p);
            }
            path[depth] = p;
            right[depth] = c > 0;
            ++depth;
            p = c > 0 ? p->Right() : p->left;
        }
        n->left = nullptr;
        n->rightAndBalance = 0;
        n->SetBalance(0);
        SetChild(path, right, depth, n);
        ++count;
        for (int i = depth - 1; i >= 0; --i) {
            EmbeddedTreeNode* p = path[i];
            const int b = p->Balance() + (right[i] ? 1 : -1);
            if (b == 0) {
                p->SetBalance(0);
                break;
            }
            if (b == 1 || b == -1) {
                p->SetBalance(b);
                continue;
            }
            bool shorter = false;
            Relink(path, right, i, Rotate(p, b, shorter));
            break;
        }
        return nullptr;
    }

    /// Unfiles the element of the key; returns it, or null when none has the key.
    T* Remove(const Key& key) { return RemoveFiled(key, nullptr); }

    /// Unfiles the element when it is the one filed under its key (one descent); false, with no
    /// change, when another element or none is filed there.
    bool RemoveElement(T* element) { return RemoveFiled(Cmp::KeyOf(*element), &(element->*Node)) != nullptr; }

    /// The element filed under the key, or null.
    T* Find(const Key& key) const {
        for (EmbeddedTreeNode* n = root; n;) {
            const int c = Cmp::Compare(key, Cmp::KeyOf(*ElementOf(n)));
            if (c == 0) return ElementOf(n);
            n = c > 0 ? n->Right() : n->left;
        }
        return nullptr;
    }

    /// The element of the least key not below the key, or null.
    T* LowerBound(const Key& key) const {
        EmbeddedTreeNode* above = nullptr;
        for (EmbeddedTreeNode* n = root; n;) {
            const int c = Cmp::Compare(key, Cmp::KeyOf(*ElementOf(n)));
            if (c == 0) return ElementOf(n);
            if (c < 0) above = n;
            n = c > 0 ? n->Right() : n->left;
        }
        return above ? ElementOf(above) : nullptr;
    }

    /// The element of a node of this tree.
    static T* ElementOf(EmbeddedTreeNode* n) {
        return reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(n) - NodeOffset());
    }

    uint32_t count = 0;
    EmbeddedTreeNode* root = nullptr;

private:
    // Unfiles the node of the key, only when it is `only` unless that is null; returns its element.
    T* RemoveFiled(const Key& key, const EmbeddedTreeNode* only) {
        EmbeddedTreeNode* path[kMaxDepth];
        bool right[kMaxDepth];
        int depth = 0;
        EmbeddedTreeNode* t = root;
        while (t) {
            const int c = Cmp::Compare(key, Cmp::KeyOf(*ElementOf(t)));
            if (c == 0) break;
            path[depth] = t;
            right[depth] = c > 0;
            ++depth;
            t = c > 0 ? t->Right() : t->left;
        }
        if (!t || (only && t != only)) return nullptr;
        if (t->left && t->Right()) {
            // The in-order successor s takes t's place; the removal happens where s was.
            const int at = depth;
            path[depth] = t;
            right[depth] = true;
            ++depth;
            EmbeddedTreeNode* s = t->Right();
            while (s->left) {
                path[depth] = s;
                right[depth] = false;
                ++depth;
                s = s->left;
            }
            EmbeddedTreeNode* sRight = s->Right();
            if (path[depth - 1] == t) {
                s->left = t->left;
                s->rightAndBalance = t->rightAndBalance;
                s->SetRight(sRight);
            } else {
                path[depth - 1]->left = sRight;
                s->left = t->left;
                s->rightAndBalance = t->rightAndBalance;
            }
            SetChild(path, right, at, s);
            path[at] = s;
        } else {
            SetChild(path, right, depth, t->left ? t->left : t->Right());
        }
        --count;
        for (int i = depth - 1; i >= 0; --i) {
            EmbeddedTreeNode* p = path[i];
            const int b = p->Balance() + (right[i] ? -1 : 1);
            if (b == 1 || b == -1) {
                p->SetBalance(b);
                break;
            }
            if (b == 0) {
                p->SetBalance(0);
                continue;
            }
            bool shorter = false;
            Relink(path, right, i, Rotate(p, b, shorter));
            if (!shorter) break;
        }
        return ElementOf(t);
    }

    static size_t NodeOffset() {
        alignas(T) static unsigned char probe[sizeof(T)];
        T* t = reinterpret_cast<T*>(probe);
        return static_cast<size_t>(reinterpret_cast<unsigned char*>(&(t->*Node)) - probe);
    }

    // Points the link that leads to path position `at` (the root when at is 0) at n.
    void SetChild(EmbeddedTreeNode** path, const bool* right, int at, EmbeddedTreeNode* n) {
        if (at == 0) root = n;
        else if (right[at - 1]) path[at - 1]->SetRight(n);
        else path[at - 1]->left = n;
    }
    void Relink(EmbeddedTreeNode** path, const bool* right, int at, EmbeddedTreeNode* n) {
        SetChild(path, right, at, n);
        path[at] = n;
    }

    // Restores the balance of x (at +2 or -2); returns the subtree's new top and tells whether the
    // subtree became one level lower.
    static EmbeddedTreeNode* Rotate(EmbeddedTreeNode* x, int b, bool& shorter) {
        if (b > 0) {
            EmbeddedTreeNode* y = x->Right();
            if (y->Balance() >= 0) {
                x->SetRight(y->left);
                y->left = x;
                shorter = y->Balance() != 0;
                if (y->Balance() == 0) {
                    x->SetBalance(1);
                    y->SetBalance(-1);
                } else {
                    x->SetBalance(0);
                    y->SetBalance(0);
                }
                return y;
            }
            EmbeddedTreeNode* z = y->left;
            y->left = z->Right();
            z->SetRight(y);
            x->SetRight(z->left);
            z->left = x;
            x->SetBalance(z->Balance() > 0 ? -1 : 0);
            y->SetBalance(z->Balance() < 0 ? 1 : 0);
            z->SetBalance(0);
            shorter = true;
            return z;
        }
        EmbeddedTreeNode* y = x->left;
        if (y->Balance() <= 0) {
            x->left = y->Right();
            y->SetRight(x);
            shorter = y->Balance() != 0;
            if (y->Balance() == 0) {
                x->SetBalance(-1);
                y->SetBalance(1);
            } else {
                x->SetBalance(0);
                y->SetBalance(0);
            }
            return y;
        }
        EmbeddedTreeNode* z = y->Right();
        y->SetRight(z->left);
        z->left = y;
        x->left = z->Right();
        z->SetRight(x);
        x->SetBalance(z->Balance() < 0 ? 1 : 0);
        y->SetBalance(z->Balance() > 0 ? -1 : 0);
        z->SetBalance(0);
        shorter = true;
        return z;
    }
};

} // namespace Shared

using Shared::EmbeddedTreeAVL;
using Shared::EmbeddedTreeNode;
