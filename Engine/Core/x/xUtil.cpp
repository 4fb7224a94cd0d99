/*
 * Keeps a start count, builds the CRC-32 table when that count first leaves zero, and spells
 * four-character codes as text in static buffers that later calls overwrite.
 */
#include "Engine/Core/x/xUtil.h"

int g_xutilinit = 0;
int g_crc_needinit = 1;
uint32_t g_crc32_table[256];

namespace {

constexpr uint32_t kCrcPolynomial = 0x04C11DB7u;
// The longest text, that of index 6, takes four characters, a slash, four more and the closing
// zero: 10 bytes.
constexpr int kIdTagBufferBytes = 10;

char sIdTagBuffers[kIdTagBufferCount][kIdTagBufferBytes];

char Printable(uint32_t byte) { return byte >= ' ' && byte <= '~' ? static_cast<char>(byte) : '?'; }

// Writes the four characters of code, most significant byte first or last.
void WriteCode(char* out, uint32_t code, bool mostSignificantFirst) {
    for (int i = 0; i < 4; ++i) {
        const int shift = mostSignificantFirst ? 24 - 8 * i : 8 * i;
        out[i] = Printable((code >> shift) & 0xFFu);
    }
}

} // namespace

void xUtilStartup() {
    if (g_xutilinit++ == 0) xUtil_crc_init();
}

void xUtilShutdown() { --g_xutilinit; }

int xUtil_crc_init() {
    if (g_crc_needinit) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t crc = i << 24;
            // One pass per bit: a set top bit is shifted out and the polynomial folded in, so
            // entry 1 becomes 0x04C11DB7.
            for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ kCrcPolynomial : crc << 1;
            g_crc32_table[i] = crc;
        }
        g_crc_needinit = 0;
    }
    return -1;
}

char* xUtil_idtag2string(uint32_t code, int index) {
    char* out = sIdTagBuffers[index >= 0 && index < kIdTagBufferCount ? index : 0];
    if (index == 6) {
        WriteCode(out, code, true);
        out[4] = '/';
        WriteCode(out + 5, code, false);
        out[9] = 0;
    } else {
        WriteCode(out, code, index != 4 && index != 5);
        out[4] = 0;
    }
    return out;
}
