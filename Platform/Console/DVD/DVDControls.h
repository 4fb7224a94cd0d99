#pragma once
// The disc drive's test controls, reached through the harness (Host::Harness::Disc()): which host
// folder is the disc, a plan of drive states, per-file faults, held completions and a log of the
// transfers. Every call is safe from any thread.

#include <cstdint>

class DVDControls {
public:
    /// Faults that a file of the disc can be given.
    enum class Fault : uint8_t {
        None,
        OpenFails, ///< DVDOpen refuses the file
        ShortRead, ///< reads transfer half the bytes asked for (rounded down to 32)
        ReadError, ///< reads end with DVD_RESULT_FATAL_ERROR
    };

    /// The host folder that is the disc (copied); "." until set. False for a name too long to keep.
    bool SetRoot(const char* hostFolder);
    const char* Root() const { return root_; }

    /// Appends a drive state to the plan: it is reported for `polls` drive-status polls, or until
    /// ClearDriveState when `polls` is 0. With the plan empty the drive is healthy. A state of the
    /// plan holds started commands back (DVD_STATE_FATAL_ERROR fails them) until the drive recovers.
    void PlanDriveState(int32_t state, int polls);
    /// Empties the plan: the drive is healthy from the next poll on.
    void ClearDriveState();

    /// Gives a disc file (named as on the disc, any case) a fault; Fault::None removes it. False
    /// when the fault table is full or the name too long.
    bool SetFileFault(const char* discName, Fault fault);

    /// While held, started commands wait (state busy) until CompletePending.
    void SetHoldCompletions(bool hold);
    /// Completes the pending commands now if the drive is healthy; returns how many completed.
    int CompletePending();
    /// Commands started and not yet completed.
    int PendingCount() const;
    /// Status polls that found the drive holding back what waits on it until a control here acts (a
    /// planned state kept until cleared, or held completions with commands pending). A thread whose
    /// polls raise the count waits on the drive and can do nothing more before a test releases it.
    uint64_t HeldPolls() const;

    /// One line per transfer: "read NAME OFFSET LENGTH RESULT" or "seek NAME OFFSET", NAME as found
    /// on the disc. Copies at most size-1 characters and a terminator; returns the full length.
    int CopyLog(char* out, int size) const;
    void ClearLog();

    /// Back to the start state: root ".", no plan, no faults, nothing held, empty log, no entries.
    void Reset();

private:
    friend struct DriveAccess;
    static constexpr int kRootBytes = 4096;
    static constexpr int kPlanEntries = 32;
    static constexpr int kFaultEntries = 32;
    static constexpr int kLogBytes = 64 * 1024;

    struct FaultEntry {
        char name[256];
        Fault fault;
    };
    struct PlanEntry {
        int32_t state;
        int polls; ///< 0 = until cleared
    };

    char root_[kRootBytes] = ".";
    PlanEntry plan_[kPlanEntries] = {};
    int planCount_ = 0;
    FaultEntry faults_[kFaultEntries] = {};
    int faultCount_ = 0;
    bool hold_ = false;
    char log_[kLogBytes] = {};
    int logLength_ = 0;
};
