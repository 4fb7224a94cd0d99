#pragma once
// A queue of fixed-size units over blocks lent by one shared block allocator: the newest unit sits at
// the front, the oldest at the back; a block is taken when the front crosses into a new one and given
// back when the back leaves one. Many queues share one allocator, so memory moves to whichever needs it.

#include <cstdint>

/// The shared free list of blocks; the most recently freed block is lent first.
struct tier_queue_allocator {
    struct block_data {
        uint8_t prev;
        uint8_t next;
        uint16_t flags;
        unsigned char* data; ///< the block's units, allocated once and kept
    };

    /// Takes `maxBlocks` (at most 256) zeroed block records and links them into one free list in id
    /// order, head 0; no block has storage yet.
    void init(block_data* records, uint32_t unitSize, uint32_t blockSizeShift, uint32_t maxBlocksShift);
    /// Gives every block storage of its own from the current memory level as it is first lent;
    /// false when that storage could not be had (the block stays free).
    bool ensure_storage(uint8_t id);
    /// One free block left counts as none: the last one is never lent.
    bool empty() const { return blocks == nullptr || blocks[head].next == head; }
    /// Unlinks the head block and returns its id; the caller checked `empty` first.
    uint8_t take();
    /// Links the block in before the head as the new head.
    void give_back(uint8_t id);
    /// Number of blocks on the free list.
    uint32_t free_count() const;

    block_data* blocks = nullptr;
    uint32_t _unit_size = 0;
    uint32_t _block_size = 0;
    uint32_t _block_size_shift = 0;
    uint32_t _max_blocks = 0;
    uint32_t _max_blocks_shift = 0;
    uint8_t head = 0;
};

/// One queue of units; unit index i (masked by `wrap_mask`) lives in block slot i >> shift.
struct tier_queue {
    static constexpr uint32_t kSlots = 128;

    /// An empty queue over the allocator.
    void init(tier_queue_allocator* allocator);
    uint32_t size() const { return _size; }
    /// A new unit at the front when a block can be had for it; false (nothing changed) otherwise.
    bool push_front();
    /// Whether the next push needs a block of its own.
    bool front_needs_block() const { return (first & (alloc->_block_size - 1)) == 0; }
    /// Drops the oldest unit, giving its block back once the block has emptied.
    void pop_back();
    /// Drops every unit and gives every block back.
    void clear();
    /// The unit of queue index i (0 the newest, size - 1 the oldest).
    unsigned char* at(uint32_t i) const;
    /// The masked index of the unit i places behind the newest.
    uint32_t index_of(uint32_t i) const { return (first + i) & wrap_mask; }

    uint32_t first = 0;
    uint32_t _size = 0;
    uint32_t wrap_mask = 0;
    tier_queue_allocator* alloc = nullptr;
    uint8_t blocks[kSlots] = {};
};
