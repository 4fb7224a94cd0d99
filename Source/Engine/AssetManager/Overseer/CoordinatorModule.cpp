/*
 * Ties the coordinator's life to the engine's module events. Startup creates it, the first update
 * queues the domain named by the boot INI, each update steps it and shutdown deletes it. The
 * priorities place its life inside that of the domain module.
 */
#include "Source/Engine/AssetManager/Overseer/CoordinatorModule.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/AssetManager/AssetNew.h"
#include "Source/Engine/AssetManager/Configs/ConfigManager.h"
#include "Source/Engine/AssetManager/Domains/DomainModule.h"
#include "Source/Engine/AssetManager/Overseer/Coordinator.h"
#include "Source/Engine/System/StartupConfig.h"

using namespace System;

namespace Overseer {

CoordinatorModule::CoordinatorModule() { events.stage[0] = kEventStartup | kEventShutdown | kEventFirstUpdate | kEventUpdate; }

const RelativePriority* CoordinatorModule::GetPriority(int& count) const {
    // Starting after the domain module and shutting down before it keeps that module up for as
    // long as load sets exist. The rows are filled at each call, so domainModule is read then and
    // not during static initialisation.
    static RelativePriority r[2];
    r[0] = {PRIORITY_AFTER, Domains::domainModule, kEventStartup};
    r[1] = {PRIORITY_BEFORE, Domains::domainModule, kEventShutdown};
    return RelationTable(r, count);
}

void CoordinatorModule::Startup(int stage) {
    if (stage == 0 && !coordinator) coordinator = AssetManager::New<Coordinator>();
}

void CoordinatorModule::Shutdown(int stage) {
    if (stage != 0) return;
    AssetManager::Delete(coordinator);
    // Cleared so that GetCoordinator returns null and later updates do nothing.
    coordinator = nullptr;
}

void CoordinatorModule::FirstUpdate(int stage) {
    if (stage != 0 || !coordinator || (contextFlags & 0x2)) return;
    Configs::ConfigManager* configs = Configs::GetConfigManager();
    const char* bootINI = System::config->loader.bootINIFile;
    const char* first = configs ? configs->GetValue(bootINI, "Default", "FirstDomain") : nullptr;
    if (!first) {
        // A boot file that was not read has been reported already; one without the key would load
        // nothing without a word.
        if (configs && configs->FindFile(bootINI)) OSReport("%s: no FirstDomain key in its Default section: no domain is loaded at start-up\n", bootINI);
        return;
    }
    LoadSet* set = coordinator->GetNewLoadSet();
    if (!set) return;
    // The domain has to be in the set before the load starts; the coordinator's updates then step
    // the set.
    set->AddDomain(first, coordinator->langID);
    set->StartLoad();
}

void CoordinatorModule::Update(int stage) {
    if (stage == 0 && coordinator) coordinator->Update();
}

namespace {
// The module stands before its registrator because objects in one source file are constructed in
// order.
CoordinatorModule gCoordinatorModule;
ModuleRegistrator gCoordinatorRegistrator(&gCoordinatorModule, "CoordinatorModule");
} // namespace

// An address constant, so it is set before constructors in other source files run.
CoordinatorModule* coordinatorModule = &gCoordinatorModule;

} // namespace Overseer
