#include "Engine/Game/zBTFactory.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Platform/Console/OS/OS.h"

zFactory zBTFactory::factory;

void zBTFactory::SceneInit() {
    factory = zFactory();
    void* block = xMemAlloc(Memory::GlobalHeapMain, kHeapBytes, 0, eMemMgrTag_Enemy);
    if (block) factory.Initialize(block, kHeapBytes, nullptr);
}

void zBTFactory::SceneExit() { factory = zFactory(); }

void* zBTFactory::Allocate(unsigned int size) {
    if (!Ready()) return nullptr;
    void* block = factory.AllocMem(size, kMemType);
    // A full heap turns every leaf made after it into the always-fail action; once is enough to say so.
    static bool reportedFull = false;
    if (!block && !reportedFull) {
        reportedFull = true;
        OSReport("behaviour tree: the factory has no room for a block of %u bytes; leaves that cannot be made fail\n", size);
    }
    return block;
}

void zBTFactory::Destroy(void* block) {
    if (block && Ready()) factory.DeallocMem(block);
}
