#pragma once
// A script is a timed list of events: each entry waits its delay after the previous one, then sends
// its event and parameter record to its target. At the end the script announces "Expired" to
// itself, which resets it and, when it loops, starts it again.

#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Schema/LogicRecords.h"

#include <cstdint>

/// Events of a script.
constexpr unsigned int kScriptEventRun = kEventRun;
constexpr unsigned int kScriptEventStop = kEventStop;
constexpr unsigned int kScriptEventPause = 0x85151A66;
constexpr unsigned int kScriptEventUnpause = 0x26B1D67D;
constexpr unsigned int kScriptEventTimerSet = kEventTimerSet;
constexpr unsigned int kScriptEventSetScaleFactor = 0xA09CE7D7;
constexpr unsigned int kScriptEventReset = kEventReset;
constexpr unsigned int kScriptEventScriptReset = 0x8397793C;
constexpr unsigned int kScriptEventExpired = kEventExpired;
/// As an entry's event: the entry sends nothing.
constexpr unsigned int kScriptEventNoOp = 0x6A0164E5;
/// As an entry's event: the pass ends once it is sent.
constexpr unsigned int kScriptEventForceSceneReset = 0xC29F873A;
/// The target id that stands for the current player.
constexpr uint64_t kScriptTargetThisPlayer = 0x6F7EC01E;

/// A script's run state.
enum zScriptState : uint8_t { SCRIPT_STOPPED = 0, SCRIPT_RUNNING = 1, SCRIPT_PAUSED = 2 };

class zScript : public World::xOGEntity {
public:
    /// Reloads the script from its record (for DebugReset).
    void Fix();

    const Zozu::Script* tasset = nullptr;
    int32_t currentIndex = 0; ///< the next entry to send
    uint8_t state = SCRIPT_STOPPED;
    uint8_t runWhenPaused = 0;
    uint8_t runInCinematic = 0;
    float time = 0.0f;        ///< seconds of the script's clock since it started
    float scaleFactor = 1.0f; ///< the clock's divisor; never 0
    float* absoluteEventTimes = nullptr; ///< each entry's time from the start
    /// Entries the script runs: the record's count, but never more than the record stores.
    uint32_t eventCount = 0;
    /// Room of the time table, in entries.
    uint32_t timesCapacity = 0;
};

/// What the frame is doing, as a script's frame update asks it.
struct zScriptFrame {
    bool paused = false;
    bool cinematicRuns = false;
    bool flyThroughRuns = false;
};

/// Initialises a script from its record: base, clock stopped at 0, the entries' absolute times.
/// False (with a report) when the time table finds no memory.
bool zScriptInit(xBase* b, const Zozu::Script* asset);
/// Sends the entries due in [start, end); true when the pass ended early (the script stopped, sent
/// an event to itself, asked for a scene reset or expired), false when nothing more is due.
bool zScriptExecuteEvents(zScript* script, float start, float end);
/// The script's frame update: when it is running and may run in this frame, sends what is due in
/// the next dt seconds and, unless the pass ended early, moves its clock by dt / scaleFactor.
void zScriptUpdate(zScript* script, float dt, const zScriptFrame& frame);
/// The script's event callback.
void zScriptEventCB(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params);
