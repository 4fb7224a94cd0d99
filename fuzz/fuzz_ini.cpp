// INI text as the game reads it from the disc.
#include "Engine/Core/x/xIni.h"
#include "Source/Engine/Memory/GlobalHeap.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// Parses a terminated heap copy of the input, looks up an integer, a float, a string and a
// repeated key, then frees everything.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    auto* text = static_cast<char*>(Memory::AllocGlobalHeap(size + 1, Memory::GlobalHeapMain, eMemMgrTag_Debug, false));
    if (!text) return 0;
    std::memcpy(text, data, size);
    text[size] = '\0';
    if (xIniFile* ini = xIniParse(text, static_cast<int>(size))) {
        xIniGetInt(ini, "FirstDomain", 0);
        xIniGetFloat(ini, "Scale", 1.0f);
        xIniGetString(ini, "BOOT", "");
        int index = 0;
        // The body never changes index, so progress rests on the call; a null result or negative
        // index ends the walk.
        while (index >= 0 && xIniGetString(ini, "Key", nullptr, index)) {
        }
        xIniDestroy(ini);
    }
    Memory::FreeGlobalHeap(text, Memory::GlobalHeapMain);
    return 0;
}
