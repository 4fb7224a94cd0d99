#pragma once
// Big-endian field types for records laid out as on disc and in save files. A field is a byte array
// (alignment 1), so a record struct can lie over any loaded bytes; its layout is checked with
// static_assert against the documented offsets, padding included.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Shared {

template <typename T>
struct ByteOrderTraits {
    static_assert(std::is_trivially_copyable_v<T>, "big-endian fields hold plain values");
    static constexpr size_t kSize = sizeof(T);
    static_assert(kSize == 1 || kSize == 2 || kSize == 4 || kSize == 8, "big-endian fields are 1, 2, 4 or 8 bytes");
    /// The unsigned integer of T's size that carries its bits.
    using Word = std::conditional_t<kSize == 1, uint8_t, std::conditional_t<kSize == 2, uint16_t, std::conditional_t<kSize == 4, uint32_t, uint64_t>>>;
};

/// Reverses the bytes of an unsigned word.
template <typename Word>
Word ByteSwap(Word v) {
    if constexpr (sizeof(Word) == 1) return v;
    else if constexpr (sizeof(Word) == 2) return __builtin_bswap16(v);
    else if constexpr (sizeof(Word) == 4) return __builtin_bswap32(v);
    else return __builtin_bswap64(v);
}

/// Reads a big-endian value of sizeof(T) bytes.
template <typename T>
T LoadBE(const unsigned char* p) {
    using Word = typename ByteOrderTraits<T>::Word;
    Word v = 0;
    // One load and one byte swap: the loader reads every pointer word of every record this way.
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::little) v = ByteSwap(v);
    return std::bit_cast<T>(v);
}

/// Writes a value as sizeof(T) big-endian bytes.
template <typename T>
void StoreBE(unsigned char* p, T value) {
    using Word = typename ByteOrderTraits<T>::Word;
    auto v = std::bit_cast<Word>(value);
    if constexpr (std::endian::native == std::endian::little) v = ByteSwap(v);
    std::memcpy(p, &v, sizeof v);
}

/// A big-endian stored value of type T (integers, floats, enums).
template <typename T>
class BE {
    static_assert(ByteOrderTraits<T>::kSize > 0);

public:
    BE() = default;
    BE(T value) { StoreBE(bytes_, value); }
    BE& operator=(T value) {
        StoreBE(bytes_, value);
        return *this;
    }
    operator T() const { return LoadBE<T>(bytes_); }
    T Get() const { return LoadBE<T>(bytes_); }
    const unsigned char* Bytes() const { return bytes_; }

private:
    unsigned char bytes_[sizeof(T)];
};

static_assert(sizeof(BE<uint32_t>) == 4 && alignof(BE<uint32_t>) == 1);
static_assert(sizeof(BE<double>) == 8 && alignof(BE<double>) == 1);
static_assert(std::is_trivially_copyable_v<BE<float>>);

} // namespace Shared

using Shared::BE;
