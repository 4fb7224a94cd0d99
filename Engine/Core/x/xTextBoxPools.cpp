// The block pools: 64 blocks of each kind, free when not used. A dry pool evicts cached layouts that
// own blocks and looks once more.
#include "Engine/Core/x/xTextBoxPools.h"

namespace {

jot_block jot_blocks[kTextBlockPoolSize];
jot_line_block jot_line_blocks[kTextBlockPoolSize];
context_buffer_block context_buffer_blocks[kTextBlockPoolSize];

template <class Block>
Block* ScanPool(Block (&pool)[kTextBlockPoolSize]) {
    for (Block& b : pool)
        if (!b.used) {
            b.used = true;
            return &b;
        }
    return nullptr;
}

template <class Block>
Block* TakeBlock(Block (&pool)[kTextBlockPoolSize]) {
    if (Block* b = ScanPool(pool)) return b;
    if (clear_oldest_layout(true) < 0) return nullptr;
    return ScanPool(pool);
}

} // namespace

jot_block* take_jot_block() { return TakeBlock(jot_blocks); }

jot_line_block* take_jot_line_block() { return TakeBlock(jot_line_blocks); }

context_buffer_block* take_context_buffer_block() {
    context_buffer_block* b = TakeBlock(context_buffer_blocks);
    if (b) b->size = 0;
    return b;
}
