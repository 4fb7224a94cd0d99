#pragma once
// Big-endian field types for records laid out as on disc and in save files. A field is a byte array
// (alignment 1), so a record struct can lie over any loaded bytes; its layout is checked with
// static_assert against the documented offsets, padding included.

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Shared {

template <typename T>
struct ByteOrderTraits {
    static_assert(std::is_trivially_copyable_v<T>, "big-endian fields hold plain values");
    static constexpr size_t kSize = sizeof(T);
    static_assert(kSize == 1 || kSize == 2 || kSize == 4 || kSize == 8, "big-endian fields are 1, 2, 4 or 8 bytes");
};

/// Reads a big-endian value of sizeof(T) bytes.
template <typename T>
T LoadBE(const unsigned char* p) {
    uint64_t v = 0;
    for (size_t i = 0; i < sizeof(T); ++i) v = (v << 8) | p[i];
    T out;
    if constexpr (sizeof(T) == 1) { const auto b = static_cast<uint8_t>(v); std::memcpy(&out, &b, 1); }
    else if constexpr (sizeof(T) == 2) { const auto b = static_cast<uint16_t>(v); std::memcpy(&out, &b, 2); }
    else if constexpr (sizeof(T) == 4) { const auto b = static_cast<uint32_t>(v); std::memcpy(&out, &b, 4); }
    else std::memcpy(&out, &v, 8);
    return out;
}

/// Writes a value as sizeof(T) big-endian bytes.
template <typename T>
void StoreBE(unsigned char* p, T value) {
    uint64_t v = 0;
    if constexpr (sizeof(T) == 1) { uint8_t b; std::memcpy(&b, &value, 1); v = b; }
    else if constexpr (sizeof(T) == 2) { uint16_t b; std::memcpy(&b, &value, 2); v = b; }
    else if constexpr (sizeof(T) == 4) { uint32_t b; std::memcpy(&b, &value, 4); v = b; }
    else std::memcpy(&v, &value, 8);
    for (size_t i = sizeof(T); i-- > 0;) {
        p[i] = static_cast<unsigned char>(v);
        v >>= 8;
    }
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
