/*
 * Runs the disc handler's thread, which turns commands from the channel into steps on open files.
 * An open takes a job from one of two buckets and stores it in the owner's mediaData, where later
 * commands find it. Every pass drains the channel and then lets the buckets report finished tasks,
 * drop dead jobs, queue ready tasks and step them. A task moves from TASK_READY through
 * TASK_IN_QUEUE and TASK_COMPLETE back to TASK_NONE.
 */
#include "Source/Engine/IO/MediaHandlerLFS.h"

#include "Platform/Console/DVD/DVD.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/IO/DiscErrorRules.h"
#include "Source/Engine/Memory/GlobalHeap.h"

#include <cstring>
#include <new>

namespace IO {
namespace {

using JobList = Util::PoolList<MediaLFSJob>;
using QueueList = Util::PoolList<MediaLFSJob*>;

// Reports the owner's outcome through the object its notice names.
void Notify(MediaObject* owner) { owner->ReportStatus(owner->error.errCode == ERR_NONE ? STATUS_READY : STATUS_ERROR); }

// Marks the job for destruction, since a job without an open file has no further use; Serve then
// detaches it from its owner and frees its place.
void FailOpen(MediaLFSJob* job) {
    job->mediaObject->error.errCode = ERR_OPEN_FAIL;
    MediaError::SetMsg("File open failed: %s { SysErr: %s }", job->task.openData.filename, DVDGetOpenError());
    ReportDiscError(DiscAccess_Open, job->task.openData.filename);
    job->markedForDestroy = true;
}

// Leaves the job alive, unlike a failed open: the file stays open and its owner still has to close
// it.
void FailRead(MediaLFSJob* job) {
    job->mediaObject->error.errCode = ERR_READ_FAIL;
    MediaError::SetMsg("File read failed. { SysErr: %s }", "");
    ReportDiscError(DiscAccess_Read, nullptr);
}

// A job's file handle lives in the job: the media thread takes nothing from the heaps, whose layout
// would otherwise depend on how its opens interleave with the game thread's allocations.
FileHandleData* NewHandle(MediaLFSJob* job) { return new (&job->handleStorage) FileHandleData(); }

// Runs the destructor alone, because the memory belongs to the job; a delete here would hand the
// heap a pointer it never gave out.
void FreeHandle(FileHandleData* handle) { handle->~FileHandleData(); }

} // namespace

// ---- Tasks ------------------------------------------------------------------------------------------

bool TaskFileRead::UpdateSlice(MediaLFSJob* job) {
    FileHandleData* handle = job->fileHandle;
    const long result = handle ? DVDWrap::Read(handle, tgtBuffer, cntRemain, handle->curPos) : -1;
    // The whole remainder is asked for at once, so a short read is a failure as well: 32 bytes out
    // of 64 end the task with ERR_READ_FAIL. A read therefore finishes in one step, whatever its
    // outcome.
    if (result != cntRemain) {
        FailRead(job);
        return true;
    }
    cntRemain -= static_cast<int>(result);
    tgtBuffer += result;
    return cntRemain <= 0;
}

bool MediaLFSTask::ExecuteStep(MediaLFSJob* job) {
    MediaObject* owner = job->mediaObject;
    switch (taskType) {
    case TASK_TYPE_FILE_OPEN: {
        FileHandleData* handle = NewHandle(job);
        if (handle && !DVDWrap::Open(openData.filename, handle)) {
            FreeHandle(handle);
            handle = nullptr;
        }
        job->fileHandle = handle;
        if (!handle) {
            FailOpen(job);
        } else {
            // Every owner that sends commands is a media file.
            auto* file = static_cast<MediaFile*>(owner);
            // Filled in before the completion is reported, so an owner that sees STATUS_READY
            // finds the size in place.
            file->fileData.size = static_cast<int>(handle->info.length);
            file->fileData.offset = 0;
        }
        return true;
    }
    case TASK_TYPE_FILE_CLOSE: {
        bool closed = false;
        if (FileHandleData* handle = job->fileHandle) {
            closed = DVDWrap::Close(handle);
            // The handle goes even when the disc close fails, and the job with it. The owner gets
            // ERR_CLOSE_FAIL and cannot repeat the close, as mediaData is null by then.
            FreeHandle(handle);
        }
        if (!closed) {
            owner->error.errCode = ERR_CLOSE_FAIL;
            MediaError::SetMsg("File close failed. { SysErr: %s }", "");
            ReportDiscError(DiscAccess_Close, nullptr);
        }
        job->fileHandle = nullptr;
        job->markedForDestroy = true;
        return true;
    }
    case TASK_TYPE_FILE_READ: return readData.UpdateSlice(job);
    case TASK_TYPE_FILE_WRITE:
        // The disc takes no writes: the task ends at once with an error, and the file stays open.
        owner->error.errCode = ERR_WRITE_FAIL;
        MediaError::SetMsg("File write failed. { SysErr: %s }", "");
        return true;
    case TASK_TYPE_FILE_SEEK: {
        FileHandleData* handle = job->fileHandle;
        bool ok = false;
        if (handle) {
            long position;
            switch (seekData.seekFrom) {
            case MediaFile::ORIGIN_START: position = seekData.byteOffset; break;
            case MediaFile::ORIGIN_CURR: position = seekData.byteOffset + handle->curPos; break;
            // Counts back from the end: length 1000 and offset 100 give 900. Any origin other than
            // start and current lands here.
            default: position = static_cast<long>(handle->info.length) - seekData.byteOffset; break;
            }
            ok = DVDWrap::Seek(handle, position, false);
        }
        if (!ok) {
            owner->error.errCode = ERR_SEEK_FAIL;
            MediaError::SetMsg("File seek failed. { SysErr: %s }", "");
            ReportDiscError(DiscAccess_Read, nullptr);
        }
        return true;
    }
    default: return false;
    }
}

// Copies what the task needs out of the command, whose slot is given back to the channel
// afterwards. A job holds a single task, so an owner must wait until its status has left busy
// before it sends the next command; one that comes sooner overwrites the task in hand.
void MediaLFSJob::InputCommand(MediaCmd* cmd) {
    // TASK_READY is set last, so a command type without a case leaves the job with nothing to run.
    task.status = TASK_NONE;
    switch (cmd->header.cmdType) {
    case MEDIA_CMD_FILE_OPEN:
        task.taskType = TASK_TYPE_FILE_OPEN;
        std::strncpy(task.openData.filename, cmd->openInfo.filename, kMediaNameBytes - 1);
        // strncpy writes no terminator when the source fills the whole count.
        task.openData.filename[kMediaNameBytes - 1] = '\0';
        task.openData.modeFlags = cmd->openInfo.openFlags;
        break;
    case MEDIA_CMD_FILE_CLOSE: task.taskType = TASK_TYPE_FILE_CLOSE; break;
    case MEDIA_CMD_FILE_READDATA:
        task.taskType = TASK_TYPE_FILE_READ;
        task.readData.cntRemain = task.readData.numToReadTotal = cmd->readInfo.numBytesToRead;
        task.readData.tgtBuffer = cmd->readInfo.tgtBuffer;
        break;
    case MEDIA_CMD_FILE_WRITEDATA:
        task.taskType = TASK_TYPE_FILE_WRITE;
        task.writeData.cntRemain = task.writeData.numToWriteTotal = cmd->writeInfo.numBytesToWrite;
        task.writeData.srcBuffer = cmd->writeInfo.srcBuffer;
        break;
    case MEDIA_CMD_FILE_SEEK:
        task.taskType = TASK_TYPE_FILE_SEEK;
        task.seekData.seekFrom = cmd->seekInfo.seekType;
        task.seekData.byteOffset = cmd->seekInfo.offset;
        break;
    default: return;
    }
    task.status = TASK_READY;
}

// ---- Buckets ----------------------------------------------------------------------------------------

bool LFSJobBucket::Prepare(int capacity, int flags) {
    bucketFlags = flags;
    // Both pools or neither: if the second cannot be taken, Release gives back the first.
    if (JobList::TakePool(jobList, capacity, eMemMgrTag_IO) && QueueList::TakePool(jobQueue, capacity, eMemMgrTag_IO)) return true;
    Release();
    return false;
}

void LFSJobBucket::Release() {
    JobList::GivePool(jobList);
    QueueList::GivePool(jobQueue);
}

MediaLFSJob* LFSJobBucket::NewJob() {
    // A job keeps its place until its file is closed or its open has failed, so the pool size
    // limits how many files the bucket can have open.
    if (jobList.size >= jobList.poolSize) return nullptr;
    return &Job(jobList.PushBack());
}

bool LFSJobBucket::HasTask() {
    for (Util::NodeHeader* n = jobList.First(); n != jobList.End(); n = n->next) {
        // A completed task counts too. Its owner has not been told yet, and the thread must not go
        // to sleep before the next Serve does so.
        if (Job(n).task.status != TASK_NONE) return true;
    }
    return false;
}

void LFSJobBucket::QueueReady() {
    for (Util::NodeHeader* n = jobList.First(); n != jobList.End(); n = n->next) {
        MediaLFSJob& job = Job(n);
        // A job that finds the queue full stays TASK_READY and is tried again in the next pass.
        if (job.task.status != TASK_READY || jobQueue.size >= jobQueue.poolSize) continue;
        Queued(jobQueue.PushBack()) = &job;
        job.task.status = TASK_IN_QUEUE;
    }
}

void LFSJobBucket::Serve() {
    // Completions: the owner learns the outcome in the pass after the step that finished it.
    for (Util::NodeHeader* n = jobQueue.First(); n != jobQueue.End();) {
        MediaLFSJob* job = Queued(n);
        if (job->task.status != TASK_COMPLETE) {
            n = n->next;
            continue;
        }
        job->task.status = TASK_NONE;
        // Fetched before the job's pointer is cleared below, as Notify still needs it.
        MediaObject* owner = job->mediaObject;
        if (job->markedForDestroy) {
            // Detached before Notify, because the owner may send a new command as soon as it sees
            // the status change. For the same reason nothing touches the owner after Notify.
            owner->mediaData = nullptr;
            job->mediaObject = nullptr;
        }
        Notify(owner);
        n = jobQueue.Erase(n);
    }
    // Follows the completions, since queue entries point into this list: erasing a job while its
    // entry is still queued would leave that pointer dangling.
    for (Util::NodeHeader* n = jobList.First(); n != jobList.End();) {
        if (Job(n).markedForDestroy) {
            Job(n).mediaObject = nullptr;
            n = jobList.Erase(n);
        } else {
            n = n->next;
        }
    }
    QueueReady();
    for (Util::NodeHeader* n = jobQueue.First(); n != jobQueue.End(); n = n->next) {
        MediaLFSJob* job = Queued(n);
        if (job->task.status != TASK_IN_QUEUE) continue;
        if (job->task.ExecuteStep(job)) job->task.status = TASK_COMPLETE;
        // Without kStepAll one job is stepped per pass and the others wait their turn in queue
        // order; with it every queued job gets a step.
        if (!(bucketFlags & kStepAll)) break;
    }
}

// ---- Thread -----------------------------------------------------------------------------------------

bool MediaThreadLFS::ParseCmd(MediaCmd* cmd) {
    MediaObject* owner = cmd->header.owner;
    switch (cmd->header.cmdType) {
    case MEDIA_SYSCMD_HALT_THREAD: haltCmdReceived = true; break;
    case MEDIA_CMD_FILE_OPEN: {
        if (!owner) break;
        // Any priority other than PRIORITY_STREAM goes to the normal bucket.
        LFSJobBucket& bucket = cmd->openInfo.priority == MediaObject::PRIORITY_STREAM ? bucketStream : bucketNormal;
        MediaLFSJob* job = bucket.NewJob();
        if (!job) {
            // Every job of the bucket is an open file: this open cannot have one.
            owner->error.errCode = ERR_OPEN_FAIL;
            MediaError::SetMsg("File open failed: %s { SysErr: %s }", cmd->openInfo.filename, "too many open files");
            Notify(owner);
            break;
        }
        job->mediaObject = owner;
        owner->mediaData = job;
        // Set by hand because the place may have served an earlier file; a leftover true would get
        // the new job erased by the next sweep.
        job->markedForDestroy = false;
        job->ownerBucket = &bucket;
        job->fileHandle = nullptr;
        job->task.status = TASK_NONE;
        job->task.ownJob = job;
        job->InputCommand(cmd);
        break;
    }
    case MEDIA_CMD_FILE_CLOSE:
    case MEDIA_CMD_FILE_SEEK:
    case MEDIA_CMD_FILE_READDATA:
    case MEDIA_CMD_FILE_WRITEDATA: {
        if (!owner) break;
        if (auto* job = static_cast<MediaLFSJob*>(owner->mediaData)) {
            job->InputCommand(cmd);
            break;
        }
        // No open file (its open failed, or it was closed): answer with the operation's error.
        const enMediaCmdType type = cmd->header.cmdType;
        owner->RefuseWithoutFile(type == MEDIA_CMD_FILE_CLOSE  ? ERR_CLOSE_FAIL
                                 : type == MEDIA_CMD_FILE_SEEK ? ERR_SEEK_FAIL
                                 : type == MEDIA_CMD_FILE_READDATA ? ERR_READ_FAIL
                                                                   : ERR_WRITE_FAIL);
        break;
    }
    case MEDIA_CMD_FILE_ABORT: {
        auto* job = owner ? static_cast<MediaLFSJob*>(owner->mediaData) : nullptr;
        if (!job) break;
        LFSJobBucket& bucket = *job->ownerBucket;
        // Takes the pending task out of the queue before it can be stepped. The job itself stays
        // in the bucket, with its file still open, unless it was already marked for destruction.
        for (Util::NodeHeader* n = bucket.jobQueue.First(); n != bucket.jobQueue.End(); n = n->next) {
            if (LFSJobBucket::Queued(n) == job) {
                bucket.jobQueue.Erase(n);
                break;
            }
        }
        job->task.status = TASK_NONE;
        if (job->markedForDestroy) {
            owner->mediaData = nullptr;
            job->mediaObject = nullptr;
        }
        // Reported here because Serve notifies owners through queue entries, and this job's entry
        // is gone.
        owner->ReportStatus(STATUS_READY);
        break;
    }
    default: break;
    }
    return true;
}

void MediaThreadLFS::Prepare() {
    // Normal files take turns, one step per pass, while streams all advance together.
    bucketNormal.Prepare(kNormalJobs, 0);
    bucketStream.Prepare(kStreamJobs, LFSJobBucket::kStepAll);
}

void MediaThreadLFS::Begin() {
    // The runner is a static object, so a halt from an earlier run would otherwise end the new
    // one.
    haltCmdReceived = false;
    DVDInit();
}

bool MediaThreadLFS::Pass() {
    // A halt closes nothing: the thread goes on until the jobs of both buckets are gone, so owners
    // have to close their files for it to end.
    if (haltCmdReceived && bucketNormal.jobList.Empty() && bucketStream.jobList.Empty()) return false;
    const bool busy = bucketNormal.HasTask() || bucketStream.HasTask();
    System::CommChannel* channel = handler->cmdQueue->commChan;
    int32_t size = 0;
    // The first Receive may wait for a command when no task is pending and no halt has come; the
    // later ones just take what is already there.
    for (void* msg = channel->Receive(size, !busy && !haltCmdReceived); msg; msg = channel->Receive(size, false)) {
        // The command is read in place, so it must be parsed before Acknowledge gives the slot
        // back. A message too short for a record is acknowledged unread.
        if (size >= static_cast<int32_t>(sizeof(MediaCmd))) ParseCmd(static_cast<MediaCmd*>(msg));
        channel->Acknowledge();
    }
    bucketStream.Serve();
    // Streams go first: normal files are served only once no stream has a task left, and a
    // finished but unreported one still counts. A steady flow of stream reads thus holds normal
    // files back.
    if (!bucketStream.HasTask()) bucketNormal.Serve();
    OSYieldThread();
    return true;
}

void MediaThreadLFS::End() {
    bucketNormal.Release();
    bucketStream.Release();
}

void MediaThreadLFS::Run() {
    Begin();
    while (Pass()) {
    }
    // Reached when both job lists are empty, so no job is still using the pools that End gives
    // back.
    End();
}

System::Thread::Runnable* MediaHandlerLFS::CreateRunner() {
    // One runner for the whole class: a second handler started meanwhile would take over its
    // handler pointer and its buckets.
    static MediaThreadLFS runner;
    runner.handler = this;
    // On the starting thread, so that the heaps are laid out in the same order in every run.
    runner.Prepare();
    return &runner;
}

int MediaHandlerLFS::MediaGuide(MediaMemGuide* guide) {
    guide->figures[0] = 4;
    guide->figures[1] = -1;
    guide->figures[2] = 512;
    return -1;
}

} // namespace IO
