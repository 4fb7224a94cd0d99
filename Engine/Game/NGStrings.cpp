// Waits for the text subsystem: no string table is loaded yet, so no key has a text.
#include "Engine/Game/NGStrings.h"

#include "Source/Engine/TRC/GameStrings.h"

namespace NGStrings {

const char* findString(const char*, uint32_t* length) {
    if (length) *length = 0;
    return nullptr;
}

const char* findString(uint32_t, uint32_t* length) {
    if (length) *length = 0;
    return nullptr;
}

} // namespace NGStrings

namespace {
// The console rules find their texts in the game's tables from the start of the program.
const bool gStringsRegistered = [] {
    TRC::RegisterGameStrings(static_cast<const char* (*)(uint32_t, uint32_t*)>(&NGStrings::findString));
    return true;
}();
} // namespace
