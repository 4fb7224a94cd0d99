#pragma once
// The game's string tables, as the console rules look texts up.

#include <cstdint>

namespace NGStrings {

/// The localised text of a key in the active table, or null when it holds none (`length` then
/// untouched); "WRONG LANGUAGE PACKED!" without an active table. `length` (may be null) receives
/// the text's length in bytes.
const char* findString(const char* key, uint32_t* length);
/// The same by the key's name hash.
const char* findString(uint32_t hash, uint32_t* length);

} // namespace NGStrings
