#pragma once
// Text encoding conversions of the console. UTF-16 text is kept in 16-bit units of our own type, so
// the result does not depend on the size of the host's wchar_t.

#include <cstdint>

/// Results of a conversion.
enum ENCResult : int32_t {
    ENC_OK = 0,
    ENC_ERR_NO_BUF_LEFT = -1,   ///< the output is full; what fitted was converted
    ENC_ERR_NO_MAP_RULE = -2,   ///< the input is not valid UTF-8 at the byte where the conversion stopped
    ENC_ERR_INVALID_PARAM = -3, ///< a null pointer or a negative output size
};

/// Converts UTF-8 to UTF-16. On entry *dstLength is the room in units and *srcLength the input bytes
/// (a negative count: up to the input's terminating zero, which is not converted); on return they hold
/// the units written and the bytes consumed. Code points above U+FFFF become surrogate pairs, never
/// split at the end of the room. Overlong forms, surrogate code points and values above U+10FFFF are
/// not valid UTF-8. No terminating zero is written.
ENCResult ENCConvertStringUtf8ToUtf16(uint16_t* dst, int32_t* dstLength, const uint8_t* src, int32_t* srcLength);
