/*
 * Builds threads, recursive mutexes and condition variables on pthreads. A thread is first
 * recorded by OSCreateThread and starts running only at OSResumeThread, with state going from 1 to
 * 2. The thread-local current record ties the parts together: it identifies a mutex's owner and
 * holds the thread-specific slots. A mutex takes its pthread lock once and counts further locks by
 * the same owner itself.
 */
#include "Platform/Console/OS/OS.h"

#include <cstring>
#include <sched.h>
#include <time.h>

namespace {

// Threads not made by OSCreateThread (the initial thread, host threads) get a record of their own.
thread_local OSThread tAdoptedThread{};
thread_local OSThread* tCurrentThread = nullptr;

void* ThreadEntry(void* argument) {
    auto* thread = static_cast<OSThread*>(argument);
    // Set before the function runs; otherwise OSGetCurrentThread would give this thread an adopted
    // record instead of its own.
    tCurrentThread = thread;
    // The record may be freed by its owner as soon as the function has signalled its end.
    return thread->function(thread->parameter);
}

} // namespace

void OSInitMutex(OSMutex* mutex) {
    pthread_mutex_init(&mutex->lock, nullptr);
    mutex->owner = nullptr;
    mutex->count = 0;
}

void OSLockMutex(OSMutex* mutex) {
    OSThread* self = OSGetCurrentThread();
    // Only the running thread stores its own record as owner, so a match proves it already holds
    // the lock and may change the count without further locking.
    if (__atomic_load_n(&mutex->owner, __ATOMIC_ACQUIRE) == self) {
        ++mutex->count;
        return;
    }
    pthread_mutex_lock(&mutex->lock);
    __atomic_store_n(&mutex->owner, self, __ATOMIC_RELEASE);
    mutex->count = 1;
}

bool OSTryLockMutex(OSMutex* mutex) {
    OSThread* self = OSGetCurrentThread();
    if (__atomic_load_n(&mutex->owner, __ATOMIC_ACQUIRE) == self) {
        ++mutex->count;
        return true;
    }
    if (pthread_mutex_trylock(&mutex->lock) != 0) return false;
    __atomic_store_n(&mutex->owner, self, __ATOMIC_RELEASE);
    mutex->count = 1;
    return true;
}

void OSUnlockMutex(OSMutex* mutex) {
    if (__atomic_load_n(&mutex->owner, __ATOMIC_ACQUIRE) != OSGetCurrentThread() || mutex->count <= 0) return;
    if (--mutex->count == 0) {
        // Cleared while the lock is still held; done afterwards, it could erase the owner stored
        // by the next thread to lock.
        __atomic_store_n(&mutex->owner, static_cast<OSThread*>(nullptr), __ATOMIC_RELEASE);
        pthread_mutex_unlock(&mutex->lock);
    }
}

void OSInitCond(OSCond* cond) { pthread_cond_init(&cond->cond, nullptr); }

void OSWaitCond(OSCond* cond, OSMutex* mutex) {
    OSThread* self = OSGetCurrentThread();
    // The caller must own the mutex. However deep the nesting, the pthread lock is held once, so
    // the wait releases it fully; a caller at depth 3 gets depth 3 back on waking and still owes
    // three unlocks.
    const int32_t levels = mutex->count;
    __atomic_store_n(&mutex->owner, static_cast<OSThread*>(nullptr), __ATOMIC_RELEASE);
    mutex->count = 0;
    pthread_cond_wait(&cond->cond, &mutex->lock);
    __atomic_store_n(&mutex->owner, self, __ATOMIC_RELEASE);
    mutex->count = levels;
}

// Wakes every waiter, so each must test its condition again after OSWaitCond returns.
void OSSignalCond(OSCond* cond) { pthread_cond_broadcast(&cond->cond); }

bool OSCreateThread(OSThread* thread, OSThreadStartFunction function, void* parameter, void* stackTop,
                    uint32_t stackSize, int32_t priority, uint16_t attributes) {
    if (!thread || !function || priority < OS_PRIORITY_MIN || priority > OS_PRIORITY_MAX) return false;
    std::memset(thread, 0, sizeof *thread);
    thread->function = function;
    thread->parameter = parameter;
    thread->stackTop = stackTop;
    thread->stackSize = stackSize;
    thread->priority = priority;
    thread->attributes = attributes;
    thread->state = 1;
    return true;
}

int32_t OSResumeThread(OSThread* thread) {
    if (thread->state != 1) return 0;
    // Marked as started before the thread exists, so the new thread sees state 2; a failed
    // creation puts back 1 and the resume can be tried again.
    thread->state = 2;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    if (thread->attributes & OS_THREAD_ATTR_DETACH) pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    const int rc = pthread_create(&thread->handle, &attr, ThreadEntry, thread);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        thread->state = 1;
        return 0;
    }
    return 1;
}

bool OSJoinThread(OSThread* thread, void** result) {
    if (thread->state < 2 || (thread->attributes & OS_THREAD_ATTR_DETACH)) return false;
    return pthread_join(thread->handle, result) == 0;
}

void OSYieldThread() { sched_yield(); }

void OSSleepTicks(OSTime ticks) {
    if (ticks <= 0) return;
    const OSTime perSecond = OSGetBusClock() / 4;
    // Whole seconds are split off first, keeping the nanosecond part below 1000000000. At 1000
    // ticks per second, 2500 ticks become 2 s and 500000000 ns.
    timespec span{static_cast<time_t>(ticks / perSecond), static_cast<long>((ticks % perSecond) * 1000000000 / perSecond)};
    // When a signal interrupts the sleep, nanosleep stores the remaining time in span, and the
    // loop sleeps for just that.
    while (nanosleep(&span, &span) != 0) {
    }
}

OSThread* OSGetCurrentThread() {
    if (!tCurrentThread) {
        tAdoptedThread.state = 2;
        tAdoptedThread.priority = 16;
        tCurrentThread = &tAdoptedThread;
    }
    return tCurrentThread;
}

void OSSetThreadSpecific(int slot, void* value) {
    if (slot >= 0 && slot < OS_THREAD_SPECIFIC_MAX) OSGetCurrentThread()->specific[slot] = value;
}

void* OSGetThreadSpecific(int slot) {
    return slot >= 0 && slot < OS_THREAD_SPECIFIC_MAX ? OSGetCurrentThread()->specific[slot] : nullptr;
}
