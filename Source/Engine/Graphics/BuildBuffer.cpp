// Waits for the renderer: only the vertex blocks exist, the ones the HOME button menu borrows while
// it runs; the index blocks and the allocations of geometry come with the renderer.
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
