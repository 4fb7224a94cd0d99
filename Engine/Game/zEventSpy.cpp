/*
 * Creates the event spy and routes events to it: Init installs a plain function as the callback,
 * and that function passes each event on to the virtual HandleEvent.
 */
#include "Engine/Game/zEventSpy.h"

#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Game/zEntEvent.h"

zEventSpy** zEventSpy::spyList = nullptr;
int zEventSpy::spyCount = 0;

World::Entity* Zozu::zEventSpyAsset::Create(World::EntityHandleBase* handle, zEventSpyAsset* asset) {
    zEventSpy* spy = World::xOGEntityNew<zEventSpy>(handle);
    if (spy) spy->Init(asset);
    return spy;
}

void zEventSpy::Init(Zozu::zEventSpyAsset* record) {
    xBaseInit(this, &record->base);
    asset = record;
    eventFunc = &EventSpyEventWrapper;
}

void zEventSpy::Reset() { timesTrapped = 0; }
void zEventSpy::Setup() { timesTrapped = 0; }

// Enable and Disable touch only their one bit, so the other base flags survive; the sender and the
// parameters are not used.
void zEventSpy::HandleEvent(xBase*, unsigned int event, Zozu::EventAny*) {
    if (event == kEventEnable) baseFlags |= kBaseEnabled;
    else if (event == kEventDisable) baseFlags &= static_cast<uint16_t>(~kBaseEnabled);
    else if (event == kEventReset || event == kEventDebugReset) Reset();
}

void zEventSpy::DestroySpyList() {
    spyList = nullptr;
    spyCount = 0;
}

// The cast is unchecked: install this callback only on a zEventSpy.
void EventSpyEventWrapper(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
    static_cast<zEventSpy*>(to)->HandleEvent(from, event, params);
}
