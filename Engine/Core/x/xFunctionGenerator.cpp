/*
 * Drives a timed square wave that other objects hear as events. Start loads the starting widths
 * and zeroes the clock; each Update then advances the clock, glides the cycle and pulse widths
 * along the asset's keys, sends the true and false edges that have come due, and finally the
 * expiry. Events can also replace the widths or halt the wave, even from inside an edge's own
 * dispatch.
 */
#include "Engine/Core/x/xFunctionGenerator.h"

#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Game/zEntEvent.h"
#include "Platform/Console/OS/OS.h"

namespace {

struct FunctionGeneratorKeys {
    float start, middle, end;
};

// One width at time t: linear from start to middle, then from middle to end; without keys the
// width keeps `current`.
float FunctionGeneratorGlide(const Zozu::Function_Generator& a, FunctionGeneratorKeys k, float t, float current) {
    const bool middle = a.middleEnabled != 0;
    const float middleTime = a.middleTime.Get();
    const float endTime = a.endTime.Get();
    float value = current;
    if (middle) value = t < middleTime ? k.start + (t / middleTime) * (k.middle - k.start) : k.middle;
    if (a.endEnabled) {
        // Testing the end first keeps both divisions below safe from a zero span: they run only
        // with t under endTime, and the second leg also needs t above middleTime. With keys 2, 4,
        // 8 at times 0, 1, 3, t = 2 gives 4 + (1 / 2) * 4 = 6.
        if (t >= endTime) value = k.end;
        else if (middle && t > middleTime) value = k.middle + ((t - middleTime) / (endTime - middleTime)) * (k.end - k.middle);
        else if (!middle) value = k.start + (t / endTime) * (k.end - k.start);
    }
    return value;
}

} // namespace

bool xFunctionGenerator::Running() const { return (baseFlags & kBaseEnabled) && started; }

void xFunctionGenerator::GlideWidths() {
    if (override) return;
    const Zozu::Function_Generator& a = *asset;
    currentCycleWidth = FunctionGeneratorGlide(a, {a.startCycleWidth.Get(), a.middleCycleWidth.Get(), a.endCycleWidth.Get()}, currentTime, currentCycleWidth);
    currentPulseWidth = FunctionGeneratorGlide(a, {a.startPulseWidth.Get(), a.middlePulseWidth.Get(), a.endPulseWidth.Get()}, currentTime, currentPulseWidth);
}

// Reports whether the generator still runs after the event, since a receiver may stop or disable
// it; Update must then leave at once.
bool xFunctionGenerator::SendEdge(unsigned int event) {
    zEntEvent(this, 0, this, event, nullptr, FE_YES);
    return Running();
}

void xFunctionGenerator::Update(float dt) {
    if (!Running()) return;
    currentTime += dt;
    GlideWidths();
    // Edge times advance by whole ideal durations, so a long frame sends every edge it covers and the
    // wave never drifts; that needs a positive period, else the loop would never end.
    // A period too small for the edge times to move, or one that would fill a frame with edges, ends
    // the frame's edges early; the time is kept, so the next frames go on from there.
    if (currentCycleWidth > 0.0f) {
        int edges = 0;
        for (bool changed = true; changed;) {
            changed = false;
            // The wave starts low, and each cycle is low for cycle minus pulse, then high for
            // pulse. With cycle 1 and pulse 0.25, edges fall at 0.75 (true), 1.0 (false) and 1.75
            // (true), whatever the frame times.
            if (edges < kMaxEdgesPerUpdate && !currentState && currentTime - lastDownTime > currentCycleWidth - currentPulseWidth) {
                // Taken before the event goes out, so a receiver that overrides the widths alters
                // later edges, not the time recorded for this one.
                const float low = currentCycleWidth - currentPulseWidth;
                currentState = true;
                ++edges;
                if (!SendEdge(kEventTrue)) return;
                const float up = lastDownTime + low;
                changed = up != lastUpTime;
                lastUpTime = up;
            }
            if (edges < kMaxEdgesPerUpdate && currentState && currentTime - lastUpTime > currentPulseWidth) {
                const float high = currentPulseWidth;
                currentState = false;
                ++edges;
                if (!SendEdge(kEventFalse)) return;
                const float down = lastUpTime + high;
                changed = down != lastDownTime || changed;
                lastDownTime = down;
            }
        }
    } else if (!reportedBadCycle) {
        reportedBadCycle = true;
        OSReport("xFunctionGenerator: 0x%016llX has a cycle width of %g; it sends no edges until the width is positive\n",
                 static_cast<unsigned long long>(id), static_cast<double>(currentCycleWidth));
    }
    // Runs after the edges, so those due in the final frame precede the expiry; a stop during an
    // edge returns earlier and sends no expiry.
    if (asset->endEnabled && currentTime >= asset->endTime.Get()) {
        zEntEvent(this, 0, this, kEventExpired, nullptr, FE_YES);
        started = false;
    }
}

void xFunctionGenerator::HandleEvent(xBase*, unsigned int event, Zozu::EventAny* params) {
    switch (event) {
    case kEventStart:
        currentCycleWidth = asset->startCycleWidth.Get();
        currentPulseWidth = asset->startPulseWidth.Get();
        currentTime = lastUpTime = lastDownTime = 0.0f;
        currentState = false;
        started = true;
        override = false;
        return;
    case kEventStop:
    case kEventReset:
    case kEventDebugReset: started = false; return;
    case kEventEnable: baseFlags |= kBaseEnabled; return;
    // Leaves started and the clock alone, so enabling again resumes the wave where it paused,
    // whereas a stopped generator needs a new start.
    case kEventDisable: baseFlags &= ~kBaseEnabled; return;
    case kEventFrequencyOverride: {
        if (zEntEventParamsMissing("function generator", this, event, params)) return;
        const auto* widths = reinterpret_cast<const BE<float>*>(params);
        // Holds the glide off until a frequency reset or a new start. The clock runs on meanwhile,
        // so a later glide resumes at the current time, not where it was interrupted.
        override = true;
        currentCycleWidth = widths[0].Get();
        currentPulseWidth = widths[1].Get();
        return;
    }
    case kEventResetFrequency: override = false; return;
    default: return;
    }
}

void FunctionGeneratorEventWrapper(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
    static_cast<xFunctionGenerator*>(to)->HandleEvent(from, event, params);
}

World::Entity* Zozu::Function_Generator::Create(World::EntityHandleBase* handle, Function_Generator* record) {
    if (!World::xOGEntityRecordFits(handle, record)) return nullptr;
    xFunctionGenerator* generator = World::xOGEntityNew<xFunctionGenerator>(handle);
    if (!generator) return nullptr;
    xBaseInit(generator, &record->base);
    generator->eventFunc = FunctionGeneratorEventWrapper;
    generator->linkArray = &record->EventLinksNew;
    // The record is referenced, not copied, and must outlive the generator, as must the links
    // inside it.
    generator->asset = record;
    return generator;
}
