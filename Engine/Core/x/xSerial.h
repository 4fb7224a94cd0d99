#pragma once
// The save-state serializer, as the game starts and stops it and wipes its main buffer.

#include <cstdint>

/// One row of a size table: a client id and the bytes its area needs. A table ends at id 0.
struct st_SERIAL_PERCID_SIZE {
    uint32_t idtag;
    int needsize;
};

/// A client id from four characters, packed big-endian ("PLYE" -> 0x504C5945).
constexpr uint32_t xSerialMakeId(const char (&chars)[5]) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(chars[0])) << 24) | (static_cast<uint32_t>(static_cast<uint8_t>(chars[1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(chars[2])) << 8) | static_cast<uint32_t>(static_cast<uint8_t>(chars[3]));
}

/// Starts counted; only the first builds anything.
extern int g_serinit;
/// The size table last passed to xSerialStartup.
extern const st_SERIAL_PERCID_SIZE* gp_xser_sizeinfo;

/// Counts a start over a size table for `clientLimit` clients; returns the new count.
int xSerialStartup(int clientLimit, const st_SERIAL_PERCID_SIZE* sizeinfo);
/// Counts a start down.
void xSerialShutdown();
/// Zero-fills the main buffer.
void xSerialWipeMainBuffer();
