/*
 * Turns logic events into changes of a 16-bit count and reports those changes as further events
 * sent to the counter itself. Create fills a new counter from its record and installs
 * xCounterEventCB, which handles events from then on. Steps go through SetCount and NotifyStep,
 * while set, reset and expiry compare the old count with the new one before telling of a change.
 * The record is read again on every reset, so it has to stay loaded as long as the counter.
 */
#include "Engine/Core/x/xCounter.h"

#include "Engine/Core/x/xSerial.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zScene.h"

namespace {

// Takes the record's base again: every earlier flag goes.
void TakeRecordBase(xCounter* c) {
    xBaseInit(c, &c->asset->base);
    c->linkArray = &c->asset->EventLinksNew;
}

// The sum is formed as an int and cut to 16 bits here, so 32767 plus 1 is stored as -32768.
void SetCount(xCounter* c, int value) { c->count = static_cast<int16_t>(value); }

void TellCountIs(xCounter* c) {
    Zozu::EventNotifyCountIs is{};
    is.Value = c->count;
    zEntEvent(c, 0, c, kEventCountIs, &is, FE_NO);
}

// After a step: the change, then the count while positive, else the end.
void NotifyStep(xBase* from, xCounter* c) {
    zEntEvent(from, 0, c, kEventCountChanged, nullptr, FE_NO);
    if (c->count > 0) TellCountIs(c);
    else zEntEvent(c, 0, c, kEventExpired, nullptr, FE_NO);
}

// A step's amount: the record's, or 1 when that is not positive.
int StepOf(const Zozu::EventAny* params) {
    const int amount = static_cast<const Zozu::EventActionOneInt*>(params)->param0.Get();
    return amount > 0 ? amount : 1;
}

// A nonzero id names another counter whose current count is copied; when the id finds no counter,
// the record's literal value is used instead.
int16_t CountToSet(const Zozu::EventActionSetCount* p) {
    if (const uint64_t id = p->id.Get()) {
        const xBase* source = zSceneFindObject(id);
        if (xBaseIsA(source, kCounterTypeIndex)) return static_cast<const xCounter*>(source)->count;
    }
    return p->value.Get();
}

bool MissingParams(const xCounter* c, unsigned int event, const Zozu::EventAny* params) {
    return zEntEventParamsMissing("counter", c, event, params);
}

} // namespace

World::Entity* Zozu::xCounterAsset::Create(World::EntityHandleBase* handle, xCounterAsset* asset) {
    if (!World::xOGEntityRecordFits(handle, asset)) return nullptr;
    xCounter* c = World::xOGEntityNew<xCounter>(handle);
    if (!c) return nullptr;
    c->asset = asset;
    TakeRecordBase(c);
    c->eventFunc = xCounterEventCB;
    c->state = 0;
    c->count = asset->Value.Get();
    return c;
}

void xCounter::Reset() {
    const int16_t before = count;
    TakeRecordBase(this);
    count = asset->Value.Get();
    state = 0;
    if (count != before) zEntEvent(this, 0, this, kEventCountChanged, nullptr, FE_NO);
}

void xCounterEventCB(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params) {
    auto* c = static_cast<xCounter*>(to);
    switch (toEvent) {
    case kEventIncrement:
        if (MissingParams(c, toEvent, params)) return;
        SetCount(c, c->count + StepOf(params));
        NotifyStep(from, c);
        break;
    case kEventDecrement:
        if (MissingParams(c, toEvent, params)) return;
        SetCount(c, c->count - StepOf(params));
        NotifyStep(from, c);
        break;
    case kEventSetCount: {
        if (MissingParams(c, toEvent, params)) return;
        const int16_t value = CountToSet(static_cast<const Zozu::EventActionSetCount*>(params));
        // Setting the present value again sends nothing, unlike a step, which notifies whatever
        // the result.
        if (value == c->count) return;
        c->count = value;
        zEntEvent(from, 0, c, kEventCountChanged, nullptr, FE_NO);
        TellCountIs(c);
        break;
    }
    case kEventReset:
    case kEventDebugReset: {
        const int16_t before = c->count;
        c->state = 0;
        c->count = c->asset->Value.Get();
        if (c->count != before) zEntEvent(from, 0, c, kEventCountChanged, nullptr, FE_NO);
        break;
    }
    // A step down from 1 by 3 leaves -2 before this event; here the count becomes 0, which is a
    // second change to tell. The state turns 1 only after that news has gone out.
    case kEventExpired: {
        const int16_t before = c->count;
        c->count = 0;
        if (before != 0) zEntEvent(from, 0, c, kEventCountChanged, nullptr, FE_NO);
        c->state = 1;
        break;
    }
    default:
        break;
    }
}

void xCounterSave(const xCounter* counter, xSerial* s) {
    xBaseSave(counter, s);
    s->Write(&counter->state, 1, 1);
    s->Write(&counter->count, 2, 1);
}

// The reads must keep the order and sizes of xCounterSave.
void xCounterLoad(xCounter* counter, xSerial* s) {
    uint8_t state = 0;
    int16_t count = 0;
    xBaseLoad(counter, s);
    s->Read(&state, 1, 1);
    s->Read(&count, 2, 1);
    if (!counter) return;
    counter->state = state;
    counter->count = count;
}
