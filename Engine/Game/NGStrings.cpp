// Waits for the text subsystem: no string table is loaded yet, so no key has a text.
#include "Engine/Game/NGStrings.h"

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
