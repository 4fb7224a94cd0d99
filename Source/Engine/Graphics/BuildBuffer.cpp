// Waits for the renderer: only the vertex blocks exist, the ones the HOME button menu borrows while
// it runs, and geometry takes its index lists from them too; the index blocks come with the renderer.
#include "Source/Engine/Graphics/BuildBuffer.h"

#include "Source/Engine/Memory/GlobalHeap.h"

namespace Graphics {

BuildBuffer g_renderBuildBuffer;

bool BuildBuffer::Create() {
    vertexMaxSize = kVertexBlockBytes;
    current = {};
    for (unsigned char*& block : vertexMems) {
        block = static_cast<unsigned char*>(Memory::AllocPhysicalMemory(kVertexBlockBytes, 32, Memory::PHYS_MEM_SECONDARY));
    }
    if (!vertexMems[0] || !vertexMems[1]) {
        Destroy();
        return false;
    }
    Swap();
    return true;
}

unsigned char* BuildBuffer::Alloc(int bytes) {
    if (!current.active || !current.vertexMem || bytes < 0) return nullptr;
    const int64_t start = (int64_t{current.vertexSize} + 31) & ~int64_t{31};
    if (start + bytes > vertexMaxSize) return nullptr;
    current.vertexSize = static_cast<int32_t>(start + bytes);
    return current.vertexMem + start;
}

void BuildBuffer::Swap() {
    current.buf = current.buf == 0 ? 1 : 0;
    current.vertexMem = vertexMems[current.buf];
    current.vertexSize = 0;
    current.active = 1;
}

void BuildBuffer::Destroy() {
    current.active = 0;
    current.vertexMem = nullptr;
    for (unsigned char*& block : vertexMems) {
        if (block) Memory::FreePhysicalMemory(block, 1, Memory::PHYS_MEM_MAIN);
        block = nullptr;
    }
}

} // namespace Graphics
