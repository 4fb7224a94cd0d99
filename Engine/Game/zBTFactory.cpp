#include "Engine/Game/zBTFactory.h"

#include "Engine/Core/x/xMemMgr.h"

zFactory zBTFactory::factory;

void zBTFactory::SceneInit() {
    factory = zFactory();
    void* block = xMemAlloc(Memory::GlobalHeapMain, kHeapBytes, 0, eMemMgrTag_Enemy);
    if (block) factory.Initialize(block, kHeapBytes, nullptr);
}

void zBTFactory::SceneExit() { factory = zFactory(); }

void* zBTFactory::Allocate(unsigned int size) { return Ready() ? factory.AllocMem(size, kMemType) : nullptr; }

void zBTFactory::Destroy(void* block) {
    if (block && Ready()) factory.DeallocMem(block);
}
