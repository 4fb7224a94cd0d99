/*
 * Runs the media handlers as engine modules, from the allocation of their shared registry to the
 * halt of their threads. Startup stage 0 builds the mogul with an empty handler array, the
 * local-file-system module appends its handler to it, and stage 1 gives each collected handler a
 * command channel and a thread. At shutdown the media module halts the threads before the handler
 * objects are destroyed. The modules meet only through the mogul pointer, which stays null when
 * its memory could not be had, and later steps test it.
 */
#include "Source/Engine/IO/MediaModules.h"

#include "Platform/Host/Harness.h"
#include "Source/Engine/IO/MediaCmd.h"
#include "Source/Engine/IO/MediaHandlerLFS.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/System/TestSuite.h"

#include <cstring>
#include <new>

using namespace System;

namespace IO {
namespace {

// Returns raw memory with no constructor run, so class types are built in it with placement new.
// The default size is one T; for an array the caller passes the whole byte count, as in
// sizeof(MediaHandler*) * kCapacity.
template <typename T>
T* AllocIO(unsigned long bytes = sizeof(T)) {
    return static_cast<T*>(Memory::AllocGlobalHeap(bytes, Memory::GlobalHeapMain, eMemMgrTag_IO, false));
}

void FreeIO(void* block) { Memory::FreeGlobalHeap(block, Memory::GlobalHeapMain); }

// A media thread is idle once it waits for a command with none queued: it then carries no task.
bool MediaThreadIdle(void* handler) { return static_cast<MediaHandler*>(handler)->cmdQueue->commChan->WorkerWaitsIdle(); }

// Gives a handler its channel and its thread.
void StartHandler(MediaHandler* handler) {
    // An early return leaves the handler without a thread and cmdQueue unassigned. StopHandler
    // skips a handler whose queue is null.
    if (!handler->thread.Create("MediaHandler", 0, 0, 0, 0, TP_NORMAL)) return;
    auto* queue = AllocIO<CmdQueue>();
    void* channelBlock = AllocIO<CommChannel>();
    const int poolBytes = handler->GetCmdQueueSize();
    void* pool = Memory::AllocGlobalHeap(static_cast<unsigned long>(poolBytes), Memory::GlobalHeapMain, eMemMgrTag_IO, false);
    // One test covers all three allocations, so any of them may be the null one here. Whatever was
    // obtained goes back, and the thread created above is destroyed before it was ever started.
    if (!queue || !channelBlock || !pool) {
        FreeIO(pool);
        FreeIO(channelBlock);
        FreeIO(queue);
        handler->thread.Destroy();
        return;
    }
    auto* channel = new (channelBlock) CommChannel();
    channel->Init(1);
    channel->SetPool(pool, poolBytes);
    queue->commChan = channel;
    // The queue must be attached before the barrier is added, because MediaThreadIdle follows
    // handler->cmdQueue->commChan without a null check.
    handler->cmdQueue = queue;
    handler->thread.Start(handler->CreateRunner());
    // On the virtual clock every request a frame sends is served before the next frame's time.
    Host::GetHarness().AddRetraceBarrier(MediaThreadIdle, handler);
}

void StopHandler(MediaHandler* handler) {
    CmdQueue* queue = handler->cmdQueue;
    if (!queue) return;
    // The barrier goes first: its callback reads the queue and channel that are freed below.
    Host::GetHarness().RemoveRetraceBarrier(MediaThreadIdle, handler);
    CommChannel* channel = queue->commChan;
    // The halt takes the same channel as ordinary commands. It is built on the stack and copied
    // into the slot before Commit hands it over, so the thread cannot see it half written.
    if (void* slot = channel->Acquire(static_cast<int32_t>(sizeof(MediaCmd)), kMediaCmdAlign)) {
        MediaCmd halt{};
        halt.header = {MEDIA_SYSCMD_HALT_THREAD, nullptr};
        halt.haltInfo.haltType = HALT_GRACEFUL;
        std::memcpy(slot, &halt, sizeof halt);
        channel->Commit();
    }
    // Nothing the thread reads may be freed before it has stopped. The pool's address is held
    // inside the channel, so the pool is freed while the channel still exists.
    handler->thread.WaitForStop();
    FreeIO(channel->poolInfo.pool);
    channel->~CommChannel();
    FreeIO(channel);
    FreeIO(queue);
    handler->cmdQueue = nullptr;
    handler->thread.Destroy();
}

} // namespace

MediaModule::MediaModule() {
    // Both stages get a startup event but only stage 0 gets a shutdown event, so Shutdown runs
    // once and undoes the work of both.
    events.stage[0] = kEventStartup | kEventShutdown;
    events.stage[1] = kEventStartup;
}
const RelativePriority* MediaModule::GetPriority(int& count) const {
    // The table is static because its address is handed back to the caller. It is filled at each
    // call, so the module pointer is read then and not during static initialization.
    static RelativePriority r[2];
    r[0] = {PRIORITY_AFTER, Test::testSuiteModule, kEventStartup};
    r[1] = {PRIORITY_BEFORE, Test::testSuiteModule, kEventShutdown};
    return RelationTable(r, count);
}

void MediaModule::Startup(int stage) {
    if (stage == 0) {
        mogul = nullptr;
        void* block = AllocIO<MediaMogul>();
        auto* pool = AllocIO<MediaHandler*>(sizeof(MediaHandler*) * MediaMogul::kCapacity);
        if (!block || !pool) {
            FreeIO(pool);
            FreeIO(block);
            return;
        }
        // The mogul is published only when both blocks were obtained, so a mogul that is not null
        // has a usable handler array.
        mogul = new (block) MediaMogul();
        mogul->handlerArray.pool = pool;
        mogul->handlerArray.poolSize = MediaMogul::kCapacity;
    } else if (stage == 1 && mogul) {
        // Threads start in stage 1 so that handlers appended during stage 0 are already in the
        // array.
        for (int i = 0; i < mogul->handlerArray.size; ++i) StartHandler(mogul->handlerArray[i]);
        void* block = AllocIO<MediaConfig>();
        auto* entries = AllocIO<MediaConfig::Entry>(sizeof(MediaConfig::Entry) * MediaMogul::kCapacity);
        // The configuration is optional: if either block fails, both are given back and the
        // handlers keep running without it.
        if (block && entries) {
            mogul->mediaConfig = new (block) MediaConfig();
            mogul->mediaConfig->configArray.pool = entries;
            mogul->mediaConfig->configArray.poolSize = MediaMogul::kCapacity;
        } else {
            FreeIO(entries);
            FreeIO(block);
        }
    }
}

void MediaModule::Shutdown(int) {
    if (!mogul) return;
    // Each thread is stopped before the array is freed. The handler objects are not deleted here;
    // they belong to the modules that made them.
    for (int i = 0; i < mogul->handlerArray.size; ++i) StopHandler(mogul->handlerArray[i]);
    if (mogul->mediaConfig) {
        FreeIO(mogul->mediaConfig->configArray.pool);
        FreeIO(mogul->mediaConfig);
    }
    FreeIO(mogul->handlerArray.pool);
    FreeIO(mogul);
    mogul = nullptr;
}

MediaModuleLFS::MediaModuleLFS() { events.stage[0] = kEventStartup | kEventShutdown; }
const RelativePriority* MediaModuleLFS::GetPriority(int& count) const {
    static RelativePriority r[2];
    r[0] = {PRIORITY_AFTER, mediaModule, kEventStartup};
    // Shutdown also comes after the media module, not before it: the handler's thread must have
    // ended before the handler is destroyed.
    r[1] = {PRIORITY_AFTER, mediaModule, kEventShutdown};
    return RelationTable(r, count);
}

void MediaModuleLFS::Startup(int) {
    handlerLFS = nullptr;
    MediaMogul* mogul = mediaModule->mogul;
    // A full array is refused before anything is allocated, which leaves handlerLFS null and makes
    // Shutdown do nothing.
    if (!mogul || mogul->handlerArray.size == mogul->handlerArray.poolSize) return;
    void* block = AllocIO<MediaHandlerLFS>();
    if (!block) return;
    handlerLFS = new (block) MediaHandlerLFS();
    handlerLFS->tgtDevice = MEDIA_TGT_HDLOCAL;
    mogul->handlerArray.PushBack(handlerLFS);
}

void MediaModuleLFS::Shutdown(int) {
    if (!handlerLFS) return;
    handlerLFS->~MediaHandlerLFS();
    FreeIO(handlerLFS);
    handlerLFS = nullptr;
}

NetworkModule::NetworkModule() { events.stage[0] = kEventStartup | kEventShutdown; }

SystemCacheModule::SystemCacheModule() { events.stage[2] = kEventStartup | kEventShutdown | kEventUpdate; }

namespace {
// Objects in one source file are constructed from top to bottom, so each module stands before the
// registrator that receives its address.
MediaModule gMediaModule;
ModuleRegistrator gMediaModuleRegistrator(&gMediaModule, "IO::MediaModule");
MediaModuleLFS gMediaModuleLFS;
ModuleRegistrator gMediaModuleLFSRegistrator(&gMediaModuleLFS, "IO::MediaModuleLFS");
NetworkModule gNetworkModule;
ModuleRegistrator gNetworkModuleRegistrator(&gNetworkModule, "IO::NetworkModule");
SystemCacheModule gSystemCacheModule;
} // namespace

MediaModule* mediaModule = &gMediaModule;
MediaModuleLFS* mediaDeviceLFSModule = &gMediaModuleLFS;
NetworkModule* networkModule = &gNetworkModule;
SystemCacheModule* systemCacheModule = &gSystemCacheModule;

} // namespace IO
