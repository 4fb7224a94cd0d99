#include "Engine/Game/zScript.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/World/EntityManager.h"

#include <cmath>

namespace {

constexpr float kScriptRunWindow = 1e-9f;
/// Passes running inside one another (scripts whose entries run each other); a deeper pass is
/// dropped with a report, since two scripts that start each other would otherwise recurse without end.
constexpr int kScriptPassMaxDepth = 64;
int gScriptPassDepth = 0;

const Zozu::Script::Entry* ScriptEntries(const Zozu::Script* asset) {
    return reinterpret_cast<const Zozu::Script::Entry*>(asset->ScriptList.data.Get());
}

unsigned long long ScriptId(const zScript* script) { return static_cast<unsigned long long>(script->id); }

/// The entries a record runs: its event count, bounded by the entries it stores.
uint32_t ScriptRunCount(const Zozu::Script* asset, uint64_t id) {
    const uint32_t wanted = asset->eventCount.Get();
    const uint32_t stored = asset->ScriptList.count.Get();
    if (wanted <= stored) return wanted;
    OSReport("script 0x%016llX: %u events but %u entries stored; it runs the stored ones\n", static_cast<unsigned long long>(id), wanted,
             stored);
    return stored;
}

/// A clock divisor of 0 would throw the clock to infinity on the next frame (and one that is not
/// finite spoils it the same way): such a value is refused and the previous one stays.
void SetScaleFactor(zScript* script, float value) {
    if (value == 0.0f || !std::isfinite(value)) {
        OSReport("script 0x%016llX: scale factor %g refused, %g stays\n", ScriptId(script), static_cast<double>(value),
                 static_cast<double>(script->scaleFactor));
        return;
    }
    script->scaleFactor = value;
}

/// Makes room for `count` times (a new table on the current memory level when the old one is too
/// small) and fills them with the running sums of the entries' delays. False when there is no room.
bool FillTimes(zScript* script, const Zozu::Script* asset, uint32_t count) {
    if (count > script->timesCapacity) {
        auto* times = static_cast<float*>(xMemAlloc(Memory::GlobalHeapMain, count * sizeof(float), 0, eMemMgrTag_Scene));
        if (!times) {
            OSReport("script 0x%016llX: no memory for the times of %u entries\n", ScriptId(script), count);
            return false;
        }
        script->absoluteEventTimes = times;
        script->timesCapacity = count;
    }
    script->eventCount = count;
    const Zozu::Script::Entry* entries = ScriptEntries(asset);
    float sum = 0.0f;
    for (uint32_t i = 0; i < count; ++i) {
        sum += entries[i].delay.Get();
        script->absoluteEventTimes[i] = sum;
    }
    return true;
}

void ResetScript(zScript* script) {
    xBaseReset(script, &script->tasset->base);
    script->time = 0.0f;
    script->currentIndex = 0;
    script->state = SCRIPT_STOPPED;
    SetScaleFactor(script, script->tasset->ScaleFactor.Get());
}

/// The object an entry targets: the current player for its stand-in id (the party's first player,
/// the only current player there is), else the scene object of the id; null when there is none.
xBase* EntryTarget(const Zozu::Script::Entry& entry) {
    const uint64_t id = entry.target.Get();
    if (id == kScriptTargetThisPlayer) return globals.players.playerArray[0];
    return zSceneFindObject(id);
}

bool MayAdvance(const zScript* script, const zScriptFrame& frame) {
    if (!frame.paused && !frame.flyThroughRuns) return true;
    if (frame.paused && !frame.cinematicRuns && !frame.flyThroughRuns && script->runWhenPaused) return true;
    return (frame.cinematicRuns || frame.flyThroughRuns) && script->runInCinematic;
}

} // namespace

World::Entity* Zozu::Script::Create(World::EntityHandleBase* handle, Script* asset) {
    if (!World::xOGEntityRecordFits(handle, asset)) return nullptr;
    zScript* script = World::xOGEntityNew<zScript>(handle);
    if (!script) return nullptr;
    if (!zScriptInit(script, asset)) {
        script->Deactivate();
        return nullptr;
    }
    return script;
}

bool zScriptInit(xBase* b, const Zozu::Script* asset) {
    auto* script = static_cast<zScript*>(b);
    xBaseInit(script, &asset->base);
    script->eventFunc = &zScriptEventCB;
    script->tasset = asset;
    script->runWhenPaused = asset->RunWhenPaused;
    script->runInCinematic = asset->RunInCinematic;
    if (!FillTimes(script, asset, ScriptRunCount(asset, script->id))) return false;
    script->linkArray = &asset->EventLinksNew;
    ResetScript(script);
    return true;
}

void zScript::Fix() {
    const auto* asset = static_cast<const Zozu::Script*>(World::GetEntityManager()->FindAsset(id));
    if (!asset) return;
    tasset = asset;
    FillTimes(this, asset, ScriptRunCount(asset, id)); // without room the old times stay
    linkArray = &asset->EventLinksNew;
    const bool wasRunning = state == SCRIPT_RUNNING;
    ResetScript(this);
    baseFlags |= kBaseEnabled;
    if (asset->Loop && wasRunning) state = SCRIPT_RUNNING;
}

namespace {

bool ExecuteScriptPass(zScript* script, float start, float end) {
    while (static_cast<uint32_t>(script->currentIndex) < script->eventCount) {
        const float t = script->absoluteEventTimes[script->currentIndex];
        if (t < start) {
            ++script->currentIndex;
            continue;
        }
        if (t >= end) return false;
        const Zozu::Script::Entry& entry = ScriptEntries(script->tasset)[script->currentIndex];
        const auto event = static_cast<unsigned int>(entry.event.type.Get());
        if (event != kScriptEventNoOp && entry.active) {
            if (xBase* target = EntryTarget(entry)) {
                auto* params = reinterpret_cast<Zozu::EventAny*>(entry.event.v.Get());
                if (target == script) {
                    ++script->currentIndex;
                    zEntEvent(script, 0, script, event, params, FE_NO);
                    return true;
                }
                zEntEvent(script, 0, target, event, params, FE_NO);
                if (event == kScriptEventForceSceneReset) return true;
            }
        }
        if (script->state == SCRIPT_STOPPED) return true;
        ++script->currentIndex;
    }
    zEntEvent(nullptr, 0, script, kScriptEventExpired, nullptr, FE_NO);
    return true;
}

} // namespace

bool zScriptExecuteEvents(zScript* script, float start, float end) {
    if (gScriptPassDepth >= kScriptPassMaxDepth) {
        OSReport("script 0x%016llX: its pass is dropped, %d script passes run inside one another\n", ScriptId(script), kScriptPassMaxDepth);
        return true;
    }
    ++gScriptPassDepth;
    const bool endedEarly = ExecuteScriptPass(script, start, end);
    --gScriptPassDepth;
    return endedEarly;
}

void zScriptUpdate(zScript* script, float dt, const zScriptFrame& frame) {
    if (script->state != SCRIPT_RUNNING || !MayAdvance(script, frame)) return;
    if (!zScriptExecuteEvents(script, script->time, script->time + dt)) script->time += dt / script->scaleFactor;
}

void zScriptEventCB(xBase*, xBase* to, unsigned int toEvent, Zozu::EventAny* params) {
    auto* script = static_cast<zScript*>(to);
    const auto* value = static_cast<const Zozu::EventActionOneFloat*>(params);
    switch (toEvent) {
    case kScriptEventRun:
        script->state = SCRIPT_RUNNING;
        if (script->time == 0.0f) {
            zScriptExecuteEvents(script, 0.0f, kScriptRunWindow);
            if (script->state == SCRIPT_RUNNING) script->time = kScriptRunWindow;
        }
        break;
    case kScriptEventStop: script->state = SCRIPT_STOPPED; break;
    case kScriptEventPause:
        if (script->state == SCRIPT_RUNNING) script->state = SCRIPT_PAUSED;
        break;
    case kScriptEventUnpause:
        if (script->state == SCRIPT_PAUSED) script->state = SCRIPT_RUNNING;
        break;
    case kScriptEventTimerSet:
        if (value) {
            script->time = value->param0.Get();
            script->currentIndex = 0;
        }
        break;
    case kScriptEventSetScaleFactor:
        if (value) SetScaleFactor(script, value->param0.Get());
        break;
    case kScriptEventReset:
    case kScriptEventScriptReset: ResetScript(script); break;
    case kScriptEventExpired:
        ResetScript(script);
        script->baseFlags |= kBaseEnabled;
        if (script->tasset->Loop) script->state = SCRIPT_RUNNING;
        break;
    case kEventDebugReset: script->Fix(); break;
    default: break;
    }
}
