/*
 * Stores queue units in blocks borrowed from a shared circular free list. A push moves first down
 * by one and a pop shortens _size, both masked by wrap_mask; the high bits of an index choose the
 * block slot and the low bits the unit within it. The allocator has to be initialised before its
 * queues, which derive their mask from its sizes.
 */
#include "Engine/Core/x/tier_queue.h"

#include "Engine/Core/x/xMemMgr.h"

void tier_queue_allocator::init(block_data* records, uint32_t unitSize, uint32_t blockSizeShift, uint32_t maxBlocksShift) {
    blocks = records;
    _unit_size = unitSize;
    _block_size_shift = blockSizeShift;
    _block_size = 1u << blockSizeShift;
    _max_blocks_shift = maxBlocksShift;
    _max_blocks = 1u << maxBlocksShift;
    const uint32_t mask = _max_blocks - 1;
    for (uint32_t id = 0; id < _max_blocks; ++id) {
        // The mask closes the ring: with 4 blocks, block 0 gets prev 3 and block 3 gets next 0.
        blocks[id].prev = static_cast<uint8_t>((id - 1) & mask);
        blocks[id].next = static_cast<uint8_t>((id + 1) & mask);
        blocks[id].flags = 0;
        blocks[id].data = nullptr;
    }
    head = 0;
}

bool tier_queue_allocator::ensure_storage(uint8_t id) {
    if (blocks[id].data) return true;
    blocks[id].data = static_cast<unsigned char*>(xMemAlloc(Memory::GlobalHeapMain, _unit_size * _block_size, 0, eMemMgrTag_FXRibbon));
    return blocks[id].data != nullptr;
}

// The block keeps its old links while it is lent; give_back overwrites them.
uint8_t tier_queue_allocator::take() {
    const uint8_t id = head;
    const uint8_t prev = blocks[id].prev, next = blocks[id].next;
    blocks[prev].next = next;
    blocks[next].prev = prev;
    head = next;
    return id;
}

void tier_queue_allocator::give_back(uint8_t id) {
    const uint8_t before = blocks[head].prev;
    blocks[id].prev = before;
    blocks[id].next = head;
    blocks[before].next = id;
    blocks[head].prev = id;
    head = id;
}

uint32_t tier_queue_allocator::free_count() const {
    if (!blocks) return 0;
    uint32_t count = 1;
    // The count starts at 1 for the head, so it includes the last block, which is never lent. The
    // bound on count ends the walk even if the links do not lead back to the head.
    for (uint8_t id = blocks[head].next; id != head && count <= _max_blocks; id = blocks[id].next) ++count;
    return count;
}

void tier_queue::init(tier_queue_allocator* allocator) {
    first = 0;
    _size = 0;
    alloc = allocator;
    // With 32 units a block and 128 blocks the mask is 4095, and index 4095 falls in slot 127, the
    // last of the blocks array.
    wrap_mask = allocator ? (allocator->_block_size << allocator->_max_blocks_shift) - 1 : 0;
}

bool tier_queue::push_front() {
    // Tested before first moves: a first at a block's start means the step down enters another
    // block. An empty queue has first 0, so its first push takes one.
    const bool needsBlock = front_needs_block();
    if (needsBlock) {
        if (alloc->empty() || !alloc->ensure_storage(alloc->head)) return false;
    }
    ++_size;
    first = (first - 1) & wrap_mask;
    if (needsBlock) blocks[first >> alloc->_block_size_shift] = alloc->take();
    return true;
}

void tier_queue::pop_back() {
    if (_size == 0) return;
    --_size;
    // The last unit may leave from the middle of its block, where the boundary test below would
    // not give the block back.
    if (_size == 0) {
        alloc->give_back(blocks[first >> alloc->_block_size_shift]);
        first = 0;
        return;
    }
    // Indices leave from high to low, so a block is empty once the unit at its start has gone.
    const uint32_t gone = (first + _size) & wrap_mask;
    if ((gone & (alloc->_block_size - 1)) == 0) alloc->give_back(blocks[gone >> alloc->_block_size_shift]);
}

void tier_queue::clear() {
    while (_size > 0) {
        // Whole blocks at a time: drop down to the start of the oldest joint's block.
        const uint32_t oldest = (first + _size - 1) & wrap_mask;
        // With 32 units a block, an oldest index of 70 is place 6 of its block, so 7 units go at
        // once.
        const uint32_t inBlock = (oldest & (alloc->_block_size - 1)) + 1;
        if (inBlock >= _size) {
            alloc->give_back(blocks[first >> alloc->_block_size_shift]);
            first = 0;
            _size = 0;
            return;
        }
        _size -= inBlock;
        alloc->give_back(blocks[oldest >> alloc->_block_size_shift]);
    }
}

unsigned char* tier_queue::at(uint32_t i) const {
    const uint32_t index = index_of(i);
    return alloc->blocks[blocks[index >> alloc->_block_size_shift]].data + (index & (alloc->_block_size - 1)) * alloc->_unit_size;
}
