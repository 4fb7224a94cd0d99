/*
 * Checks the conversion from UTF-8 to UTF-16 by its result code, the units written and the bytes
 * consumed. Both lengths go in as limits and come back as counts. On an error the counts stop
 * before the character that failed, and what was converted ahead of it stays.
 */
#include "Platform/Console/Encoding/Encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Conversion {
    ENCResult result;
    std::vector<uint16_t> units;
    int32_t consumed;
};

Conversion Convert(const std::string& utf8, int32_t room) {
    // The extra unit is a guard against writing past the room. It also keeps the pointer from
    // being null when the room is 0, since a null destination is refused.
    std::vector<uint16_t> out(static_cast<size_t>(room) + 1, 0xEEEE);
    int32_t dstLength = room;
    int32_t srcLength = static_cast<int32_t>(utf8.size());
    const ENCResult r = ENCConvertStringUtf8ToUtf16(out.data(), &dstLength, reinterpret_cast<const uint8_t*>(utf8.data()), &srcLength);
    EXPECT_EQ(out[static_cast<size_t>(room)], 0xEEEE) << "wrote past the room";
    // Cuts off the unused room and the guard, so that only the units reported as written are
    // compared.
    out.resize(static_cast<size_t>(dstLength));
    return {r, out, srcLength};
}

TEST(Encoding, Utf8ToUtf16) {
    struct Case {
        const char* what;
        std::string utf8;
        int32_t room;
        ENCResult result;
        std::vector<uint16_t> units;
        int32_t consumed;
    };
    // Four bytes become a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper bits 0x3D
    // give 0xD83D and lower ten bits 0x200 give 0xDE00. After an "a" in a room of 2 only one unit
    // is left, so the pair is held back whole.
    const Case cases[] = {
        {"ascii", "Ab ", 8, ENC_OK, {'A', 'b', ' '}, 3},
        {"two bytes", "\xC3\xA9", 8, ENC_OK, {0xE9}, 2},
        {"three bytes", "\xE2\x82\xAC", 8, ENC_OK, {0x20AC}, 3},
        {"four bytes", "\xF0\x9F\x98\x80", 8, ENC_OK, {0xD83D, 0xDE00}, 4},
        {"highest code point", "\xF4\x8F\xBF\xBF", 8, ENC_OK, {0xDBFF, 0xDFFF}, 4},
        {"empty", "", 0, ENC_OK, {}, 0},
        {"room runs out", "abc", 2, ENC_ERR_NO_BUF_LEFT, {'a', 'b'}, 2},
        {"pair never split", "a\xF0\x9F\x98\x80", 2, ENC_ERR_NO_BUF_LEFT, {'a'}, 1},
        {"overlong", "a\xC0\xAF", 8, ENC_ERR_NO_MAP_RULE, {'a'}, 1},
        {"lone continuation", "\x80", 8, ENC_ERR_NO_MAP_RULE, {}, 0},
        {"truncated", "ab\xE2\x82", 8, ENC_ERR_NO_MAP_RULE, {'a', 'b'}, 2},
        {"surrogate code point", "\xED\xA0\x80", 8, ENC_ERR_NO_MAP_RULE, {}, 0},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", 8, ENC_ERR_NO_MAP_RULE, {}, 0},
        {"bad lead byte", "\xFF", 8, ENC_ERR_NO_MAP_RULE, {}, 0},
    };
    for (const Case& c : cases) {
        const Conversion got = Convert(c.utf8, c.room);
        EXPECT_EQ(got.result, c.result) << c.what;
        EXPECT_EQ(got.units, c.units) << c.what;
        EXPECT_EQ(got.consumed, c.consumed) << c.what;
    }
}

TEST(Encoding, NegativeSourceLengthStopsAtTheTerminator) {
    uint16_t out[8];
    int32_t dstLength = 8;
    int32_t srcLength = -1;
    // The x after the terminator must not be read, and the terminator itself is in neither count.
    EXPECT_EQ(ENCConvertStringUtf8ToUtf16(out, &dstLength, reinterpret_cast<const uint8_t*>("hi\0x"), &srcLength), ENC_OK);
    EXPECT_EQ(dstLength, 2);
    EXPECT_EQ(srcLength, 2);
    EXPECT_EQ(ENCConvertStringUtf8ToUtf16(nullptr, &dstLength, reinterpret_cast<const uint8_t*>("a"), &srcLength), ENC_ERR_INVALID_PARAM);
}

} // namespace
