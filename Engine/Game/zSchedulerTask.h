#pragma once
// A cooperative task of a zScheduler and the states it answers with.

#include "Engine/Game/zDelegate.h"

#include <cstdint>

/// A task's state; a task is alive while Running or Suspend, every other value counts as finished.
enum eTaskState : int32_t {
    eTaskState_Unknown = 0,
    eTaskState_Running = 1,
    eTaskState_Suspend = 2,
    eTaskState_Complete = 3,
    eTaskState_Fail = 4,
    eTaskState_Abort = 5,
};

/// True while the state is Running or Suspend.
inline bool zTaskStateAlive(eTaskState state) { return state == eTaskState_Running || state == eTaskState_Suspend; }
/// True for the states a finished task reports to its parent: Complete, Fail and Unknown.
inline bool zTaskStateReports(eTaskState state) {
    return state == eTaskState_Complete || state == eTaskState_Fail || state == eTaskState_Unknown;
}
/// The state's enumerator name ("eTaskState_Running", ...); "?" for other values.
const char* zTaskStateName(eTaskState state);

/// Base of everything a scheduler runs: a slice of work per pass.
class zSchedulerTask {
public:
    /// One slice of work; answers the task's new state.
    virtual eTaskState Execute(float dt) = 0;
    virtual void Cleanup() {}

protected:
    ~zSchedulerTask() = default;
};

/// Observer of a scheduled task's state changes and of its entry's release.
using zTaskObserver = zDelegateP2<void, zSchedulerTask*, eTaskState>;
