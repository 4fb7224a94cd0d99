#pragma once
// A static builder with buffers of its own: its vertex stream and index display list lie in one block
// that its owner allocated, and that the holder gives back through the owner's allocator.

#include "Source/Engine/Graphics/Builder.h"
#include "Source/Engine/Memory/AbstractAllocator.h"

namespace Graphics {

struct StaticHolder {
    /// Attaches the builder for rendering, marked as updated on the update thread.
    void Attach();
    /// Marks the builder detached and has the scene graph detach it after this frame is drawn.
    void TailDetach();
    /// Gives the block back through the allocator's free callback.
    void Destroy(Memory::AbstractAllocator& a);

    StaticBuilder builder;
    /// The builder's vertex stream record, and where the stream and the index list lie in the block.
    VertexBuffer vertexBuffer;
    const void* fixedVertexBuffer = nullptr;
    const void* fixedIndexBuffer = nullptr;
    unsigned char* builderMem = nullptr;
    int builderMemSize = 0;
};

} // namespace Graphics
