// The movies' translator over any key and any table string: the first byte splits the input into a
// key of 16-bit characters and the UTF-8 text every key is found under. Nothing is read past either.
#include "Platform/UIMovie/GAllocator.h"
#include "Platform/UIMovie/GFxWStringBuffer.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Scaleform/CustomTranslator.h"
#include "Source/Engine/Scaleform/HeapAllocator.h"
#include "Source/Engine/TRC/GameStrings.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

std::vector<char> gTranslatorText;

const char* TranslatorLookUp(uint32_t, uint32_t* length) {
    if (length) *length = static_cast<uint32_t>(std::strlen(gTranslatorText.data()));
    return gTranslatorText.data();
}

bool StartTranslator() {
    Memory::InitializePhysicalMemory();
    static Scaleform::HeapAllocator heap;
    heap.Create();
    GMemory::SetAllocator(&heap);
    TRC::RegisterGameStrings(&TranslatorLookUp);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = StartTranslator();
    if (!started || size < 1 || size > 4096) return 0;
    const size_t keyBytes = data[0] < size - 1 ? data[0] : size - 1;
    std::vector<wchar_t> key(keyBytes / 2 + 1, 0);
    for (size_t i = 0; i + 1 < keyBytes; i += 2) key[i / 2] = static_cast<wchar_t>((data[1 + i] << 8) | data[2 + i]);
    // The text is its bytes up to the first zero.
    const char* text = reinterpret_cast<const char*>(data + 1 + keyBytes);
    const size_t textBytes = strnlen(text, size - 1 - keyBytes);
    gTranslatorText.assign(text, text + textBytes);
    gTranslatorText.push_back('\0');
    Scaleform::CustomTranslator translator;
    GFxWStringBuffer dest;
    translator.Translate(&dest, key.data());
    return 0;
}
