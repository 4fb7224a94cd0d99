#pragma once
// A stored 32-bit pointer word of a record: an offset on disc, an engine address after fix-up
// (an offset into the console's memory region; 0 is null). Big-endian like every stored word.

#include "Platform/Console/Memory/EngineAddress.h"
#include "Source/Shared/ByteOrder.h"

#include <cstdint>

namespace Shared {

template <typename T>
class Pointer32 {
public:
    Pointer32() = default;

    /// The stored word: a disc offset before fix-up, an engine address after.
    uint32_t Word() const { return word_.Get(); }
    void SetWord(uint32_t w) { word_ = w; }
    bool IsNull() const { return Word() == 0; }

    /// Host pointer of the stored engine address (null for 0). An address beyond the console's
    /// memory is a fatal error; loaders check offsets before they fix them.
    T* Get() const { return static_cast<T*>(Console::HostPointerOf(Word())); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    /// Stores the engine address of a host pointer inside the console's memory (null gives 0).
    void Set(const T* p) { word_ = Console::EngineAddressOf(p); }

    /// Fix-up: adds the engine address of the record's base to the stored offset.
    void Relocate(uint32_t baseAddress) { word_ = Word() + baseAddress; }

private:
    BE<uint32_t> word_;
};

static_assert(sizeof(Pointer32<int>) == 4 && alignof(Pointer32<int>) == 1);

} // namespace Shared

using Shared::Pointer32;
