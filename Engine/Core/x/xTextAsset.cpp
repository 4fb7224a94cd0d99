/*
 * Hashes key names and searches sorted key arrays, while the string lookups pass straight on to
 * NGStrings.
 */
#include "Engine/Core/x/xTextAsset.h"

#include "Engine/Game/NGStrings.h"

int xTextAssetCompFn(unsigned int a, unsigned int b) {
    if (a < b) return -1;
    return a == b ? 0 : 1;
}

int xTextAssetBinaryLookup(const BE<uint32_t>* keys, unsigned int key, int (*compare)(unsigned int, unsigned int), unsigned int count) {
    int low = 0;
    int high = static_cast<int>(count);
    // The key can only lie in the half-open range from low up to high, and each step shrinks it; a
    // count of 0 gives -1 at once.
    while (low < high) {
        const int mid = (low + high) / 2;
        const int order = compare(key, keys[mid]);
        if (order == 0) return mid;
        if (order > 0) low = mid + 1;
        else high = mid;
    }
    return -1;
}

uint32_t xTextKeyHash(const char* name) {
    uint32_t h = 0;
    // Bytes from 0x80 up count as negative: 0xE9 adds -23, wrapping modulo 2^32.
    for (const char* c = name; *c; ++c) h = h * 131u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(*c)));
    return h;
}

const char* xTextFindString(unsigned int hash, unsigned int* length) { return NGStrings::findString(hash, length); }

const char* xTextFindString(const char* name, unsigned int* length) { return NGStrings::findString(name, length); }
