#include "Source/Engine/System/CommChannel.h"

#include "Platform/Console/OS/OS.h"

#include <cstring>

namespace System {
namespace {
constexpr int32_t kHeaderBytes = static_cast<int32_t>(sizeof(CommChannel::BlockHeader));
} // namespace

void CommChannel::Init(int32_t options) {
    flagOptions = options;
    waitSendSize = 0;
    waitReceive = false;
    cs.Create();
    trafficSent.Init();
    lessTraffic.Init();
}

void CommChannel::SetPool(void* buffer, int32_t bytes) {
    poolInfo = {static_cast<unsigned char*>(buffer), bytes};
    traffic = {0, 0};
}

void CommChannel::WriteFiller(int32_t offset, int32_t bytes) {
    if (bytes >= kHeaderBytes) *At(offset) = {kHeaderBytes, kFillerSize, bytes};
    else std::memset(poolInfo.pool + offset, kFillerByte, static_cast<size_t>(bytes));
}

void* CommChannel::Acquire(int32_t size, int32_t align) {
    if (align < 4) align = 4;
    // Room for the header, the alignment padding and the payload.
    const int64_t needed64 = (static_cast<int64_t>(size) + align + 15) & ~int64_t(3);
    if (size < 0 || needed64 > poolInfo.size) {
        // Waiting for room would never end.
        OSReport("CommChannel: a message of %d bytes aligned to %d can never fit in a pool of %d bytes\n", size, align,
                 poolInfo.size);
        sizePending = -1;
        return nullptr;
    }
    const int32_t needed = static_cast<int32_t>(needed64);

    cs.Enter();
    int32_t write;
    for (;;) {
        int32_t room;
        write = traffic.offset + traffic.length;
        if (write >= poolInfo.size) {
            write -= poolInfo.size;
            room = poolInfo.size - traffic.length;
        } else {
            const int32_t tail = poolInfo.size - write;
            if (needed <= tail) {
                room = tail;
            } else if (traffic.length == 0) {
                // Nothing is left for the worker: start again at the pool's start rather than fill the
                // tail, which would leave a message of more than half the pool waiting on a worker that
                // has nothing to acknowledge.
                traffic.offset = 0;
                write = 0;
                room = poolInfo.size;
            } else {
                WriteFiller(write, tail);
                traffic.length += tail;
                write = 0;
                room = traffic.offset;
            }
        }
        if (room >= needed) break;
        waitSendSize = needed;
        cs.Leave();
        lessTraffic.Wait();
        cs.Enter();
        waitSendSize = -1;
    }

    unsigned char* record = poolInfo.pool + write;
    const uintptr_t address = reinterpret_cast<uintptr_t>(record);
    const uintptr_t a = static_cast<uintptr_t>(align);
    const int32_t dataOffset = static_cast<int32_t>((address + kHeaderBytes + a - 1) / a * a - address);
    *At(write) = {dataOffset, size, (dataOffset + size + 3) & ~3};
    sizePending = At(write)->sizeActual;
    cs.Leave();
    return record + dataOffset;
}

void CommChannel::Commit() {
    if (sizePending <= 0) return;
    cs.Enter();
    traffic.length += sizePending;
    sizePending = -1;
    if (waitReceive) {
        waitReceive = false;
        trafficSent.Signal();
    }
    cs.Leave();
}

void* CommChannel::Receive(int32_t& size, bool wait) {
    size = 0;
    BlockHeader* found = nullptr;
    bool skipped = false;
    cs.Enter();
    for (;;) {
        if (traffic.length < 1) {
            if (!wait) break;
            waitReceive = true;
            cs.Leave();
            trafficSent.Wait();
            cs.Enter();
            if (traffic.length < 1) break;
        }
        const int32_t distance = poolInfo.size - traffic.offset;
        if (distance <= kHeaderBytes) {
            // The rest of the pool is a filler without a header.
            traffic.length -= distance;
            traffic.offset = 0;
            skipped = true;
            continue;
        }
        BlockHeader* header = At(traffic.offset);
        if (header->sizeSender >= 0) {
            found = header;
            break;
        }
        traffic.length -= header->sizeActual;
        traffic.offset += header->sizeActual;
        if (traffic.offset >= poolInfo.size) traffic.offset -= poolInfo.size;
        skipped = true;
    }
    // A skipped filler is room as well; a client waiting for it would otherwise never wake.
    if (skipped && waitSendSize > 0) lessTraffic.Signal();
    cs.Leave();
    if (!found) return nullptr;
    size = found->sizeSender;
    return reinterpret_cast<unsigned char*>(found) + found->dataOffset;
}

void CommChannel::Acknowledge() {
    cs.Enter();
    // The length is read under the lock: the client changes it.
    if (traffic.length > 0) {
        const int32_t released = At(traffic.offset)->sizeActual;
        traffic.offset += released;
        if (traffic.offset >= poolInfo.size) traffic.offset -= poolInfo.size;
        traffic.length -= released;
        if (waitSendSize > 0) lessTraffic.Signal();
    }
    cs.Leave();
}

bool CommChannel::WorkerWaitsIdle() {
    ScopedCriticalSection lock(cs);
    return waitReceive && traffic.length == 0;
}

} // namespace System
