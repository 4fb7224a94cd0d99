#pragma once
// A one-way channel of variable-sized messages from one client thread to one worker thread through a
// ring buffer that the owner supplies. The client reserves room, writes its message in place and
// publishes it; the worker receives the oldest message in place, handles it and releases its room.
// Each side blocks only when it must: the client when the ring has no room, the worker (if it asks
// to) when the ring is empty.

#include "Source/Engine/System/CriticalSection.h"
#include "Source/Engine/System/SyncEvent.h"

#include <cstdint>

namespace System {

class CommChannel {
public:
    struct PoolInfo {
        unsigned char* pool; ///< the ring; owned by the channel's owner
        int32_t size;        ///< bytes
    };
    struct Traffic {
        int32_t offset; ///< read position
        int32_t length; ///< bytes from the read position to the write position, fillers included
    };
    /// Head of every record in the ring; records start on 4-byte boundaries.
    struct BlockHeader {
        int32_t dataOffset; ///< bytes from the record to its payload
        int32_t sizeSender; ///< payload bytes as requested; -1 for a filler
        int32_t sizeActual; ///< record length, a multiple of 4
    };
    static constexpr int32_t kFillerSize = -1;
    /// Byte that fills a ring end too short for a filler header.
    static constexpr unsigned char kFillerByte = 0x33;

    /// Stores the option bits and creates the lock and both events.
    void Init(int32_t options);
    /// Gives the channel its ring (4-byte aligned) and empties it.
    void SetPool(void* buffer, int32_t bytes);

    /// Client: room for a payload of `size` bytes aligned to `align` (at least 4) inside the ring,
    /// waiting while there is none. A message that could never fit in the ring is refused with a
    /// report: null, and the following Commit does nothing.
    void* Acquire(int32_t size, int32_t align);
    /// Client: publishes the record reserved by the last Acquire; nothing without one.
    void Commit();
    /// Worker: the oldest message's payload and its size, left in the ring until Acknowledge; null
    /// (size 0) when there is none, after waiting for one if `wait` is set.
    void* Receive(int32_t& size, bool wait);
    /// Worker: releases the message that Receive returned.
    void Acknowledge();
    /// True while the worker waits for a message and none is published.
    bool WorkerWaitsIdle();

    PoolInfo poolInfo = {nullptr, 0};
    Traffic traffic = {0, 0};
    int32_t sizePending = 0; ///< record reserved and not yet committed; -1 or 0 when none
    int32_t flagOptions = 0;
    CriticalSection cs;       ///< guards traffic, sizePending, waitSendSize and waitReceive
    int32_t waitSendSize = 0; ///< bytes the waiting client needs; -1 after a wait
    bool waitReceive = false; ///< set while the worker waits for a message
    SyncEvent trafficSent;    ///< a message was published while the worker waited
    SyncEvent lessTraffic;    ///< room was released while the client waited

private:
    BlockHeader* At(int32_t offset) { return reinterpret_cast<BlockHeader*>(poolInfo.pool + offset); }
    void WriteFiller(int32_t offset, int32_t bytes);
};

} // namespace System
