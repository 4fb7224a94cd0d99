/*
 * Keeps texts packed in one buffer, with each filled slot pointing at its own text. Replacing a
 * text closes the gap, moves the pointers behind it and appends the new one, so a pointer got
 * earlier from GetString may afterwards show other text.
 */
#include "Engine/Core/x/xTextDepot.h"

#include "Platform/Console/OS/OS.h"

#include <cstring>

xTextDepot gTextDepot;

const char* xTextDepot::GetString(int slot) const {
    if (slot < 0 || slot >= kTextDepotSlots || !strings[slot]) return "";
    return strings[slot];
}

void xTextDepot::SetString(int slot, const char* text) {
    if (slot < 0 || slot >= kTextDepotSlots) {
        OSReport("text depot: slot %d refused, the depot has slots 1 to %d\n", slot + 1, kTextDepotSlots);
        return;
    }
    const int n = static_cast<int>(std::strlen(text)) + 1;
    const int held = strings[slot] ? static_cast<int>(std::strlen(strings[slot])) + 1 : 0;
    // The old text's bytes count as free: with 1020 in use, replacing 10 bytes by 12 gives 1022
    // and fits.
    if (characterCount - held + n > kTextDepotBytes) {
        OSReport("text depot: \"%s\" refused for slot %d, the depot holds %d bytes\n", text, slot + 1, kTextDepotBytes);
        return;
    }
    if (char* old = strings[slot]) {
        std::memmove(old, old + held, static_cast<size_t>(characterBuffer + characterCount - (old + held)));
        for (char*& s : strings) {
            if (s && s > old) s -= held;
        }
        characterCount -= held;
    }
    strings[slot] = characterBuffer + characterCount;
    std::memcpy(strings[slot], text, static_cast<size_t>(n));
    characterCount += n;
}

void xTextDepot::Clear() {
    for (char*& s : strings) s = nullptr;
    characterCount = 0;
}
