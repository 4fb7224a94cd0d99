#pragma once
// The three fixed pools that all layouts take their jots, lines and contexts from, and the cache
// eviction that frees blocks when a pool runs dry.

#include "Engine/Core/x/xFont.h"

#include <cstdint>

struct jot_block {
    xtextbox::jot jots[kJotsPerBlock];
    bool used;
};

struct jot_line_block {
    xtextbox::jot_line jot_lines[kLinesPerBlock];
    bool used;
};

struct context_buffer_block {
    alignas(8) uint8_t context_buffer[kContextBlockBytes];
    uint32_t size; ///< bytes in use
    bool used;
};

/// A free block of the pool, or null when none is free even after an eviction.
jot_block* take_jot_block();
jot_line_block* take_jot_line_block();
context_buffer_block* take_context_buffer_block();

/// Evicts cached layouts (need_blocks: only those owning blocks) and returns the emptied entry's
/// index; -1 when no entry can be evicted.
int clear_oldest_layout(bool need_blocks);

/// The layout whose calc is running, which eviction never touches; null when none is.
extern xtextbox::layout* gCurrentLayout;
