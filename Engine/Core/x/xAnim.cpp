// State lookups and the temporary pools of animation tables; evaluation, part visibility and
// reference models wait for the pose code and do nothing yet.
#include "Engine/Core/x/xAnim.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xString.h"
#include "Platform/Console/OS/OS.h"

#include <cstring>

xMemPool sxAnimTempTranPool;
xMemPool sxAnimTempStatePool;

namespace {

void TempPoolInit(xMemPool* pool, unsigned int size, unsigned int count) {
    *pool = xMemPool{};
    pool->Size = static_cast<uint16_t>(size);
    if (count == 0) return;
    void* block = xMemAlloc(Memory::GlobalHeapMain, size * count, 0, eMemMgrTag_Anim);
    if (!block) {
        OSReport("xAnim: no memory for %u temporary elements of %u bytes\n", count, size);
        return;
    }
    xMemPoolAddElements(pool, block, count);
}

// Elements link through their first word (both records start with their Next pointer).
void* TempPoolTake(xMemPool* pool, const char* what) {
    void* element = pool->FreeList;
    if (!element) {
        OSReport("xAnim: the temporary %s pool is exhausted (%u elements)\n", what, pool->Total);
        return nullptr;
    }
    void* next;
    std::memcpy(&next, element, sizeof next);
    pool->FreeList = next;
    return element;
}

} // namespace

xAnimState* xAnimTableGetStateID(xAnimTable* table, uint32_t id) {
    if (!table) return nullptr;
    for (xAnimState* s = table->StateList; s; s = s->Next)
        if (s->ID == id) return s;
    return nullptr;
}

xAnimState* xAnimTableGetState(xAnimTable* table, const char* name) { return xAnimTableGetStateID(table, xStrHash(name)); }

void xAnimTempTransitionInit(unsigned int count) { TempPoolInit(&sxAnimTempTranPool, sizeof(xAnimTransition), count); }
void xAnimTempStateInit(unsigned int count) { TempPoolInit(&sxAnimTempStatePool, sizeof(xAnimState), count); }

xAnimTransition* xAnimTempTransitionAlloc(const xAnimTransition* templ) {
    auto* t = static_cast<xAnimTransition*>(TempPoolTake(&sxAnimTempTranPool, "transition"));
    if (!t) return nullptr;
    *t = templ ? *templ : xAnimTransition{};
    t->Next = nullptr;
    t->Flags |= AnimTran_Temp;
    return t;
}

xAnimState* xAnimTempStateAlloc(const xAnimState* state) {
    auto* copy = static_cast<xAnimState*>(TempPoolTake(&sxAnimTempStatePool, "state"));
    if (!copy) return nullptr;
    *copy = *state;
    copy->Next = nullptr;
    copy->Flags |= AnimState_Temp;
    return copy;
}

void xAnimPlayEval(xAnimPlay*, void*) {}
void xModelEval(World::xOGModel*) {}
void xModelUpdatePartsVis(World::xOGModel*) {}
void xAnimPlayUpdateRefModels(World::xOGModel*, float) {}
void xAnimPlayEvalRefModels(World::xOGModel*) {}
