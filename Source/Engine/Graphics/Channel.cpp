/*
 * Channel makes and owns the one allocation while PostRenderChannel only borrows its pointer, so
 * Channel::Create has to run first; Channel::Destroy clears both pointers so the borrowed one
 * cannot dangle.
 */
#include "Source/Engine/Graphics/Channel.h"

#include "Source/Engine/Memory/GlobalHeap.h"

namespace Graphics {

void* Channel::buffer = nullptr;
void* PostRenderChannel::buffer = nullptr;

void Channel::Create(OSThread*, OSThread*) {
    buffer = Memory::AllocGlobalHeap(kBufferBytes, Memory::GlobalHeapMain, 16, eMemMgrTag_RenderBuffer, false);
}

void Channel::Destroy() {
    Memory::FreeGlobalHeap(buffer, Memory::GlobalHeapMain);
    buffer = nullptr;
    PostRenderChannel::buffer = nullptr;
}

void PostRenderChannel::Create(OSThread*, OSThread*) { buffer = Channel::buffer; }

} // namespace Graphics
