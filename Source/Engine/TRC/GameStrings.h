#pragma once
// The game's localised texts as the console rules look them up. The game registers its string
// tables when the program starts; until it does, no key has a text.

#include <cstdint>

namespace TRC {

/// The text of a key by its name hash, or null when no table holds it; `length` (may be null)
/// receives its length.
using StringLookup = const char* (*)(uint32_t keyHash, uint32_t* length);

/// Installs the game's lookup (null: none); returns the one it replaces.
StringLookup RegisterGameStrings(StringLookup lookup);
/// The text of a key by its name hash through the registered lookup; null when there is none.
const char* FindGameString(uint32_t keyHash);
/// The same, its length in bytes through `length` (untouched when no table holds the key).
const char* FindGameString(uint32_t keyHash, uint32_t* length);

} // namespace TRC
