#pragma once
// Counted pieces of text, as the text-box markup parser cuts them. The text need not be
// NUL-terminated at size, but every operation also stops at a NUL and none reads past size.

#include <cstdint>

struct substr {
    const char* text;
    unsigned long size;
};

/// Case-insensitive comparison of length bytes (A to Z fold to a to z): the difference of the
/// first pair of folded bytes that differ, taken as signed bytes, else 0.
int imemcmp(const void* a, const void* b, unsigned long length);
/// Case-insensitive order of two counted texts; on a common prefix the shorter sorts first.
int icompare(const substr& a, const substr& b);
/// Hexadecimal value of at most 8 digits after an optional "0x"; digits gets how many were read.
uint32_t atox(const substr& s, unsigned long& digits);
/// The first character of text that is one of set's characters, or null.
const char* find_char(const substr& text, const substr& set);
