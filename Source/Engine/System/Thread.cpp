#include "Source/Engine/System/Thread.h"

#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/System/ModuleManager.h"

#include <new>

namespace System {

const int32_t Thread::priorityMap[MAX_TP] = {31, 26, 21, 16, 11, 6, 0};

bool Thread::Create(const char* threadName, uint32_t stackSize, int32_t arenaSize, int, int, ThreadPriority requested) {
    runee = nullptr;
    name = threadName;
    id = nullptr;
    stackBase = nullptr;
    if (requested < TP_IDLE || requested > TP_REALTIME) {
        OSReport("Thread \"%s\": priority %d is not one of TP_IDLE..TP_REALTIME; no thread created\n",
                 threadName ? threadName : "", static_cast<int>(requested));
        return false;
    }
    extraStackSize = arenaSize;
    stopEvent.Init();
    startStackSize = stackSize != 0 ? stackSize : kDefaultStackSize;
    priority = priorityMap[requested];

    stackBase = static_cast<unsigned char*>(
        Memory::AllocGlobalHeap(startStackSize, Memory::GlobalHeapMain, 16, eMemMgrTag_System, false));
    void* record = Memory::AllocGlobalHeap(kThreadRecordSize, Memory::GlobalHeapMain, eMemMgrTag_System, false);
    // A thread needs both blocks; the heap has reported a missing one.
    if (stackBase && record) {
        auto* thread = new (record) OSThread{};
        if (OSCreateThread(thread, RunCallback, this, stackBase + startStackSize, startStackSize, priority, OS_THREAD_ATTR_DETACH)) {
            id = thread;
            return true;
        }
        OSReport("Thread \"%s\": the console refused to create the thread\n", threadName ? threadName : "");
    }
    Memory::FreeGlobalHeap(record, Memory::GlobalHeapMain);
    Memory::FreeGlobalHeap(stackBase, Memory::GlobalHeapMain);
    stackBase = nullptr;
    return false;
}

bool Thread::Start(Runnable* work) {
    if (!id) {
        OSReport("Thread \"%s\": started without a console thread\n", name ? name : "");
        return false;
    }
    Runnable* before = runee.exchange(work);
    if (OSResumeThread(id) != 1) {
        // Already started, or the console could not start it: the thread keeps the work it had.
        runee = before;
        OSReport("Thread \"%s\": the console thread could not be started\n", name ? name : "");
        return false;
    }
    return true;
}

void Thread::WaitForStop() {
    if (id) stopEvent.Wait();
}

void Thread::Destroy() {
    Memory::FreeGlobalHeap(id, Memory::GlobalHeapMain);
    Memory::FreeGlobalHeap(stackBase, Memory::GlobalHeapMain);
    id = nullptr;
    stackBase = nullptr;
}

void* Thread::RunCallback(void* self) {
    auto* thread = static_cast<Thread*>(self);
    thread->RunningStart();
    thread->runee.load()->Run();
    // The owner may destroy the thread as soon as stopEvent is signalled: nothing touches it after.
    thread->RunningStop();
    return nullptr;
}

void Thread::RunningStart() {
    // The same slot table, record and arena that the main thread gets at the start of a run.
    Memory::CreateThreadStack(extraStackSize, 0);
    ModuleManager::DispatchEvent(Module::EventType::ThreadStart);
}

void Thread::RunningStop() {
    ModuleManager::DispatchEvent(Module::EventType::ThreadStop);
    Memory::DestroyThreadStack();
    runee = nullptr;
    stopEvent.Signal();
}

} // namespace System
