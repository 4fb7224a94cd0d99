#pragma once
// Engine threads: a named console thread with its own stack block, an optional stack arena for
// scratch memory and a priority from a seven-step scale. Every thread announces itself to the module
// system with ThreadStart and ThreadStop, dispatched on the thread itself.

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/System/SyncEvent.h"

#include <atomic>
#include <cstdint>

namespace System {

/// Requested thread priorities; only TP_IDLE to TP_REALTIME are valid arguments.
enum ThreadPriority : int {
    TP_INVALID = -1,
    TP_IDLE = 0,
    TP_LOWEST = 1,
    TP_BELOW_NORMAL = 2,
    TP_NORMAL = 3,
    TP_ABOVE_NORMAL = 4,
    TP_HIGHEST = 5,
    TP_REALTIME = 6,
    MAX_TP = 7,
};

/// A console thread run by the engine. Used in the order Create, Start, WaitForStop, Destroy; a
/// destroyed thread needs a new Create before it can run again.
class Thread {
public:
    /// The work a thread runs; a class that wants a thread derives from it.
    class Runnable {
    public:
        virtual ~Runnable() = default;
        virtual void Run() = 0;
    };

    /// Console priority (0 highest .. 31 lowest) of each ThreadPriority from TP_IDLE to TP_REALTIME.
    static const int32_t priorityMap[MAX_TP];
    static constexpr uint32_t kDefaultStackSize = 0x8000;
    static constexpr uint32_t kThreadRecordSize = 792;

    /// Allocates the stack block (`stackSize` bytes, 0 for 32 KB) and the console thread record from
    /// the Main heap and creates the console thread suspended. `arenaSize` is the thread's stack arena
    /// in bytes, 0 for none. The two integers after it are accepted for the callers' sake and unused.
    /// False, with no thread, for a priority outside TP_IDLE..TP_REALTIME (reported) or when a block
    /// cannot be had (reported by the heap).
    bool Create(const char* threadName, uint32_t stackSize, int32_t arenaSize, int, int, ThreadPriority requested);
    /// Hands the thread its work and lets it run; false (reported) when it has no console thread.
    bool Start(Runnable* work);
    /// Waits until the thread has finished and consumes the stop signal; returns at once for a thread
    /// that was never created.
    void WaitForStop();
    /// Frees the console thread record and the stack block. Only after WaitForStop.
    void Destroy();

    /// The console thread's entry: sets up the thread's slot table and arena, announces ThreadStart,
    /// runs the work, announces ThreadStop, tears down and signals stopEvent.
    static void* RunCallback(void* self);

    int32_t priority = 0;
    unsigned char* stackBase = nullptr;
    uint32_t startStackSize = 0;
    OSThread* id = nullptr;
    std::atomic<Runnable*> runee = nullptr; ///< written by the thread itself when it stops
    const char* name = nullptr;             ///< not copied
    SyncEvent stopEvent;
    int32_t extraStackSize = 0;

private:
    void RunningStart();
    void RunningStop();
};

} // namespace System
