#pragma once

#include "Platform/Console/OS/OS.h"

/// An auto-resetting event: a signal given while nobody waits stays set until the next wait, several
/// signals before a wait count as one, and each wait consumes the signal.
class SyncEvent {
public:
    /// Initialises the condition and mutex; the event starts unsignalled.
    void Init() {
        OSInitCond(&cond);
        OSInitMutex(&mutex);
        signalled = false;
    }
    void Signal() {
        OSLockMutex(&mutex);
        signalled = true;
        OSSignalCond(&cond);
        OSUnlockMutex(&mutex);
    }
    /// Blocks until the event is signalled, then clears it.
    void Wait() {
        OSLockMutex(&mutex);
        while (!signalled) OSWaitCond(&cond, &mutex);
        signalled = false;
        OSUnlockMutex(&mutex);
    }

    OSCond cond;
    OSMutex mutex;
    bool signalled; ///< guarded by mutex
};
