/*
 * Ties the life of the DomainMgr to the stage 0 events: made at start-up, run on update, deleted
 * at shut-down. The priorities nest that life inside the boot-strap module's, which starts earlier
 * and shuts down later. Other code reaches the manager through domainModule.
 */
#include "Source/Engine/AssetManager/Domains/DomainModule.h"

#include "Source/Engine/AssetManager/AssetNew.h"
#include "Source/Engine/AssetManager/Domains/DomainMgr.h"
#include "Source/Engine/AssetManager/Loader/BootStrapModule.h"
#include "Source/Engine/TRC/TRCModule.h"

using namespace System;

namespace Domains {

DomainModule::DomainModule() { events.stage[0] = kEventStartup | kEventShutdown | kEventUpdate; }

const RelativePriority* DomainModule::GetPriority(int& count) const {
    static RelativePriority r[2];
    r[0] = {PRIORITY_AFTER, Loader::bootStrapModule, kEventStartup};
    r[1] = {PRIORITY_BEFORE, Loader::bootStrapModule, kEventShutdown};
    return RelationTable(r, count);
}

void DomainModule::Startup(int stage) {
    if (stage == 0 && !domainMgr) domainMgr = AssetManager::New<DomainMgr>();
}

void DomainModule::Shutdown(int stage) {
    if (stage != 0) return;
    AssetManager::Delete(domainMgr);
    // Cleared so that GetDomainMgr gives null from here on and a later Startup makes a new
    // manager.
    domainMgr = nullptr;
}

void DomainModule::Update(int stage) {
    if (stage != 0 || !domainMgr || TRC::IsShutdownInProgress()) return;
    domainMgr->Update();
}

namespace {
DomainModule gDomainModule;
ModuleRegistrator gDomainRegistrator(&gDomainModule, "DomainModule");
} // namespace

DomainModule* domainModule = &gDomainModule;

} // namespace Domains
