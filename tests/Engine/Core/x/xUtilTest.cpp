/*
 * Checks the counted start-up, the CRC table built by it, and the conversion of four-byte codes to
 * text. The first test needs untouched global state, so nothing in the process may call
 * xUtilStartup before it.
 */
#include "Engine/Core/x/xUtil.h"

#include <gtest/gtest.h>

namespace {

// Bitwise MSB-first CRC-32 of a message with the table's polynomial, start 0xFFFFFFFF and final
// inversion (the BZIP2 check), to prove the table against a known check value.
uint32_t Bzip2Crc(const char* text) {
    uint32_t crc = 0xFFFFFFFFu;
    for (; *text; ++text) crc = (crc << 8) ^ g_crc32_table[((crc >> 24) ^ static_cast<unsigned char>(*text)) & 0xFF];
    return ~crc;
}

TEST(xUtil, FirstStartupBuildsTheCrcTableOnce) {
    EXPECT_EQ(g_crc_needinit, 1);
    xUtilStartup();
    EXPECT_EQ(g_xutilinit, 1);
    EXPECT_EQ(g_crc_needinit, 0);
    EXPECT_EQ(g_crc32_table[0], 0u);
    EXPECT_EQ(g_crc32_table[1], 0x04C11DB7u);
    EXPECT_EQ(g_crc32_table[255], 0xB1F740B4u);
    EXPECT_EQ(Bzip2Crc("123456789"), 0xFC891918u);

    // A rebuild would put 0x04C11DB7 back. The entry stays 0 afterwards, so CRC checks must come
    // before this line.
    g_crc32_table[1] = 0; // a later start leaves the table alone
    xUtilStartup();
    EXPECT_EQ(g_xutilinit, 2);
    EXPECT_EQ(xUtil_crc_init(), -1);
    EXPECT_EQ(g_crc32_table[1], 0u);
    xUtilShutdown();
    xUtilShutdown();
    EXPECT_EQ(g_xutilinit, 0);
}

TEST(xUtil_idtag2string, ReadsCodesByIndex) {
    struct Case {
        uint32_t code;
        int index;
        const char* text;
    };
    // Indices 0 to 3 read from the high byte down, 4 and 5 reversed, 6 both ways; others act like
    // 0. Bytes 0x00 and 0x7F become '?'.
    const Case cases[] = {
        {0x4D4E5553u, 0, "MNUS"},     {0x4D4E5553u, 3, "MNUS"},      {0x4D4E5553u, 4, "SUNM"},
        {0x4D4E5553u, 5, "SUNM"},     {0x4D4E5553u, 6, "MNUS/SUNM"}, {0x41004243u, 0, "A?BC"},
        {0x7F202E7Eu, 1, "? .~"},     {0x4D4E5553u, 7, "MNUS"},      {0x4D4E5553u, -1, "MNUS"},
    };
    for (const Case& c : cases) EXPECT_STREQ(xUtil_idtag2string(c.code, c.index), c.text) << "index " << c.index;
}

TEST(xUtil_idtag2string, OneBufferPerIndexOutOfRangeSharesBufferZero) {
    char* a = xUtil_idtag2string(0x41414141u, 0);
    char* b = xUtil_idtag2string(0x42424242u, 1);
    EXPECT_NE(a, b);
    EXPECT_STREQ(a, "AAAA");
    // Reusing an index overwrites its buffer, so the text behind a changes.
    EXPECT_EQ(xUtil_idtag2string(0x43434343u, 9), a);
    EXPECT_EQ(xUtil_idtag2string(0x43434343u, -3), a);
    EXPECT_STREQ(a, "CCCC");
}

} // namespace
