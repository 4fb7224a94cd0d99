#pragma once
// The local-file-system media handler: serves MEDIA_TGT_HDLOCAL from the game disc. Its thread
// turns every open file into a job in one of two buckets, streaming or normal by the priority given
// at open; streaming jobs always run before normal ones. Each job carries one task at a time, which
// the thread carries out against the disc and reports to the owning media file.

#include "Source/Engine/IO/DVDWrap.h"
#include "Source/Engine/IO/MediaCmd.h"
#include "Source/Engine/IO/MediaHandler.h"
#include "Source/Engine/Util/PoolList.h"

namespace IO {

enum enTaskStatus : int { TASK_NONE = 0, TASK_READY = 1, TASK_IN_QUEUE = 2, TASK_COMPLETE = 3 };

enum enTaskType : int {
    TASK_TYPE_NONE = 0,
    TASK_TYPE_FILE_OPEN = 1,
    TASK_TYPE_FILE_CLOSE = 2,
    TASK_TYPE_FILE_READ = 3,
    TASK_TYPE_FILE_WRITE = 4,
    TASK_TYPE_FILE_SEEK = 5,
    TASK_TYPE_NOMORE = 6,
};

/// What the media handler keeps for an open media object.
struct MediaData {};

struct MediaLFSJob;
class LFSJobBucket;

struct TaskFileOpen {
    char filename[kMediaNameBytes];
    int modeFlags;
};
struct TaskFileClose {};
struct TaskFileRead {
    /// Reads the whole remaining count in one disc transfer; true when the task is finished.
    bool UpdateSlice(MediaLFSJob* job);

    int cntRemain;
    int numToReadTotal;
    char* tgtBuffer;
};
struct TaskFileWrite {
    int cntRemain;
    int numToWriteTotal;
    char* srcBuffer;
};
struct TaskFileSeek {
    MediaFile::enSeekOrigin seekFrom;
    int byteOffset;
};

/// The one task a job carries.
struct MediaLFSTask {
    /// Carries the task one step further; true when it is finished.
    bool ExecuteStep(MediaLFSJob* job);

    enTaskStatus status;
    enTaskType taskType;
    union {
        TaskFileOpen openData;
        TaskFileClose closeData;
        TaskFileRead readData;
        TaskFileWrite writeData;
        TaskFileSeek seekData;
    };
    MediaLFSJob* ownJob;
};

/// One open file of the handler.
struct MediaLFSJob : MediaData {
    /// Turns a file command into the job's task.
    void InputCommand(MediaCmd* cmd);

    MediaObject* mediaObject;
    LFSJobBucket* ownerBucket;
    FileHandleData* fileHandle; ///< null until opened and after closing; else handleStorage
    FileHandleData handleStorage;
    bool markedForDestroy;
    MediaLFSTask task;
};

/// The jobs of one priority and the queue of their waiting tasks.
class LFSJobBucket {
public:
    /// Bit 0 of bucketFlags: every queued job gets a step per pass (else only the first).
    static constexpr int kStepAll = 1;

    /// Takes pools for `capacity` jobs and queue entries from the Main heap; false when they cannot
    /// be had (the bucket then holds no job).
    bool Prepare(int capacity, int flags);
    /// Returns the pools.
    void Release();
    /// A new job at the end of the job list, or null when the pool is exhausted.
    MediaLFSJob* NewJob();
    /// Queues every job whose task is ready.
    void QueueReady();
    /// One pass: report completions, drop destroyed jobs, queue ready tasks, step queued tasks.
    void Serve();
    /// Whether any job carries a task.
    bool HasTask();

    static MediaLFSJob& Job(Util::NodeHeader* node) { return Util::PoolList<MediaLFSJob>::Value(node); }
    static MediaLFSJob*& Queued(Util::NodeHeader* node) { return Util::PoolList<MediaLFSJob*>::Value(node); }

    Util::PoolListBase jobList;
    Util::PoolListBase jobQueue;
    int bucketFlags = 0;
};

/// The handler thread's body; one static instance, made on first use.
class MediaThreadLFS : public System::Thread::Runnable {
public:
    static constexpr int kNormalJobs = 48;
    static constexpr int kStreamJobs = 8;

    /// Prepares the disc, runs passes until halted with no file open, then releases the buckets.
    void Run() override;
    /// Handles one command; always true.
    bool ParseCmd(MediaCmd* cmd);

    /// Takes the buckets' pools from the Main heap; done by the thread that starts the runner.
    void Prepare();
    /// Prepares the disc (the start of Run).
    void Begin();
    /// One pass of the loop; false when the thread should stop (halted and no job left).
    bool Pass();
    /// Returns the buckets' pools (the end of Run).
    void End();

    class MediaHandlerLFS* handler = nullptr;
    bool haltCmdReceived = false;
    LFSJobBucket bucketNormal;
    LFSJobBucket bucketStream;
};

class MediaHandlerLFS : public MediaHandler {
public:
    const char* GetName() const override { return ""; }
    int GetInstSize() const override { return 0; }
    ~MediaHandlerLFS() override = default;
    System::Thread::Runnable* CreateRunner() override;
    int MediaGuide(MediaMemGuide* guide) override;
};

} // namespace IO
