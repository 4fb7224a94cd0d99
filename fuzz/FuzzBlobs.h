#pragma once
// What the blob-registering fuzz targets share: an input cut into blobs at a two-byte marker, and
// the owner of their memory blocks, which never moves them.
#include "Source/Engine/AssetManager/Memory/MemCallbacks.h"

#include <cstddef>
#include <cstdint>

namespace FuzzBlobs {

// Blobs after the first follow this two-byte marker.
constexpr uint8_t kMarker[2] = {0xB1, 0x0B};
constexpr int kMaxBlobs = 6;

struct Piece {
    const uint8_t* data;
    size_t size;
};

/// Cuts the input into at most kMaxBlobs pieces at the markers; answers how many.
inline int Split(const uint8_t* data, size_t size, Piece (&out)[kMaxBlobs]) {
    int n = 0;
    size_t start = 0;
    for (size_t i = 0; i + 1 < size && n < kMaxBlobs - 1; ++i) {
        if (data[i] == kMarker[0] && data[i + 1] == kMarker[1]) {
            out[n++] = {data + start, i - start};
            start = i + 2;
            ++i;
        }
    }
    out[n++] = {data + start, size - start};
    return n;
}

class Owner : public Domains::MemCallbacks {
public:
    void Relocating(Domains::MemHandle*) override {}
};

} // namespace FuzzBlobs
