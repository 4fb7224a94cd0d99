/*
 * Hands out per-frame vertex and index memory by moving a fill mark forward in the current pair of
 * blocks. After Create, a frame's requests are followed by HandOverToRender, which records the
 * marks, and Swap, which turns to the other pair and resets them. Pointers handed out stay usable
 * only until their pair becomes current again.
 */
#include "Source/Engine/Graphics/BuildBuffer.h"

#include "Source/Engine/Memory/GlobalHeap.h"

namespace Graphics {

BuildBuffer g_renderBuildBuffer;

namespace {

constexpr int kBlockAlign = 32;
// Kept free after every vertex request.
constexpr int64_t kVertexMargin = 32;
// Two bytes per index: 0x20000 indices take 0x40000 bytes.
constexpr int kIndexBlockBytes = BuildBuffer::kIndexBlockCount * 2;

void* TakeBlock(int bytes) { return Memory::AllocPhysicalMemory(bytes, kBlockAlign, Memory::PHYS_MEM_SECONDARY); }

} // namespace

bool BuildBuffer::Create() {
    vertexMaxSize = kVertexBlockBytes;
    indexMaxCount = kIndexBlockCount;
    initFlags = 0;
    for (int pair = 0; pair < 2; ++pair) {
        vertexMems[pair] = static_cast<unsigned char*>(TakeBlock(kVertexBlockBytes));
        indexMems[pair] = static_cast<uint16_t*>(TakeBlock(kIndexBlockBytes));
    }
    // Leaves buf at 0, so the Swap below selects pair 1.
    current = {};
    if (!vertexMems[0] || !vertexMems[1] || !indexMems[0] || !indexMems[1]) {
        // Some blocks may have been had; Destroy frees those and skips the null ones.
        Destroy();
        return false;
    }
    Swap();
    return true;
}

unsigned char* BuildBuffer::AllocVertices(int bytes) {
    if (!current.vertexMem || bytes < 0) return nullptr;
    // A request for 100 bytes takes 128 + 32 = 160. Rounding keeps every start 32-byte aligned,
    // and 64-bit sums keep a huge request from wrapping past the limit test.
    const int64_t taken = ((int64_t{bytes} + 31) & ~int64_t{31}) + kVertexMargin;
    if (current.vertexSize + taken > vertexMaxSize) return nullptr;
    unsigned char* start = current.vertexMem + current.vertexSize;
    current.vertexSize += static_cast<int32_t>(taken);
    return start;
}

uint16_t* BuildBuffer::AllocIndices(int count) {
    // Indices are packed without rounding or margin, so a request may fill the block to its last
    // index.
    if (!current.indexMem || count < 0 || int64_t{current.indexCount} + count > indexMaxCount) return nullptr;
    uint16_t* start = current.indexMem + current.indexCount;
    current.indexCount += count;
    return start;
}

void BuildBuffer::HandOverToRender() {
    current.active = 0;
    current.vertexSizeUpload = current.vertexSize;
    current.indexCountUpload = current.indexCount;
}

void BuildBuffer::Swap() {
    current.buf = current.buf == 0 ? 1 : 0;
    current.vertexMem = vertexMems[current.buf];
    current.indexMem = indexMems[current.buf];
    current.vertexSize = current.indexCount = 0;
    current.vertexSizeUpload = current.indexCountUpload = 0;
    current.active = 1;
}

// Clearing the current pointers makes later requests return null, and clearing the block pointers
// makes a second call harmless.
void BuildBuffer::Destroy() {
    current.active = 0;
    current.vertexMem = nullptr;
    current.indexMem = nullptr;
    for (int pair = 0; pair < 2; ++pair) {
        if (vertexMems[pair]) Memory::FreePhysicalMemory(vertexMems[pair], 1, Memory::PHYS_MEM_MAIN);
        if (indexMems[pair]) Memory::FreePhysicalMemory(indexMems[pair], 1, Memory::PHYS_MEM_MAIN);
        vertexMems[pair] = nullptr;
        indexMems[pair] = nullptr;
    }
}

} // namespace Graphics
