#pragma once

namespace Util {

/// Links of a doubly linked list node; the first member of every listed object.
struct NodeHeader {
    NodeHeader* prev;
    NodeHeader* next;
};

/// An intrusive circular list: `tail` is the sentinel (its prev the last node, its next the first).
class NodeListBase {
public:
    NodeListBase() { Clear(); }
    NodeListBase(const NodeListBase&) = delete;
    NodeListBase& operator=(const NodeListBase&) = delete;

    /// Empties the list (the sentinel linked to itself); the nodes' own links are left as they were.
    void Clear() { tail.prev = tail.next = &tail; }
    bool Empty() const { return tail.next == &tail; }
    void PushBack(NodeHeader* node) {
        node->prev = tail.prev;
        node->next = &tail;
        tail.prev->next = node;
        tail.prev = node;
    }
    /// Removes the node from whatever list holds it; its own links are left as they were.
    static void Unlink(NodeHeader* node) {
        node->next->prev = node->prev;
        node->prev->next = node->next;
    }
    NodeHeader* First() { return tail.next; }
    NodeHeader* End() { return &tail; }

    NodeHeader tail;
};

/// An intrusive list of T, whose first member is a NodeHeader.
template <typename T>
class NodeList : public NodeListBase {
public:
    void PushBack(T* node) { NodeListBase::PushBack(reinterpret_cast<NodeHeader*>(node)); }
    static T* Of(NodeHeader* node) { return reinterpret_cast<T*>(node); }
};

} // namespace Util
