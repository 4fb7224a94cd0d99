#pragma once
// The job system's vocabulary: processors that the tasking module starts at start-up and stops at
// shut-down, and the jobs and queues they work on.

namespace System {

/// A set of workers, started and stopped with the engine.
class JobProcessor {
public:
    virtual ~JobProcessor() = default;
    virtual void Start() = 0;
    virtual void Stop() = 0;
};

/// Base of every job.
class Job {};

/// Base of every job queue.
class JobQueue {};

} // namespace System
