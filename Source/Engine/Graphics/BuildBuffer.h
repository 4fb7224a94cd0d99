#pragma once
// The renderer's double-buffered build memory for geometry written every frame: one pair of vertex
// and index blocks is filled while the graphics hardware may still read the other pair, written
// the frame before. Requests are never freed one by one; the swap empties the new pair.

#include <cstdint>

namespace Graphics {

class BuildBuffer {
public:
    static constexpr int kVertexBlockBytes = 0x160000;
    static constexpr int kIndexBlockCount = 0x20000;

    /// The block pair being filled.
    struct BufferStruct {
        int32_t active;     ///< 1 while the update side may allocate, 0 once the render took the pair
        int32_t buf;        ///< which pair, 0 or 1
        unsigned char* vertexMem;
        uint16_t* indexMem;
        int32_t vertexSize; ///< bytes used
        int32_t indexCount; ///< indices used
        int32_t vertexSizeUpload; ///< what the render was handed
        int32_t indexCountUpload;
    };

    /// Takes the four blocks from the physical arenas and makes pair 1 current; false (with the
    /// heaps' report, nothing kept) when they cannot be had.
    bool Create();
    /// `bytes` of the current vertex block, which then keeps a 32-byte margin after the request
    /// rounded up to 32 bytes; null (nothing taken) when that does not fit or no block is current.
    unsigned char* AllocVertices(int bytes);
    /// `count` indices of the current index block; null (nothing taken) when they do not fit or no
    /// block is current.
    uint16_t* AllocIndices(int count);
    /// The render takes the pair: no more update-side requests this frame, and what was filled is
    /// recorded as handed over.
    void HandOverToRender();
    /// The other pair becomes current, empty.
    void Swap();
    /// Gives all four blocks back.
    void Destroy();

    unsigned char* vertexMems[2] = {};
    uint16_t* indexMems[2] = {};
    int32_t vertexMaxSize = 0;
    int32_t indexMaxCount = 0;
    int32_t initFlags = 0;
    BufferStruct current{};
};

extern BuildBuffer g_renderBuildBuffer;

} // namespace Graphics
