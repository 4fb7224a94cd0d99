/*
 * Copies a name into a fixed buffer with its ASCII capitals made small.
 */
#include "Source/Engine/AssetManager/NameHash.h"

namespace AssetManager {

bool LowerCaseName(const char* name, char* out, int size) {
    if (size <= 0) return false;
    int i = 0;
    for (; name[i] && i < size - 1; ++i) {
        const char c = name[i];
        out[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    }
    out[i] = '\0';
    // Zero only if the whole name was read: "ABCD" into 4 bytes gives "abc" and false.
    return name[i] == '\0';
}

} // namespace AssetManager
