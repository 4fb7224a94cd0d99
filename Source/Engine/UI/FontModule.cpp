#include "Source/Engine/UI/FontModule.h"

#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityManager.h"

namespace UI {

FontModule::FontModule() {
    using namespace System;
    events.stage[0] = kEventStartup | kEventShutdown | kEventStepBegin | kEventStepEnd | kEventFinalStepEnd | kEventFirstUpdate;
}

unsigned long long FontModule::prototypeID = 0;

World::EntityHandleBase* FontModule::GetImmediatePrototypeHandle() {
    const World::EntityManager* manager = World::GetEntityManager();
    World::EntityHandleBase* h = manager && prototypeID ? manager->FindHandle(prototypeID) : nullptr;
    // The kept handle is checked against the registry: a domain unload may have taken it away.
    if (h && h == immediatePrototypeHandle) return h;
    immediatePrototypeHandle = nullptr;
    holdsPrototype = false;
    if (!h || h->typeID != Util::RTTID_IndexOfName("ImmediateModel")) return nullptr;
    if (h->rc.count == 0) {
        h->Activate(Util::Referrer{});
        holdsPrototype = h->entity != nullptr;
    }
    immediatePrototypeHandle = h;
    return h;
}

void FontModule::Shutdown(int) {
    // Only the reference this module took is given back: another holder's stays its own.
    if (immediatePrototypeHandle && holdsPrototype && immediatePrototypeHandle->rc.count >= 1) immediatePrototypeHandle->Release(Util::Referrer{});
    immediatePrototypeHandle = nullptr;
    holdsPrototype = false;
}

namespace {
FontModule gFontModule;
System::ModuleRegistrator gFontRegistrator(&gFontModule, "Font.cpp");
} // namespace

FontModule* fontModule = &gFontModule;

} // namespace UI
