/*
 * Hands out room for primitive bytes at one of three destinations held in gStream: redirected
 * memory wins over a list being recorded, and a list over the live buffer. StreamWrite copies into
 * what StreamReserve returns, and StreamBegin sends its header the same way. Live bytes are only
 * accepted between StreamBegin and StreamEnd, which then runs them as commands.
 */
#include "Platform/Console/GX/GXStream.h"

#include "Platform/Console/GX/GXCommand.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

namespace GXInternal {
namespace {

struct Stream {
    // The live buffer of one primitive: host memory of the pipe, grown as needed and kept.
    uint8_t* live = nullptr;
    size_t liveSize = 0, liveCapacity = 0;
    bool liveOverflow = false;
    uint8_t* list = nullptr;
    uint32_t listSize = 0, listCapacity = 0;
    bool listOverflow = false;
    uint8_t* redirect = nullptr;
    bool inPrimitive = false;
} gStream;

// Room for `count` more bytes of the live buffer; null when it cannot grow.
uint8_t* LiveRoom(size_t count) {
    Stream& s = gStream;
    // Capacity doubles from 4096: with 4090 bytes held, 10 more need 4100 and grow it to 8192.
    // Growing may move the buffer, so a place returned earlier must be filled before the next
    // reservation.
    if (s.liveSize + count > s.liveCapacity) {
        size_t grown = s.liveCapacity ? s.liveCapacity * 2 : 4096;
        while (grown < s.liveSize + count) grown *= 2;
        void* p = std::realloc(s.live, grown);
        if (!p) {
            s.liveOverflow = true;
            return nullptr;
        }
        s.live = static_cast<uint8_t*>(p);
        s.liveCapacity = grown;
    }
    uint8_t* at = s.live + s.liveSize;
    s.liveSize += count;
    return at;
}

} // namespace

void StreamBegin(const uint8_t* header, size_t count) {
    assert(!gStream.inPrimitive);
    gStream.inPrimitive = true;
    gStream.liveSize = 0;
    gStream.liveOverflow = false;
    StreamWrite(header, count);
}

void StreamEnd() {
    assert(gStream.inPrimitive);
    gStream.inPrimitive = false;
    // Bytes for a list or a redirection are already in place, and a live primitive that lost bytes
    // is dropped whole rather than run in part.
    if (gStream.list || gStream.redirect || gStream.liveOverflow) return;
    RunCommands(gStream.live, gStream.liveSize, "immediate primitive");
}

uint8_t* StreamReserve(size_t count) {
    Stream& s = gStream;
    if (s.redirect) {
        uint8_t* at = s.redirect;
        s.redirect += count;
        return at;
    }
    if (s.list) {
        if (s.listSize + count > s.listCapacity) {
            // The size stays as it was, so a smaller later write may still fit; the flag remembers
            // the gap until StreamEndList.
            s.listOverflow = true;
            return nullptr;
        }
        uint8_t* at = s.list + s.listSize;
        s.listSize += static_cast<uint32_t>(count);
        return at;
    }
    assert(s.inPrimitive);
    return LiveRoom(count);
}

void StreamWrite(const uint8_t* bytes, size_t count) {
    if (uint8_t* at = StreamReserve(count)) std::memcpy(at, bytes, count);
}

void StreamToList(uint8_t* list, uint32_t capacity) {
    assert(!gStream.list);
    gStream.list = list;
    gStream.listSize = 0;
    gStream.listCapacity = capacity;
    gStream.listOverflow = false;
}

bool StreamEndList(uint8_t*& list, uint32_t& size, uint32_t& capacity) {
    assert(gStream.list);
    list = gStream.list;
    size = gStream.listSize;
    capacity = gStream.listCapacity;
    gStream.list = nullptr;
    return !gStream.listOverflow;
}

void StreamRedirect(uint8_t* destination) { gStream.redirect = destination; }

uint8_t* StreamRestore() {
    uint8_t* end = gStream.redirect;
    gStream.redirect = nullptr;
    return end;
}

} // namespace GXInternal
