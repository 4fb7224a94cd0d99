/*
 * Builds, names and frees the queued event records, keeping each node and its argument array as
 * two separate Main heap blocks that are made and released together.
 */
#include "Source/Engine/Scaleform/SFEventNode.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Memory/NewArray.h"

#include <cstring>
#include <new>

namespace Scaleform {

SFEventNode* SFEventNode::Create(unsigned int numArgs) {
    void* block = Memory::AllocGlobalHeap(sizeof(SFEventNode), Memory::GlobalHeapMain, eMemMgrTag_Scaleform, false);
    GFxValue* args = numArgs ? NewArray<GFxValue>(Memory::GlobalHeapMain, eMemMgrTag_Scaleform, numArgs) : nullptr;
    // Both allocations have been tried by now, so either one may have succeeded alone; whatever
    // was obtained goes back and the caller sees only a whole node or null.
    if (!block || (numArgs && !args)) {
        OSReport("Scaleform::SFEventNode: no memory for an event with %u arguments; it is dropped\n", numArgs);
        if (block) Memory::FreeGlobalHeap(block, Memory::GlobalHeapMain);
        DeleteArray(Memory::GlobalHeapMain, args, numArgs);
        return nullptr;
    }
    auto* node = new (block) SFEventNode();
    node->arg = args;
    node->numArgs = numArgs;
    return node;
}

void SFEventNode::Destroy(SFEventNode* node) {
    if (!node) return;
    // The array goes first because its pointer and count are stored in the node.
    DeleteArray(Memory::GlobalHeapMain, node->arg, node->numArgs);
    node->~SFEventNode();
    Memory::FreeGlobalHeap(node, Memory::GlobalHeapMain);
}

void SFEventNode::SetStr(const char* name) {
    // A 60-character name keeps its first 51, with the terminator in str[51], the last byte; a
    // null name becomes an empty string.
    const size_t n = name ? strnlen(name, kMaxStr) : 0;
    if (n) std::memcpy(str, name, n);
    str[n] = '\0';
}

} // namespace Scaleform
