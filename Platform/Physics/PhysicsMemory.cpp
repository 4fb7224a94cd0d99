/*
 * Hands out and takes back blocks through one installed pair of hooks, counting those still out.
 * The hooks, the started flag and the count are shared by everything here. PhysicsInit has to run
 * before the first allocation and also points Bullet's global allocators at the same functions, so
 * Bullet's blocks are counted too. PhysicsQuit undoes this once the count is back at zero.
 */
#include "Platform/Physics/PhysicsMemory.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Assert.h"
#include "Platform/Physics/PhysicsReferenced.h"

#include <LinearMath/btAlignedAllocator.h>

namespace PhysicsKit {
namespace {

PhysicsHeapHooks sHooks;
bool sInitialised = false;
uint32_t sLiveBlocks = 0;

void* BulletAlignedAllocate(size_t size, int alignment) {
    return PhysicsAllocate(size, static_cast<size_t>(alignment));
}
void* BulletAllocate(size_t size) { return PhysicsAllocate(size, 16); }

} // namespace

bool PhysicsInit(const PhysicsHeapHooks& hooks) {
    if (sInitialised) {
        OSReport("physics: already started\n");
        return false;
    }
    if (hooks.allocate == nullptr || hooks.release == nullptr) {
        OSReport("physics: no heap to start on\n");
        return false;
    }
    sHooks = hooks;
    sInitialised = true;
    btAlignedAllocSetCustom(BulletAllocate, PhysicsRelease);
    btAlignedAllocSetCustomAligned(BulletAlignedAllocate, PhysicsRelease);
    return true;
}

void PhysicsQuit() {
    if (!sInitialised) {
        return;
    }
    // Checked while the hooks are still in place: a block given back later would find no hook to
    // go to.
    VYRN_ASSERT(PhysicsReferenced::LiveObjects() == 0);
    VYRN_ASSERT(sLiveBlocks == 0);
    sInitialised = false;
    sHooks = PhysicsHeapHooks{};
    btAlignedAllocSetCustom(nullptr, nullptr);
    btAlignedAllocSetCustomAligned(nullptr, nullptr);
}

bool PhysicsIsInitialised() { return sInitialised; }

void* PhysicsAllocate(size_t size, size_t alignment) {
    VYRN_ASSERT(sInitialised);
    if (alignment < 16) {
        alignment = 16;
    }
    // An empty request asks for one byte, so that null from the heap can only mean a refusal.
    void* block = sHooks.allocate(size == 0 ? 1 : size, alignment);
    if (block == nullptr) {
        OSPanic("PhysicsMemory.cpp", __LINE__, "physics: out of memory (%zu bytes, alignment %zu)\n", size, alignment);
    }
    ++sLiveBlocks;
    return block;
}

void PhysicsRelease(void* block) {
    if (block == nullptr) {
        return;
    }
    VYRN_ASSERT(sInitialised && sLiveBlocks > 0);
    --sLiveBlocks;
    sHooks.release(block);
}

uint32_t PhysicsLiveBlocks() { return sLiveBlocks; }

} // namespace PhysicsKit
