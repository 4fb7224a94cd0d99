#pragma once
// The two name hashes of the loader's files. Both are h = h * 131 + c over the bytes taken as signed
// characters; the pack hash (section tables, INI section and key names) keeps letter case, the
// directory hash takes 'A' to 'Z' as lower case.

#include <cstdint>

namespace AssetManager {

/// The pack name hash of a zero-terminated name.
constexpr uint32_t PackNameHash(const char* name) {
    uint32_t h = 0;
    for (; *name; ++name) h = h * 131u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*name)));
    return h;
}

/// The pack name hash of `length` bytes.
constexpr uint32_t PackNameHash(const char* name, int length) {
    uint32_t h = 0;
    for (int i = 0; i < length; ++i) h = h * 131u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(name[i])));
    return h;
}

/// The domain directory's hash of a zero-terminated name.
constexpr uint32_t DirNameHash(const char* name) {
    uint32_t h = 0;
    for (; *name; ++name) {
        int32_t c = static_cast<signed char>(*name);
        if (c >= 'A' && c <= 'Z') c += 32;
        h = h * 131u + static_cast<uint32_t>(c);
    }
    return h;
}

/// Copies a name lower-cased ('A' to 'Z' only; bytes of 0x80 and above unchanged) into `out` of
/// `size` bytes, cut to fit; false when it had to be cut.
bool LowerCaseName(const char* name, char* out, int size);

} // namespace AssetManager
