#pragma once
// Replaces a movie text field's "=KEY" by the string the game's tables hold under the key.

#include "Platform/UIMovie/GFxTranslator.h"

#include <cstdint>

namespace Scaleform {

class CustomTranslator : public GFxTranslator {
public:
    /// The game's markup stripper: whether a text holds markup, and its visible text in at most
    /// out_size - 1 bytes and a NUL.
    struct MarkupStripper {
        int (*hasTags)(const char* text);
        char* (*parse)(const char* text, char* out, unsigned long out_size);
    };
    /// Installs the stripper table strings pass through before they reach a movie.
    static void RegisterMarkupStripper(const MarkupStripper& stripper);

    unsigned GetCaps() const override { return 2; }
    /// True, with the UTF-8 table string decoded into `dest` (its markup stripped), when `key` is
    /// '=' and a key the tables know (up to a carriage return); false leaves the text as it is.
    bool Translate(GFxWStringBuffer* dest, const wchar_t* key) override;

    /// The hash of a key's 16-bit characters before its terminator or carriage return.
    static uint32_t KeyHash(const wchar_t* key);
    /// Decodes `length` bytes of UTF-8 into `dest` (at least length + 1 characters), four-byte
    /// sequences as surrogate pairs, a sequence cut short by the end byte by byte; the count written.
    static uint32_t DecodeUtf8(const char* text, uint32_t length, wchar_t* dest);
};

} // namespace Scaleform
