/*
 * Text helpers: tokenizers, a case-folding hash, case conversion and comparison, and float
 * parsing. The tokenizers share DelimiterSet, skip leading delimiters and run to the next one, so
 * empty tokens never appear. xStrTok cuts the caller's text and keeps its place in *cursor, while
 * xStrTokBuffer leaves the text alone and keeps its place at the front of the buffer; a null text
 * continues either one from there.
 */
#include "Engine/Core/x/xString.h"

#include <cstdlib>
#include <cstring>

namespace {

// The 256-bit set of a delimiter text; the NUL byte is always in it.
struct DelimiterSet {
    explicit DelimiterSet(const char* delimiters) {
        Add(0);
        for (const char* d = delimiters; *d; ++d) Add(static_cast<unsigned char>(*d));
    }
    bool Has(char c) const {
        const auto b = static_cast<unsigned char>(c);
        return (bits[b >> 5] >> (b & 31)) & 1u;
    }
    // One bit per byte value: a comma, 44, is bit 12 of word 1. Going through unsigned char keeps
    // bytes from 0x80 up from becoming negative indexes.
    void Add(unsigned char b) { bits[b >> 5] |= 1u << (b & 31); }

    uint32_t bits[8] = {};
};

// NUL is in the set, so without the separate test for it the loop would run past the end of the
// text.
const char* SkipDelimiters(const char* p, const DelimiterSet& set) {
    while (*p && set.Has(*p)) ++p;
    return p;
}

// Needs no end test, because the NUL in the set stops it.
const char* TokenEnd(const char* p, const DelimiterSet& set) {
    while (!set.Has(*p)) ++p;
    return p;
}

uint32_t HashStep(uint32_t h, char c) {
    auto b = static_cast<unsigned char>(c);
    // Folds 0x60 to 0x7F onto 0x40 to 0x5F, so "ab" and "AB" both hash to 65 * 131 + 66 = 8581. It
    // also folds '{' onto '[', and 0xE0 to 0xFF onto 0xC0 to 0xDF.
    if ((b & 0x60) == 0x60) b = static_cast<unsigned char>(b - 0x20);
    return h * 131u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(b)));
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// strchr also finds the terminating NUL, so 0 has to be ruled out first.
bool IsListSeparator(char c) { return c != 0 && std::strchr("\t ()+,:;[]{}", c) != nullptr; }
bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == 'f'; }

} // namespace

uint32_t xStrHash(const char* text) {
    uint32_t h = 0;
    for (; *text; ++text) h = HashStep(h, *text);
    return h;
}

uint32_t xStrHash(const char* text, unsigned long maxLength) {
    uint32_t h = 0;
    for (unsigned long i = 0; i < maxLength && text[i]; ++i) h = HashStep(h, text[i]);
    return h;
}

char* xStrTok(char* text, const char* delimiters, char** cursor) {
    const DelimiterSet set(delimiters);
    char* start = const_cast<char*>(SkipDelimiters(text ? text : *cursor, set));
    char* end = const_cast<char*>(TokenEnd(start, set));
    // At the end of the text the cursor stays on the NUL, so further calls keep returning null
    // instead of reading beyond it.
    if (*end) {
        *end = 0;
        *cursor = end + 1;
    } else {
        *cursor = end;
    }
    return end != start ? start : nullptr;
}

int xStrTokCount(const char* text, const char* delimiters, unsigned int* longest) {
    const DelimiterSet set(delimiters);
    int count = 0;
    unsigned int most = 0;
    for (const char* p = SkipDelimiters(text, set); *p; p = SkipDelimiters(p, set)) {
        const char* end = TokenEnd(p, set);
        const auto length = static_cast<unsigned int>(end - p);
        if (length > most) most = length;
        ++count;
        p = end;
    }
    if (longest) *longest = most;
    return count;
}

char* xStrTokBuffer(const char* text, const char* delimiters, void* buffer, unsigned long capacity) {
    if (capacity < kStrTokBufferCursorBytes + 1) return nullptr;
    auto* bytes = static_cast<unsigned char*>(buffer);
    if (!text) std::memcpy(&text, bytes, kStrTokBufferCursorBytes);

    const DelimiterSet set(delimiters);
    const char* start = SkipDelimiters(text, set);
    const char* end = TokenEnd(start, set);
    const char* next = *end ? end + 1 : end;
    // Stored before the empty-token return, so a finished text stays finished on the next call.
    std::memcpy(bytes, &next, kStrTokBufferCursorBytes);
    if (end == start) return nullptr;

    char* copy = reinterpret_cast<char*>(bytes + kStrTokBufferCursorBytes);
    const unsigned long room = capacity - kStrTokBufferCursorBytes - 1;
    unsigned long length = static_cast<unsigned long>(end - start);
    // A token that is too long is cut, and its remainder is lost because the cursor is already
    // past it: with room for 3, "abcdef" gives "abc".
    if (length > room) length = room;
    std::memcpy(copy, start, length);
    copy[length] = 0;
    return copy;
}

int xStricmp(const char* a, const char* b) {
    char ca = xCharUpper(*a);
    char cb = xCharUpper(*b);
    while (ca == cb && ca != 0) {
        ca = xCharUpper(*++a);
        cb = xCharUpper(*++b);
    }
    if (ca == cb) return 0;
    // Signed comparison puts bytes from 0x80 up before ASCII.
    return static_cast<signed char>(ca) < static_cast<signed char>(cb) ? -1 : 1;
}

char* xStrupr(char* text) {
    for (char* p = text; *p; ++p) *p = xCharUpper(*p);
    return text;
}

char* xStrlwr(char* text) {
    for (char* p = text; *p; ++p) *p = LowerAscii(*p);
    return text;
}

int xStrParseFloatList(float* values, char* text, int count) {
    if (!text) return 0;
    int stored = 0;
    char* p = text;
    while (*p && stored < count) {
        while (IsListSeparator(*p)) ++p;
        if (!*p) break;
        bool negative = false;
        // The sign is taken by hand so that blanks may follow it: "1.5, - 2f" gives 1.5 and -2.
        if (*p == '-') {
            negative = true;
            ++p;
            while (*p == '\t' || *p == ' ') ++p;
        }
        char* run = p;
        bool digit = false;
        for (; IsNumberChar(*p); ++p) digit |= *p >= '0' && *p <= '9';
        // An item without a digit ends the list; the values before it are kept and counted.
        if (!digit) break;
        // The run is terminated in place while strtod reads it, then restored, so the text must be
        // writable.
        const char saved = *p;
        *p = 0;
        const auto value = static_cast<float>(std::strtod(run, nullptr));
        *p = saved;
        values[stored++] = negative ? -value : value;
    }
    return stored;
}

float xStrParseFloat(const char* text) { return static_cast<float>(std::strtod(text, nullptr)); }
