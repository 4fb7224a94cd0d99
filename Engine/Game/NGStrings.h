#pragma once
// The game's string tables, as the console rules look texts up.

#include <cstdint>

namespace NGStrings {

/// The localised text of a key, or null when no table holds it; `length` (may be null) receives its length.
const char* findString(const char* key, uint32_t* length);
/// The same by the key's name hash.
const char* findString(uint32_t hash, uint32_t* length);

} // namespace NGStrings
