#pragma once
// Making jots: characters out of UTF-8 bytes, tags out of their braces, and the pieces both share.

#include "Engine/Core/x/xFont.h"

#include <cstdint>

/// The size a NUL-terminated segment counts as; its NUL ends it first.
constexpr unsigned long kTextUnbounded = 0x40000000;

/// Decodes the code point at p into c; its byte count, or 0 when the text ends there (a NUL, or a
/// sequence that would run past remaining bytes or into a NUL).
unsigned long xTextDecodeUtf8(const char* p, unsigned long remaining, uint32_t& c);
/// The width of a code point's glyph in the font, in screen fractions.
float xTextMeasureCode(const xfont& font, uint32_t code);

/// Makes j the character at p (remaining bytes available); returns the position after it.
const char* parse_next_text_jot(xtextbox::jot& j, const xtextbox& working, const xtextbox& box, const char* p,
                                unsigned long remaining);
/// Cuts the tag starting at t.tag (its size the bytes available) into name, action and value; the
/// tag's length through its '}', or 0 when the text there is not a tag.
unsigned long parse_split_tag(xtextbox::split_tag& t);
/// Makes j the tag starting at p and returns the position after it, or null when p starts no tag.
const char* parse_next_tag_jot(xtextbox::jot& j, const xtextbox& working, const xtextbox& box, const char* p,
                               unsigned long remaining);
/// Makes j the jot at p: a tag when one starts there, else a character; the position after it, or
/// null when the text ends at p.
const char* parse_next_jot(xtextbox::jot& j, const xtextbox& working, const xtextbox& box, const char* p, unsigned long remaining);
