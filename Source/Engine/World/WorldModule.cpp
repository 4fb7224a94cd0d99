/*
 * Drives per-frame render updates for entities through a fixed-capacity list of their handles.
 * Stage 0 start-up allocates the list and sets up the model instance article pool, shutdown frees
 * both, and StepEnd walks the list in between. Each handle stores its own position, so adding,
 * removing and the membership test need no search; the list and that stored position must change
 * together.
 */
#include "Source/Engine/World/WorldModule.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/System/Globals.h"
#include "Source/Engine/World/Entity.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/ModelInstanceArticle.h"

WorldModule::WorldModule() {
    events.stage[0] = System::kEventStartup | System::kEventShutdown | System::kEventStepEnd | System::kEventUpdate;
}

// The world holds one run reference from start-up; once the program quits, the update gives it back
// and the frame loop ends.
void WorldModule::Startup(int stage) {
    // A pool already in place means start-up has run, so a repeated call takes no second run
    // reference.
    if (stage != 0 || entitiesUpdateRender.pool) return;
    ++Globals::runrc.count;
    void* block = Memory::AllocGlobalHeap(sizeof(World::EntityHandleBase*) * kUpdateRenderCapacity, Memory::GlobalHeapMain, 16,
                                          eMemMgrTag_EntityMisc, false);
    entitiesUpdateRender.pool = static_cast<World::EntityHandleBase**>(block);
    // Without a block the capacity stays 0, so AddToUpdateRender finds the list full and refuses
    // the handle instead of writing through null.
    entitiesUpdateRender.poolSize = block ? kUpdateRenderCapacity : 0;
    entitiesUpdateRender.size = 0;
    if (!World::ModelInstanceArticlePool::Init()) OSReport("WorldModule: no memory for the model instance article pool\n");
}

void WorldModule::Shutdown(int stage) {
    if (stage != 0) return;
    World::ModelInstanceArticlePool::Destroy();
    Memory::FreeGlobalHeap(entitiesUpdateRender.pool, Memory::GlobalHeapMain);
    entitiesUpdateRender = {};
    World::ForgetReportedTypes();
}

void WorldModule::Update(int) {
    if (Globals::quitting) --Globals::runrc.count;
}

void WorldModule::StepEnd(int stage) {
    if (stage != 0) return;
    // The size is read again at every step: entries added meanwhile are visited in this walk.
    for (int i = 0; i < entitiesUpdateRender.size; ++i) {
        World::EntityHandleBase* h = entitiesUpdateRender[i];
        // A handle without references or without an entity is skipped but keeps its entry.
        if (h->rc.count > 0 && h->entity) h->entity->UpdateRender();
    }
}

bool WorldModule::IsListed(const World::EntityHandleBase* h) const {
    const int slot = h->updateRenderSlot;
    // A removed handle keeps its old slot number, so the number alone proves nothing: the entry
    // there must point back to this handle.
    return slot >= 0 && slot < entitiesUpdateRender.size && entitiesUpdateRender[slot] == h;
}

bool WorldModule::AddToUpdateRender(World::EntityHandleBase* h) {
    if (IsListed(h)) return true;
    if (entitiesUpdateRender.size == entitiesUpdateRender.poolSize) {
        OSReport("update-render list full (%d entities): entity 0x%016llX %s gets no render updates\n", entitiesUpdateRender.poolSize,
                 static_cast<unsigned long long>(h->blobUID), h->TypeName());
        return false;
    }
    h->updateRenderSlot = entitiesUpdateRender.size;
    entitiesUpdateRender.PushBack(h);
    return true;
}

void WorldModule::RemoveFromUpdateRender(World::EntityHandleBase* h) {
    if (!IsListed(h)) return;
    World::EntityHandleBase* last = entitiesUpdateRender.Back();
    // Removing the first of three entries puts the third in slot 0, so order is not kept. Removing
    // the last entry just copies it onto itself.
    entitiesUpdateRender[h->updateRenderSlot] = last;
    last->updateRenderSlot = h->updateRenderSlot;
    --entitiesUpdateRender.size;
}

namespace {
WorldModule gWorldModule;
System::ModuleRegistrator gWorldRegistrator(&gWorldModule, "WorldModule");
} // namespace

WorldModule* World::worldModule = &gWorldModule;
