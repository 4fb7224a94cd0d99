#pragma once
// The game's pooled list: nodes (a node_base followed by the value, `stride` bytes apart) come from
// a buffer given once; `head` and `tail` are sentinels with the list between them. In the sanitizer
// build a free node is closed to every access, so a write into a node given back is caught.

struct node_base {
    node_base* prev;
    node_base* next;
};

class pool_list_base {
public:
    /// Empties the list and chains all _max_size nodes of buffer into the free stack (buffer may be null).
    void reset(int stride);
    /// Takes a free node and links it in front of tail; null (nothing done) when the list is full.
    node_base* push_back();
    /// Unlinks a node of the list and returns it to the free stack.
    void erase(node_base* node);

    node_base* begin() { return head.next; }
    node_base* end() { return &tail; }

    int _size;
    int _max_size;
    node_base head;
    node_base tail;
    node_base* stack;
    unsigned char* buffer;
    int _stride; ///< the bytes of one node, as the last reset with a buffer was given
};
