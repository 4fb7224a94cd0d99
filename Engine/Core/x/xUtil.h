#pragma once
// The game's small utility unit: its start count, the CRC-32 table it builds at the first start and
// the text form of four-character codes.

#include <cstdint>

/// Starts of the utility layer not yet matched by a shutdown.
extern int g_xutilinit;
/// Set until the CRC-32 table is built.
extern int g_crc_needinit;
/// Most-significant-bit-first CRC-32 of each byte, polynomial 0x04C11DB7.
extern uint32_t g_crc32_table[256];

/// Raises the start count; the first start builds the CRC-32 table.
void xUtilStartup();
/// Lowers the start count.
void xUtilShutdown();
/// Builds the CRC-32 table once; returns -1.
int xUtil_crc_init();

/// Static result buffers of xUtil_idtag2string, one per index.
constexpr int kIdTagBufferCount = 7;
/// Text of a four-character code in static buffer `index` (0 to 6; any other index uses buffer 0),
/// valid until the next call with that index. Indexes 4 and 5 read the code from its least
/// significant byte, index 6 gives both readings as "ABCD/DCBA", the others the usual reading.
/// Bytes outside blank to '~' print as '?'.
char* xUtil_idtag2string(uint32_t code, int index);
