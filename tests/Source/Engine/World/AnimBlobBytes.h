#pragma once
// Hand-built animation blobs: big-endian bytes written field by field, offsets patched afterwards,
// and a copy placed on a 16-byte boundary (where the segments' constant tables are found).

#include <cstdint>
#include <cstring>
#include <vector>

class AnimBlobBytes {
public:
    AnimBlobBytes& U8(uint8_t v) {
        b.push_back(v);
        return *this;
    }
    AnimBlobBytes& U16(uint16_t v) { return U8(static_cast<uint8_t>(v >> 8)).U8(static_cast<uint8_t>(v)); }
    AnimBlobBytes& S16(int16_t v) { return U16(static_cast<uint16_t>(v)); }
    AnimBlobBytes& U32(uint32_t v) { return U16(static_cast<uint16_t>(v >> 16)).U16(static_cast<uint16_t>(v)); }
    AnimBlobBytes& F(float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        return U32(v);
    }
    AnimBlobBytes& Zero(size_t n) {
        b.insert(b.end(), n, 0);
        return *this;
    }
    AnimBlobBytes& Align16() { return Zero((16 - b.size() % 16) % 16); }
    void PatchU32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    }
    size_t Size() const { return b.size(); }

    /// The 60-byte header: no texture merge; `counts` are jointCount, locatorCount, visCount,
    /// userCount, morphCount, flags, numJointSegments, numLocatorSegments, numUserSegments, numMorphs.
    AnimBlobBytes& Header(float duration, float fps, uint32_t frames, const uint16_t (&counts)[10]) {
        F(duration).F(fps).U32(frames).F(0).F(0).Zero(4 + 16);
        for (uint16_t c : counts) U16(c);
        return *this;
    }
    /// A 32-byte segment header of sixteen counts.
    AnimBlobBytes& SegmentHeader(const uint16_t (&counts)[16]) {
        for (uint16_t c : counts) U16(c);
        return *this;
    }

    std::vector<uint8_t> b;
};

/// A blob copied to a 16-byte boundary.
struct PlacedAnimBlob {
    explicit PlacedAnimBlob(const AnimBlobBytes& bytes) : size(bytes.Size()) {
        storage.resize(size + 16);
        const auto at = reinterpret_cast<uintptr_t>(storage.data());
        data = storage.data() + (16 - at % 16) % 16;
        std::memcpy(data, bytes.b.data(), size);
    }
    std::vector<unsigned char> storage;
    unsigned char* data;
    size_t size;
};
