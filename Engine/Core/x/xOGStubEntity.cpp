/*
 * Gives data-only records an entity that carries little more than a handle and a type ID. The four
 * record Create functions all end in one helper, LoadingScreen by way of UIDReference, and ignore
 * their record argument, so no record data reaches the entity.
 */
#include "Engine/Core/x/xOGStubEntity.h"

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Schema/LoadingScreen.h"
#include "Engine/Schema/SoundAnimationCollectibleRecords.h"
#include "Engine/Schema/UIDReference.h"
#include "Engine/Schema/UIWidget.h"

namespace World {

namespace {
constexpr uint32_t kTypeEntity = 2;
} // namespace

// The destructor is called by hand because the memory returns to the main global heap; nothing may
// touch the stub afterwards.
void xOGStubEntity::Deactivate() {
    this->~xOGStubEntity();
    Memory::FreeGlobalHeap(this, Memory::GlobalHeapMain);
}

Entity* xOGStubEntityCreate(EntityHandleBase* handle) {
    xOGStubEntity* stub = xOGEntityNew<xOGStubEntity>(handle);
    if (stub) stub->typeID = kTypeEntity;
    return stub;
}

} // namespace World

World::Entity* Zozu::UIDReference::Create(World::EntityHandleBase* handle, UIDReference*) { return World::xOGStubEntityCreate(handle); }

World::Entity* Zozu::LoadingScreen::Create(World::EntityHandleBase* handle, LoadingScreen*) { return UIDReference::Create(handle, nullptr); }

World::Entity* Zozu::ParticleSink::Create(World::EntityHandleBase* handle, ParticleSink*) { return World::xOGStubEntityCreate(handle); }

World::Entity* Zozu::UI_Motion::Create(World::EntityHandleBase* handle, UI_Motion*) { return World::xOGStubEntityCreate(handle); }
