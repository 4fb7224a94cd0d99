/*
 * Forwards key lookups to one replaceable function pointer, answering null while none is
 * registered; the replaced lookup is returned so that a caller can restore it.
 */
#include "Source/Engine/TRC/GameStrings.h"

namespace TRC {

namespace {
constinit StringLookup gLookup = nullptr;
} // namespace

StringLookup RegisterGameStrings(StringLookup lookup) {
    const StringLookup previous = gLookup;
    gLookup = lookup;
    return previous;
}

const char* FindGameString(uint32_t keyHash) { return FindGameString(keyHash, nullptr); }

const char* FindGameString(uint32_t keyHash, uint32_t* length) { return gLookup ? gLookup(keyHash, length) : nullptr; }

} // namespace TRC
