#pragma once
// The pipe's workers: the calling thread and, when more than one worker draws, host threads that take
// the parts of a job (screen tiles, lines of a copy, rows of texture tiles) as they come free, and,
// when they have none, the parts posted to be done while the calling thread goes on. A job
// returns when every part is done, so nothing outside the pipe sees a thread of it. The number of
// workers is VYRN_GX_THREADS, else the host's cores; 1 draws on the calling thread alone. A host
// thread that cannot be started leaves the pipe drawing on the calling thread, with one message.

/// The workers' test controls, reached through the harness (Host::Harness::GXWorkers()).
class GXWorkerControls {
public:
    static constexpr int kMaxWorkers = 32;

    /// The workers that draw from the next draw on, within 1 .. kMaxWorkers; the draws given before
    /// are finished first.
    void SetCount(int count);
    /// The workers drawing: the count set, or 1 once a host thread could not be started.
    int Count() const;
    /// Fault plan: starting host thread `nth` (1 = the first besides the calling thread) fails, once.
    void FailStart(int nth);
    /// Back to the count a run starts with, no fault planned.
    void Reset();
    /// The count a run starts with: VYRN_GX_THREADS (a bad value is an error, exit status 2), else
    /// the host's cores, at most kMaxWorkers.
    static int StartCount();
};

namespace GXInternal {

struct PixelBatch;

/// The workers drawing now; starts the host threads when more are asked for than run.
int Workers();
/// The calling thread's batch, which it shades into whether it draws alone or among the workers.
PixelBatch& CallerBatch();

/// One part of a job: `index` is the part, `batch` the batch of the worker that takes it.
using JobPart = void (*)(void* job, int index, PixelBatch& batch);
/// Runs parts 0 .. count - 1 of a job over the workers (the calling thread among them) and returns
/// when all are done. Not to be called from within a part.
void RunJob(int count, JobPart part, void* job);

/// At most this many parts are posted between two waits for them.
constexpr int kMaxPosted = 128;
/// Posts part `index` of a job without waiting for it: the workers take posted parts, in the order
/// posted, whenever they have no part of a job in hand. What a posted part reads must stay as it is
/// until WaitForPosted returns. Not to be called from within a part.
void PostPart(JobPart part, void* job, int index);
/// Does posted parts on the calling thread too, and returns when every part posted is done.
void WaitForPosted();
/// Posts parts 0 .. count - 1 of a job without waiting for them, taken as posted parts are; only once
/// the job posted before is done. What they read must stay as it is until they are done.
void PostJob(int count, JobPart part, void* job);
/// Whether every part of the job posted last is done.
bool PostedJobDone();
/// Does the posted job's parts on the calling thread too, and returns when all are done.
void WaitForPostedJob();

} // namespace GXInternal
