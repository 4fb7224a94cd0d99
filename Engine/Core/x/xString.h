#pragma once
// Names and plain text: the 32-bit name hash that identifies events, asset types and asset names,
// re-entrant tokenizers, case-insensitive comparison and number lists out of INI values.

#include <cstdint>

/// Name hash: h = h * 131 + b over the bytes, a byte with bits 0x40 and 0x20 set lowered by 0x20
/// first and every byte added as a signed 8-bit value.
uint32_t xStrHash(const char* text);
/// The name hash over at most maxLength bytes of text.
uint32_t xStrHash(const char* text, unsigned long maxLength);

/// Next token of text (or, for null text, from *cursor), NUL-terminated in place; null when only
/// delimiters are left. The cursor is left after the token's end delimiter or on the final NUL.
char* xStrTok(char* text, const char* delimiters, char** cursor);
/// Number of tokens in text; the length of the longest goes to *longest when it is not null.
int xStrTokCount(const char* text, const char* delimiters, unsigned int* longest);
/// Size of the cursor word at the start of an xStrTokBuffer buffer.
constexpr unsigned long kStrTokBufferCursorBytes = sizeof(const char*);
/// Next token of text (or, for null text, from the buffer's cursor word) copied into the buffer
/// after its cursor word and NUL-terminated; a token too long for the buffer's capacity (bytes,
/// cursor word included) is cut to fit. Returns the copy, or null when no token is left or the
/// buffer cannot hold the cursor word and a terminator. The text is not changed.
char* xStrTokBuffer(const char* text, const char* delimiters, void* buffer, unsigned long capacity);

/// The character with an ASCII lower-case letter made upper case.
constexpr char xCharUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

/// 0 when the texts are equal ignoring ASCII letter case, else -1 or 1 (bytes compared signed).
int xStricmp(const char* a, const char* b);
/// Upper-cases the ASCII letters of text in place; returns text.
char* xStrupr(char* text);
/// Lower-cases the ASCII letters of text in place; returns text.
char* xStrlwr(char* text);

/// Reads at most count numbers from a list such as "(1, 2.5, -3)" into values; returns how many.
/// The byte after each number is cut for its conversion and restored.
int xStrParseFloatList(float* values, char* text, int count);
/// The standard floating-point conversion of text, narrowed to float.
float xStrParseFloat(const char* text);
