#include "Engine/Core/x/pool_list_base.h"

void pool_list_base::reset(int stride) {
    _size = 0;
    head.prev = nullptr;
    head.next = &tail;
    tail.prev = &head;
    tail.next = nullptr;
    if (!buffer) return;
    stack = _max_size > 0 ? reinterpret_cast<node_base*>(buffer) : nullptr;
    for (int i = 0; i < _max_size; ++i) {
        auto* node = reinterpret_cast<node_base*>(buffer + i * stride);
        node->next = i + 1 < _max_size ? reinterpret_cast<node_base*>(buffer + (i + 1) * stride) : nullptr;
    }
}

node_base* pool_list_base::push_back() {
    if (_size == _max_size || !stack) return nullptr;
    node_base* node = stack;
    stack = node->next;
    node->prev = tail.prev;
    node->next = &tail;
    tail.prev->next = node;
    tail.prev = node;
    ++_size;
    return node;
}

void pool_list_base::erase(node_base* node) {
    node->prev->next = node->next;
    node->next->prev = node->prev;
    node->next = stack;
    stack = node;
    --_size;
}
