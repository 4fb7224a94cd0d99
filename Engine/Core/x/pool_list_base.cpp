/*
 * Keeps a doubly linked list between two sentinels, with nodes drawn from a fixed buffer through a
 * free stack that reuses each node's next field. A reset with a buffer has to come before
 * push_back and erase, which rely on its stack, sentinel links and stride.
 */
#include "Engine/Core/x/pool_list_base.h"

#include "Platform/Console/Memory/Poison.h"

#include <cstddef>

void pool_list_base::reset(int stride) {
    _size = 0;
    head.prev = nullptr;
    head.next = &tail;
    tail.prev = &head;
    tail.next = nullptr;
    if (!buffer) return;
    _stride = stride;
    const size_t bytes = _max_size > 0 ? static_cast<size_t>(_max_size) * static_cast<size_t>(stride) : 0;
    Console::UnpoisonMemory(buffer, bytes);
    stack = _max_size > 0 ? reinterpret_cast<node_base*>(buffer) : nullptr;
    for (int i = 0; i < _max_size; ++i) {
        auto* node = reinterpret_cast<node_base*>(buffer + i * stride);
        node->next = i + 1 < _max_size ? reinterpret_cast<node_base*>(buffer + (i + 1) * stride) : nullptr;
    }
    Console::PoisonMemory(buffer, bytes);
}

node_base* pool_list_base::push_back() {
    if (_size == _max_size || !stack) return nullptr;
    node_base* node = stack;
    // The free node is still poisoned, so it is opened before its next link is read.
    Console::UnpoisonMemory(node, static_cast<size_t>(_stride));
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
    // Poisoning comes last because the push onto the stack writes node->next.
    Console::PoisonMemory(node, static_cast<size_t>(_stride));
    --_size;
}
