/*
 * Turns UTF-8 into UTF-16 one code point at a time. The decoder reports a length of 0 for a bad
 * sequence, and the loop writes units and advances its input position only once validity and room
 * are both settled. When the loop stops early, the two lengths therefore describe whole code
 * points, and the bytes consumed give the place of the one that failed.
 */
#include "Platform/Console/Encoding/Encoding.h"

namespace {

// Decodes one code point at src[0..available); its length goes to `length`, 0 when not valid.
uint32_t Decode(const uint8_t* src, int32_t available, int& length) {
    length = 0;
    const uint8_t lead = src[0];
    int count;
    uint32_t cp;
    uint32_t minimum;
    if (lead < 0x80) {
        length = 1;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        count = 2, cp = lead & 0x1Fu, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        count = 3, cp = lead & 0x0Fu, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        count = 4, cp = lead & 0x07u, minimum = 0x10000;
    } else {
        return 0;
    }
    // Tested before the continuation bytes are touched, so a sequence cut off by the end of the
    // input is invalid and never read past.
    if (available < count) return 0;
    for (int i = 1; i < count; ++i) {
        if ((src[i] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (src[i] & 0x3Fu);
    }
    // The minimum catches overlong forms: C0 80 decodes to 0, below 0x80.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    length = count;
    return cp;
}

} // namespace

ENCResult ENCConvertStringUtf8ToUtf16(uint16_t* dst, int32_t* dstLength, const uint8_t* src, int32_t* srcLength) {
    if (!dst || !dstLength || !src || !srcLength || *dstLength < 0) return ENC_ERR_INVALID_PARAM;
    int32_t available = *srcLength;
    if (available < 0) {
        available = 0;
        while (src[available] != 0) ++available;
    }
    const int32_t room = *dstLength;
    int32_t read = 0;
    int32_t written = 0;
    ENCResult result = ENC_OK;
    while (read < available) {
        int length;
        const uint32_t cp = Decode(src + read, available - read, length);
        if (length == 0) {
            result = ENC_ERR_NO_MAP_RULE;
            break;
        }
        const int units = cp > 0xFFFF ? 2 : 1;
        if (written + units > room) {
            result = ENC_ERR_NO_BUF_LEFT;
            break;
        }
        if (units == 2) {
            // U+1F600 leaves 0xF600 after the subtraction, giving D83D and DE00.
            dst[written++] = static_cast<uint16_t>(0xD800 + ((cp - 0x10000) >> 10));
            dst[written++] = static_cast<uint16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            dst[written++] = static_cast<uint16_t>(cp);
        }
        read += length;
    }
    *dstLength = written;
    *srcLength = read;
    return result;
}
