/*
 * Counts a running timer down and sends it the expired event when its time is used up. Creation
 * and reset both leave the timer stopped with a newly drawn start time; events then start it, stop
 * it or change the time left. The update acts on state 1 alone, so a stopped timer keeps its
 * remaining seconds.
 */
#include "Engine/Core/x/xTimer.h"

#include "Engine/Core/x/xSerial.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zEntEvent.h"

namespace {

// The widest range whose doubled width still fits the draw's 32 bits.
constexpr uint32_t kMaxRangeMs = 0x7FFFFFFF;

uint32_t RangeMs(float randomness) {
    const float ms = 1000.0f * randomness;
    if (!(ms >= 1.0f)) return 0; // negative, NaN or below a millisecond: no variation
    // Converting a float too large for the integer type is undefined, so big values are capped
    // before the cast.
    if (ms >= static_cast<float>(kMaxRangeMs)) return kMaxRangeMs;
    return static_cast<uint32_t>(ms);
}

bool MissingParams(const xTimer* t, unsigned int event, const Zozu::EventAny* params) {
    return zEntEventParamsMissing("timer", t, event, params);
}

float SecondsOf(const Zozu::EventAny* params) { return static_cast<const Zozu::EventActionOneFloat*>(params)->param0.Get(); }

} // namespace

float xTimerStartTime(const Zozu::xTimerAsset* asset) {
    const float value = asset->Value.Get();
    const uint32_t n = RangeMs(asset->Randomness.Get());
    if (n == 0) return value;
    const uint32_t m = xrand_GenRandInt32() % (2 * n);
    // The unsigned difference wraps below zero and the signed cast turns it back into a negative
    // number. For a randomness of 0.25, n is 250, m runs from 0 to 499 and the offset from -250 to
    // 249 ms.
    const int32_t offsetMs = static_cast<int32_t>(m - n);
    return value + static_cast<float>(offsetMs) / 1000.0f;
}

World::Entity* Zozu::xTimerAsset::Create(World::EntityHandleBase* handle, xTimerAsset* asset) {
    if (!World::xOGEntityRecordFits(handle, asset)) return nullptr;
    xTimer* t = World::xOGEntityNew<xTimer>(handle);
    if (!t) return nullptr;
    xBaseInit(t, &asset->base);
    t->eventFunc = xTimerEventCB;
    t->tasset = asset;
    t->linkArray = &asset->EventLinksNew;
    t->state = 0;
    t->secondsLeft = xTimerStartTime(asset);
    t->runsInPause = asset->runsInPause;
    t->flags = 0;
    return t;
}

void xTimerEventCB(xBase*, xBase* to, unsigned int toEvent, Zozu::EventAny* params) {
    auto* t = static_cast<xTimer*>(to);
    switch (toEvent) {
    case kEventRun:
        // Only the state changes, so a stopped timer resumes where it was. One that has expired
        // still has 0 or less left and expires again at its next update unless its time is set,
        // added to or reset first.
        t->state = 1;
        break;
    case kEventStop:
    case kEventExpired:
        t->state = 0;
        break;
    case kEventTimerSet:
        if (!MissingParams(t, toEvent, params)) t->secondsLeft = SecondsOf(params);
        break;
    case kEventTimerAdd:
        if (!MissingParams(t, toEvent, params)) t->secondsLeft += SecondsOf(params);
        break;
    case kEventReset:
    case kEventDebugReset:
        t->state = 0;
        xBaseReset(t, &t->tasset->base);
        t->secondsLeft = xTimerStartTime(t->tasset);
        t->flags = 0;
        break;
    default:
        break;
    }
}

void xTimerUpdate(xBase* timer, zScene*, float dt) {
    auto* t = static_cast<xTimer*>(timer);
    if (t->state != 1) return;
    t->secondsLeft -= dt;
    // The timer is both sender and receiver; handling this event in xTimerEventCB sets the state
    // to 0, which keeps the timer from expiring again each frame.
    if (t->secondsLeft <= 0.0f) zEntEvent(t, 0, t, kEventExpired, nullptr, FE_NO);
}

void xTimerSave(const xTimer* timer, xSerial* s) {
    xBaseSave(timer, s);
    s->Write(&timer->state, 1, 1);
    s->Write(&timer->secondsLeft, 4, 1);
}

void xTimerLoad(xTimer* timer, xSerial* s) {
    uint8_t state = 0;
    float secondsLeft = 0.0f;
    xBaseLoad(timer, s);
    s->Read(&state, 1, 1);
    s->Read(&secondsLeft, 4, 1);
    if (!timer) return;
    timer->state = state;
    timer->secondsLeft = secondsLeft;
}
