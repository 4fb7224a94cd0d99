#pragma once
// The renderer's double-buffered build memory for geometry written every frame: one pair is filled
// while the other is drawn.

#include <cstdint>

namespace Graphics {

class BuildBuffer {
public:
    static constexpr int kVertexBlockBytes = 0x160000;

    /// The block pair being filled.
    struct BufferStruct {
        int32_t active;         ///< 1 while the update side may allocate
        int32_t buf;            ///< which pair, 0 or 1
        unsigned char* vertexMem;
        int32_t vertexSize;     ///< bytes used
    };

    /// Takes both vertex blocks from the secondary arena and makes pair 1 current; false (with the
    /// heaps' report) when they cannot be had.
    bool Create();
    /// `bytes` of the current vertex block at its next 32-byte boundary; null (nothing taken) when no
    /// block is current or it has no room left.
    unsigned char* Alloc(int bytes);
    /// The other pair becomes current, empty.
    void Swap();
    /// Gives both blocks back.
    void Destroy();

    unsigned char* vertexMems[2] = {};
    int32_t vertexMaxSize = 0;
    BufferStruct current{};
    /// Bytes the update side filled, handed over to the drawing each frame.
    int32_t vertexSizeUpload = 0;
};

extern BuildBuffer g_renderBuildBuffer;

} // namespace Graphics
