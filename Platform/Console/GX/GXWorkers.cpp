#include "Platform/Console/GX/GXWorkers.h"

#include "Platform/Console/GX/GXPixelBatch.h"
#include "Platform/Console/GX/GXTiles.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"

#include <atomic>
#include <chrono>
#include <cassert>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

namespace {

using GXInternal::PixelBatch;

// How long a worker that has run out of parts keeps looking for the next job before it sleeps, and
// the calling thread for the last parts of its job: a frame's copies and draws follow each other
// closely, and waking a sleeping thread takes longer than many of their parts.
constexpr std::chrono::microseconds kSpinTime{50};
// Sleeping workers are woken a few at a time, at most this many looking for work ahead of a job's
// parts left: enough to draw the sleepers into a long job within a few wake-ups, few enough that a
// short one, done before they come, does not wake workers it will not need.
constexpr int kWaking = 2;

// The job in hand is published by one word, the ticket: the job's number (32 bits), its count of
// parts and the next part to take (16 bits each). A part is taken by moving the ticket on, so a
// worker that read the part function and the job's address before a newer job came can never take
// a part with them. A job is done when its parts are, whoever took them: no worker is waited for.
constexpr uint64_t JobTicket(uint32_t number, uint32_t count, uint32_t next) { return uint64_t{number} << 32 | count << 16 | next; }
constexpr uint32_t NumberOf(uint64_t ticket) { return static_cast<uint32_t>(ticket >> 32); }
constexpr uint32_t CountOf(uint64_t ticket) { return static_cast<uint32_t>(ticket >> 16) & 0xFFFF; }
constexpr uint32_t NextOf(uint64_t ticket) { return static_cast<uint32_t>(ticket) & 0xFFFF; }

// The pool lives in static storage, set up without a constructor and left without a destructor:
// its threads may still wait in it while the process exits.
// A job published by its ticket (the job's number, its part count and the next part to take): any
// thread that comes takes the next part, each part once.
struct JobSlot {
    std::atomic<uint64_t> ticket{0};
    std::atomic<GXInternal::JobPart> part{nullptr};
    std::atomic<void*> job{nullptr};
    std::atomic<int> remaining{0}; // parts of the job not done yet
};

struct WorkerPool {
    // Read and changed on the calling thread only.
    int wanted = 0; // 0 until the start count is read
    int failStart = 0;
    bool failed = false; // a host thread asked for could not be started
    int threads = 0;     // host threads running: workers 1 .. threads
    uint32_t startNumber = 0;
    pthread_t handles[GXWorkerControls::kMaxWorkers] = {};
    PixelBatch* batches[GXWorkerControls::kMaxWorkers] = {};
    bool inJob = false;

    JobSlot inHand; // the job the calling thread waits for
    std::atomic<bool> quit{false};

    // Posted parts, a ring of them: counts of those posted, taken and done since the pool began,
    // never reset, so that a worker holding an old count can never take a part not yet posted. A
    // slot is written again only after a wait for the parts posted, which the ring holds at most.
    struct Posted {
        GXInternal::JobPart part;
        void* job;
        int index;
    };
    Posted ring[GXInternal::kMaxPosted] = {};
    uint64_t waitedFor = 0; // posted parts the calling thread last waited for, on it only
    std::atomic<uint64_t> posted{0}, taken{0}, finished{0};

    // The job posted to be done while the calling thread goes on; the next is posted only once its
    // parts are done.
    JobSlot postedJob;

    // Waking a sleeping worker costs the waker a system call and the work the time the thread takes
    // to come, longer than many parts. A publisher wakes one worker, and only when none is looking
    // for work; a worker that takes a part and leaves others wakes more, up to kWaking looking. So
    // jobs that follow each other closely wake no one, a short job is done before a second worker is
    // woken, and a long one draws the sleepers in a few at a time. The sleepers, and the lookers
    // woken, are counted with `lock` held; both counts are read without it, to spare the lock when no
    // one is to be woken.
    pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t wake = PTHREAD_COND_INITIALIZER; // a worker is woken, or quit set
    pthread_cond_t done = PTHREAD_COND_INITIALIZER; // the last part of a job, or the last posted, is done
    std::atomic<int> sleepers{0};     // workers waiting on `wake`, or about to
    std::atomic<int> lookers{0};      // workers looking for work, those woken to look among them
    int wakings = 0;                  // sleepers woken to look that have not left their wait yet
    std::atomic<bool> waiting{false}; // the calling thread sleeps on `done`
};
WorkerPool gPool;
PixelBatch gCallerBatch;

template <typename Test>
bool SpinFor(Test test) {
    const auto until = std::chrono::steady_clock::now() + kSpinTime;
    for (int i = 1;; ++i) {
        if (test()) return true;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
        if (i % 64 == 0 && std::chrono::steady_clock::now() > until) return false;
    }
}

// Called once the last part the calling thread may wait for is done (its count stored, sequentially
// consistent): wakes the calling thread if it sleeps. It marks itself asleep before it looks at the
// count again, so one of the two sees the other.
void SignalDone() {
    if (!gPool.waiting.load()) return;
    pthread_mutex_lock(&gPool.lock);
    pthread_cond_signal(&gPool.done);
    pthread_mutex_unlock(&gPool.lock);
}

// Spins a while, then sleeps, until `done` holds.
template <typename Done>
void WaitUntil(Done done) {
    if (SpinFor(done)) return;
    pthread_mutex_lock(&gPool.lock);
    gPool.waiting.store(true);
    while (!done()) pthread_cond_wait(&gPool.done, &gPool.lock);
    gPool.waiting.store(false);
    pthread_mutex_unlock(&gPool.lock);
}

// Called after `parts` parts are published (stored sequentially consistent): wakes sleeping workers
// until as many look for them as there are parts, those looking already and those woken before
// counted. A worker about to sleep counts itself a sleeper before it stops looking and looks at the
// work once more, so each part is either seen by a looker or wakes one.
void WakeLookers(int parts) {
    if (gPool.lookers.load() >= parts || gPool.sleepers.load() == 0) return;
    pthread_mutex_lock(&gPool.lock);
    while (gPool.lookers.load() < parts && gPool.sleepers.load() > gPool.wakings) {
        ++gPool.wakings;
        gPool.lookers.fetch_add(1);
        pthread_cond_signal(&gPool.wake);
    }
    pthread_mutex_unlock(&gPool.lock);
}

// Takes and does the next part of the slot's job, `t` its ticket as last read; false when none is
// left to take. A worker (`wakeForLeft`) wakes others for the parts it leaves.
bool TakePart(JobSlot& slot, PixelBatch& batch, uint64_t& t, bool wakeForLeft) {
    for (;;) {
        if (NextOf(t) >= CountOf(t)) return false;
        const GXInternal::JobPart part = slot.part.load(std::memory_order_relaxed);
        void* const job = slot.job.load(std::memory_order_relaxed);
        if (slot.ticket.compare_exchange_weak(t, t + 1, std::memory_order_acquire, std::memory_order_acquire)) {
            const uint32_t left = CountOf(t) - NextOf(t) - 1;
            if (wakeForLeft && left > 0) WakeLookers(left < kWaking ? static_cast<int>(left) : kWaking);
            part(job, static_cast<int>(NextOf(t)), batch);
            if (slot.remaining.fetch_sub(1) == 1) SignalDone();
            return true;
        }
    }
}

// Publishes a job of `count` parts in the slot and has a worker look for them.
void Publish(JobSlot& slot, int count, GXInternal::JobPart part, void* job) {
    slot.remaining.store(count, std::memory_order_relaxed);
    slot.part.store(part, std::memory_order_relaxed);
    slot.job.store(job, std::memory_order_relaxed);
    const uint32_t number = NumberOf(slot.ticket.load(std::memory_order_relaxed)) + 1;
    slot.ticket.store(JobTicket(number, static_cast<uint32_t>(count), 0));
    WakeLookers(1);
}

// Takes and does parts of the job in hand until none are left; returns its number.
uint32_t TakeParts(PixelBatch& batch, bool wakeForLeft) {
    uint64_t t = gPool.inHand.ticket.load(std::memory_order_acquire);
    while (TakePart(gPool.inHand, batch, t, wakeForLeft)) t = gPool.inHand.ticket.load(std::memory_order_acquire);
    return NumberOf(t);
}

// Takes and does the next posted part; false when none is left to take.
bool TakePosted(PixelBatch& batch, bool wakeForLeft) {
    uint64_t t = gPool.taken.load(std::memory_order_relaxed);
    do {
        if (t >= gPool.posted.load(std::memory_order_acquire)) return false;
    } while (!gPool.taken.compare_exchange_weak(t, t + 1, std::memory_order_relaxed, std::memory_order_relaxed));
    if (wakeForLeft && t + 1 < gPool.posted.load(std::memory_order_relaxed)) WakeLookers(1);
    const WorkerPool::Posted p = gPool.ring[t % GXInternal::kMaxPosted];
    p.part(p.job, p.index, batch);
    // Only the calling thread posts, and not while it waits for the posted parts to be done.
    if (gPool.finished.fetch_add(1) + 1 == gPool.posted.load(std::memory_order_acquire)) SignalDone();
    return true;
}

// Takes and does the next part of the posted job; false when none is left to take.
bool TakePostedJobPart(PixelBatch& batch, bool wakeForLeft) {
    uint64_t t = gPool.postedJob.ticket.load(std::memory_order_acquire);
    return TakePart(gPool.postedJob, batch, t, wakeForLeft);
}

bool AnyPosted() {
    const uint64_t t = gPool.postedJob.ticket.load();
    return gPool.taken.load(std::memory_order_relaxed) < gPool.posted.load() || NextOf(t) < CountOf(t);
}

// Does the parts of the job in hand, then posted parts and the posted job's one at a time, a job's
// parts first whenever one comes; returns the number of the last job seen.
uint32_t TakeWork(PixelBatch& batch) {
    uint32_t seen;
    do seen = TakeParts(batch, true);
    while (TakePosted(batch, true) || TakePostedJobPart(batch, true));
    return seen;
}

// Looks for a job newer than `seen`, or a posted part, and sleeps when none comes for a while, till
// it is woken to look again; false when the pool stops instead. The worker counts as a looker while
// it looks (its waker counts a woken one for it, from its wake-up on).
bool WaitForJob(uint32_t seen) {
    auto ready = [seen] {
        return NumberOf(gPool.inHand.ticket.load()) != seen || AnyPosted() || gPool.quit.load(std::memory_order_relaxed);
    };
    gPool.lookers.fetch_add(1);
    while (!SpinFor(ready)) {
        pthread_mutex_lock(&gPool.lock);
        gPool.sleepers.fetch_add(1);
        gPool.lookers.fetch_sub(1);
        bool woken = false;
        while (!ready() && !woken) {
            pthread_cond_wait(&gPool.wake, &gPool.lock);
            if (gPool.wakings > 0) {
                --gPool.wakings;
                woken = true;
            }
        }
        gPool.sleepers.fetch_sub(1);
        if (!woken) gPool.lookers.fetch_add(1);
        pthread_mutex_unlock(&gPool.lock);
    }
    gPool.lookers.fetch_sub(1);
    return !gPool.quit.load(std::memory_order_relaxed);
}

void* WorkerMain(void* argument) {
    PixelBatch& batch = *gPool.batches[reinterpret_cast<intptr_t>(argument)];
    uint32_t seen = gPool.startNumber;
    while (WaitForJob(seen)) seen = TakeWork(batch);
    return nullptr;
}

void StopThreads() {
    if (gPool.threads == 0) return;
    pthread_mutex_lock(&gPool.lock);
    gPool.quit.store(true, std::memory_order_relaxed);
    pthread_cond_broadcast(&gPool.wake);
    pthread_mutex_unlock(&gPool.lock);
    for (int i = 1; i <= gPool.threads; ++i) pthread_join(gPool.handles[i], nullptr);
    gPool.quit.store(false, std::memory_order_relaxed);
    gPool.threads = 0;
}

// A worker's batch, made once and kept: host memory of the pipe, like its other buffers.
PixelBatch* WorkerBatch(int worker) {
    if (!gPool.batches[worker]) {
        void* room = std::aligned_alloc(64, (sizeof(PixelBatch) + 63) / 64 * 64);
        if (room) gPool.batches[worker] = new (room) PixelBatch;
    }
    return gPool.batches[worker];
}

// Starts host threads 1 .. count; false (with the message, and none left running) when one cannot be.
bool StartThreads(int count) {
    gPool.startNumber = NumberOf(gPool.inHand.ticket.load(std::memory_order_relaxed));
    for (int i = 1; i <= count; ++i) {
        int failure = WorkerBatch(i) ? 0 : ENOMEM;
        if (failure == 0 && gPool.failStart == i) {
            gPool.failStart = 0;
            failure = EAGAIN;
        }
        if (failure == 0) failure = pthread_create(&gPool.handles[i], nullptr, WorkerMain, reinterpret_cast<void*>(intptr_t{i}));
        if (failure != 0) {
            StopThreads();
            OSReport("GX: drawing thread %d of %d cannot be started (%s); the pipe draws on the calling thread\n", i, count, std::strerror(failure));
            return false;
        }
        gPool.threads = i;
    }
    return true;
}

int WorkerCountFromText(const char* text) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < 1 || v > GXWorkerControls::kMaxWorkers) return 0;
    return static_cast<int>(v);
}

int HostCores() {
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0) return CPU_COUNT(&cores);
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}

} // namespace

void GXWorkerControls::SetCount(int count) {
    GXInternal::FinishDraws();
    count = count < 1 ? 1 : (count > kMaxWorkers ? kMaxWorkers : count);
    if (count == gPool.wanted && !gPool.failed) return;
    StopThreads();
    gPool.wanted = count;
    gPool.failed = false;
}

int GXWorkerControls::Count() const {
    if (gPool.failed) return 1;
    return gPool.wanted != 0 ? gPool.wanted : StartCount();
}

void GXWorkerControls::FailStart(int nth) { gPool.failStart = nth; }

void GXWorkerControls::Reset() {
    SetCount(StartCount());
    gPool.failStart = 0;
}

int GXWorkerControls::StartCount() {
    if (const char* text = std::getenv("VYRN_GX_THREADS"); text && *text) {
        const int count = WorkerCountFromText(text);
        if (count == 0) {
            std::fprintf(stderr, "vyrn: VYRN_GX_THREADS must be a number of workers from 1 to %d, not '%s'\n", kMaxWorkers, text);
            std::exit(2);
        }
        return count;
    }
    const int cores = HostCores();
    return cores < 1 ? 1 : (cores > kMaxWorkers ? kMaxWorkers : cores);
}

GXWorkerControls& Host::Harness::GXWorkers() {
    static GXWorkerControls controls;
    return controls;
}

namespace GXInternal {

int Workers() {
    if (gPool.wanted == 0) gPool.wanted = GXWorkerControls::StartCount();
    if (gPool.failed) return 1;
    if (gPool.threads != gPool.wanted - 1 && !StartThreads(gPool.wanted - 1)) {
        gPool.failed = true;
        return 1;
    }
    return gPool.threads + 1;
}

PixelBatch& CallerBatch() { return gCallerBatch; }

void RunJob(int count, JobPart part, void* job) {
    assert(!gPool.inJob && count < 0x10000);
    if (count <= 0) return;
    if (count == 1 || Workers() == 1) {
        for (int i = 0; i < count; ++i) part(job, i, gCallerBatch);
        return;
    }
    gPool.inJob = true;
    Publish(gPool.inHand, count, part, job);
    TakeParts(gCallerBatch, false);
    WaitUntil([] { return gPool.inHand.remaining.load() == 0; });
    gPool.inJob = false;
}

void PostPart(JobPart part, void* job, int index) {
    assert(!gPool.inJob);
    if (Workers() == 1) {
        part(job, index, gCallerBatch);
        return;
    }
    const uint64_t n = gPool.posted.load(std::memory_order_relaxed);
    assert(n - gPool.waitedFor < kMaxPosted);
    gPool.ring[n % kMaxPosted] = {part, job, index};
    gPool.posted.store(n + 1);
    WakeLookers(1);
}

void WaitForPosted() {
    const uint64_t all = gPool.posted.load(std::memory_order_relaxed);
    while (TakePosted(gCallerBatch, false)) {
    }
    WaitUntil([all] { return gPool.finished.load() == all; });
    gPool.waitedFor = all;
}

void PostJob(int count, JobPart part, void* job) {
    assert(!gPool.inJob && PostedJobDone() && count < 0x10000);
    if (count <= 0) return;
    if (Workers() == 1) {
        for (int i = 0; i < count; ++i) part(job, i, gCallerBatch);
        return;
    }
    Publish(gPool.postedJob, count, part, job);
}

bool PostedJobDone() { return gPool.postedJob.remaining.load() == 0; }

void WaitForPostedJob() {
    while (TakePostedJobPart(gCallerBatch, false)) {
    }
    WaitUntil(PostedJobDone);
}

} // namespace GXInternal
