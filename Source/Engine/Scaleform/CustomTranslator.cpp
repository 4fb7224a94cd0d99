/*
 * Looks up movie texts by the hash of their key. Translate hashes what follows '=', fetches the
 * UTF-8 string, runs it through the registered stripper if it has tags, then sizes the destination
 * and decodes into it. The stripper is a single setting shared by all translators; until one is
 * registered, strings pass with their markup.
 */
#include "Source/Engine/Scaleform/CustomTranslator.h"

#include "Source/Engine/TRC/GameStrings.h"

#include <cstring>

namespace Scaleform {

namespace {
// Stripped text keeps at most 255 bytes; the rest is cut.
constexpr unsigned long kStrippedBytes = 256;
// Both pointers start null, which Translate tests before calling them.
constinit CustomTranslator::MarkupStripper gStripper{};
} // namespace

void CustomTranslator::RegisterMarkupStripper(const MarkupStripper& stripper) { gStripper = stripper; }

uint32_t CustomTranslator::KeyHash(const wchar_t* key) {
    // The key ends at a carriage return; the kit's text is only read, never cut in place.
    uint32_t h = 0;
    // For "AB" the hash is 65 * 131 + 66 = 8581; longer keys wrap at 32 bits. The mask gives the
    // same hash whether wchar_t is 16 or 32 bits wide.
    for (const wchar_t* c = key; *c != 0 && *c != 13; ++c) h = h * 131u + (static_cast<uint32_t>(*c) & 0xFFFFu);
    return h;
}

uint32_t CustomTranslator::DecodeUtf8(const char* text, uint32_t length, wchar_t* dest) {
    const auto* b = reinterpret_cast<const unsigned char*>(text);
    uint32_t out = 0;
    uint32_t i = 0;
    while (i < length) {
        const uint32_t top = b[i] >> 4;
        const uint32_t left = length - i;
        if ((top == 0xC || top == 0xD) && left >= 2) {
            dest[out++] = static_cast<wchar_t>(((b[i] & 0x1Fu) << 6) | (b[i + 1] & 0x3Fu));
            i += 2;
        } else if (top == 0xE && left >= 3) {
            dest[out++] = static_cast<wchar_t>(((b[i] & 0x0Fu) << 12) | ((b[i + 1] & 0x3Fu) << 6) | (b[i + 2] & 0x3Fu));
            i += 3;
        } else if (top == 0xF && left >= 4) {
            // The movie's characters are 16 bits wide: a code point above them goes as a pair.
            const uint32_t code = ((b[i] & 0x07u) << 18) | ((b[i + 1] & 0x3Fu) << 12) | ((b[i + 2] & 0x3Fu) << 6) | (b[i + 3] & 0x3Fu);
            const uint32_t above = code >= 0x10000u ? code - 0x10000u : 0;
            // U+1F600 leaves 0xF600 above the base, giving the pair 0xD83D, 0xDE00.
            dest[out++] = static_cast<wchar_t>(0xD800u + ((above >> 10) & 0x3FFu));
            dest[out++] = static_cast<wchar_t>(0xDC00u + (above & 0x3FFu));
            i += 4;
        } else {
            dest[out++] = static_cast<wchar_t>(b[i]);
            i += 1;
        }
    }
    dest[out] = 0;
    return out;
}

bool CustomTranslator::Translate(GFxWStringBuffer* dest, const wchar_t* key) {
    if (!dest || !key || key[0] != L'=') return false;
    uint32_t length = 0;
    const char* text = TRC::FindGameString(KeyHash(key + 1), &length);
    if (!text || length == 0) return false;
    // Declared outside the block because text may point into it until decoding is done.
    char stripped[kStrippedBytes];
    if (gStripper.hasTags && gStripper.parse && gStripper.hasTags(text)) {
        text = gStripper.parse(text, stripped, sizeof stripped);
        length = static_cast<uint32_t>(std::strlen(text));
    }
    // One character per byte is enough: no sequence yields more characters than it has bytes, and
    // the extra one holds the terminator.
    if (!dest->Resize(length + 1)) return false;
    DecodeUtf8(text, length, dest->GetBuffer());
    return true;
}

} // namespace Scaleform
