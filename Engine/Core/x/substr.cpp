/*
 * Compares, searches and parses counted text byte by byte. Lengths are cut at the first NUL before
 * the comparison, and letter case is folded by setting a single bit.
 */
#include "Engine/Core/x/substr.h"

namespace {

// Sets bit 0x20 wherever bit 0x40 is set: 'A' (0x41) becomes 'a' (0x61), and '[' (0x5B) becomes
// '{' (0x7B) as well. Digits lack bit 0x40 and stay as they are.
unsigned char Fold(unsigned char b) { return (b & 0x40) ? static_cast<unsigned char>(b | 0x20) : b; }

// Characters of a counted text up to its first NUL.
unsigned long Length(const substr& s) {
    unsigned long n = 0;
    while (n < s.size && s.text[n]) ++n;
    return n;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

int imemcmp(const void* a, const void* b, unsigned long length) {
    const auto* pa = static_cast<const unsigned char*>(a);
    const auto* pb = static_cast<const unsigned char*>(b);
    for (unsigned long i = 0; i < length; ++i) {
        // Folded bytes compare as signed: bytes of 0x80 and above sort before all others.
        const int d = static_cast<signed char>(Fold(pa[i])) - static_cast<signed char>(Fold(pb[i]));
        if (d != 0) return d;
    }
    return 0;
}

int icompare(const substr& a, const substr& b) {
    const unsigned long sizeA = Length(a);
    const unsigned long sizeB = Length(b);
    // Only the common prefix is compared: "ab" against "ABC" gives 0 here, and the lengths then
    // decide for -1.
    if (const int d = imemcmp(a.text, b.text, sizeA < sizeB ? sizeA : sizeB)) return d;
    if (sizeA == sizeB) return 0;
    return sizeA < sizeB ? -1 : 1;
}

uint32_t atox(const substr& s, unsigned long& digits) {
    digits = 0;
    if (!s.text) return 0;
    const char* p = s.text;
    unsigned long left = s.size;
    if (left >= 2 && p[0] == '0' && Fold(static_cast<unsigned char>(p[1])) == 'x') {
        p += 2;
        left -= 2;
    }
    // Eight digits fill the 32 bits of the result. The limit comes after the prefix is skipped, so
    // "0x" does not use up two of them.
    if (left > 8) left = 8;
    uint32_t value = 0;
    for (; digits < left; ++digits) {
        const int d = HexDigit(p[digits]);
        // A NUL is no digit and ends the number too. "1Fg" gives 31 with digits 2; "0x" alone
        // gives 0 with digits 0.
        if (d < 0) break;
        value = value << 4 | static_cast<uint32_t>(d);
    }
    return value;
}

const char* find_char(const substr& text, const substr& set) {
    if (!text.text || !set.text) return nullptr;
    const unsigned long setSize = Length(set);
    for (unsigned long i = 0; i < text.size && text.text[i]; ++i) {
        for (unsigned long k = 0; k < setSize; ++k) {
            if (text.text[i] == set.text[k]) return text.text + i;
        }
    }
    return nullptr;
}
