/*
 * Runs the physics kit and the one simulation world inside it. HavokStartup starts the kit over
 * the engine's heap, lets the game make its companion objects and then makes the world.
 * HavokShutdown releases companions, containers and world before it stops the kit, and
 * HavokRebuildWorld replaces the world while the kit keeps running. The world pointer also serves
 * as the sign that there is something to rebuild.
 */
#include "Source/Engine/Physics/HavokWorld.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Assert.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsMemory.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Physics/PhysicsDataContainer.h"

#include <cstdint>
#include <initializer_list>

namespace Physics {

namespace {

PhysicsKit::PhysicsWorld* ghkSimWorld = nullptr;

constexpr uint32_t Layers(std::initializer_list<int> layers) {
    uint32_t bits = 0;
    // Layer numbers become bit positions, so they must lie in 0 to 31: {1, 2, 15} gives 0x2 + 0x4
    // + 0x8000 = 0x8006.
    for (int l : layers) bits |= 1u << l;
    return bits;
}

// Row L: the layers of 1 to 19 that layer L touches (the matrix is symmetric).
constexpr uint32_t kLayerRows[20] = {
    0,
    Layers({4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 18, 19}),
    Layers({4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 17, 18, 19}),
    Layers({4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19}),
    Layers({1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}),
    Layers({1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 17, 18, 19}),
    Layers({1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 15, 17, 18, 19}),
    Layers({1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 15, 17, 18, 19}),
    Layers({1, 2, 15}),
    Layers({1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 17, 18, 19}),
    Layers({1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19}),
    Layers({1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 13, 15, 17, 18}),
    Layers({1, 2, 3, 4, 5, 6, 7, 9, 10, 15, 17}),
    Layers({1, 2, 3, 4, 5, 6, 9, 10, 11, 13, 14, 15, 19}),
    Layers({3, 4, 9, 10, 13, 17}),
    Layers({4, 6, 7, 8, 10, 11, 12, 13, 17, 18}),
    Layers({1, 3, 4}),
    Layers({1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 14, 15}),
    Layers({1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 15}),
    Layers({1, 2, 3, 4, 5, 6, 7, 9, 10, 13}),
};

void CreateWorld() {
    PhysicsKit::WorldInfo info;
    info.gravity = {0.0f, kWorldGravityY, 0.0f};
    info.boxMin = {-kWorldHalfExtent, -kWorldHalfExtent, -kWorldHalfExtent};
    info.boxMax = {kWorldHalfExtent, kWorldHalfExtent, kWorldHalfExtent};
    info.border = PhysicsKit::BorderBehaviour::FixBodies;
    info.deactivation = true;
    info.continuousSimulation = true;
    ghkSimWorld = PhysicsKit::PhysicsWorld::create(info);
    if (!ghkSimWorld) OSPanic("HavokWorld.cpp", __LINE__, "physics: the physics world could not be made\n");
    PhysicsKit::PhysicsFilter* filter = CreateLayerFilter();
    ghkSimWorld->setFilter(filter);
    // The reference that came with CreateLayerFilter is given up here, after setFilter, so this
    // function keeps no claim on the filter.
    filter->removeReference();
    Host::TracePrint(Host::Trace::Physics, "physics world gravity %g %g %g box %g", 0.0, static_cast<double>(kWorldGravityY), 0.0,
                     static_cast<double>(kWorldHalfExtent));
}

void ReleaseWorld() {
    if (ghkSimWorld) ghkSimWorld->removeReference();
    // Cleared so that GetSimWorld returns null rather than a world this module has let go.
    ghkSimWorld = nullptr;
}

} // namespace

PhysicsKit::PhysicsFilter* CreateLayerFilter() {
    PhysicsKit::PhysicsFilter* filter = PhysicsKit::PhysicsFilter::create();
    // Each bit but bit 0, so the call below leaves pairs with layer 0 as the new filter has them.
    const uint32_t layers1To31 = ~1u;
    filter->disableCollisionsUsingBitfield(layers1To31, layers1To31);
    // Must follow the disabling call, which would clear the rows again. Layers 20 to 31 have no
    // row and so stay cut off from layers 1 to 31.
    for (int layer = 1; layer < 20; ++layer) filter->enableCollisionsUsingBitfield(1u << layer, kLayerRows[layer]);
    return filter;
}

void* HavokAlloc(size_t size, size_t alignment) {
    if (size == 0) return nullptr;
    if (alignment < 16) alignment = 16;
    // The pools' 16, 32 and 48-byte blocks keep the kit's alignment of 16; the 4-byte pool would not.
    const size_t asked = size < 16 && alignment == 16 ? 16 : size;
    void* block = Memory::AllocGlobalHeap(asked, Memory::GlobalHeapMain, alignment, eMemMgrTag_Havok, false);
    VYRN_ASSERT(block == nullptr || reinterpret_cast<uintptr_t>(block) % alignment == 0);
    return block;
}

void HavokFree(void* block) { Memory::FreeGlobalHeap(block, Memory::GlobalHeapMain); }

namespace {
KitCompanionHooks gCompanions;
} // namespace

// Keeps a copy, so the caller's struct need not live on. It has to run before HavokStartup for
// make(true) to be called; a null pointer in either hook is skipped.
void RegisterKitCompanions(const KitCompanionHooks& hooks) { gCompanions = hooks; }

void HavokStartup() {
    Memory::gInHavokInit = 1;
    const bool started = PhysicsKit::PhysicsInit(PhysicsKit::PhysicsHeapHooks{&HavokAlloc, &HavokFree});
    // Lowered before the result is tested, so the flag covers PhysicsInit alone and neither the
    // companions nor the world.
    Memory::gInHavokInit = 0;
    Memory::havokIndex = 0;
    if (!started) OSPanic("HavokWorld.cpp", __LINE__, "physics: the physics kit could not start\n");
    if (gCompanions.make) gCompanions.make(true);
    CreateWorld();
}

void HavokShutdown() {
    // The companions go while the world still exists. They, the containers and the world must all
    // be gone before PhysicsQuit, since they hold objects of the kit.
    if (gCompanions.release) gCompanions.release(true);
    ReleaseAllPhysicsContainers();
    ReleaseWorld();
    Memory::gInHavokDeinit = 1;
    PhysicsKit::PhysicsQuit();
    Memory::gInHavokDeinit = 0;
}

void HavokRebuildWorld() {
    if (!ghkSimWorld) return;
    if (gCompanions.release) gCompanions.release(false);
    ReleaseWorld();
    // ghkSimWorld is null while `make` runs, here as in HavokStartup, so a hook that asks
    // GetSimWorld for the world gets null.
    if (gCompanions.make) gCompanions.make(false);
    CreateWorld();
}

PhysicsKit::PhysicsWorld* GetSimWorld() { return ghkSimWorld; }

} // namespace Physics
