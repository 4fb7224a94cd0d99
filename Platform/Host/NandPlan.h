#pragma once
// Test controls of the NAND layer: the capacity it answers free-space checks with, planned results
// of chosen calls, a planned power cut and the count of calls made. Tests reach it through
// Host::GetHarness().Nand().

#include <cstdint>

namespace Host {

/// The NAND calls a plan can name.
enum class NandCall : uint8_t { Create, GetType, Check, Open, Close, Read, Write, Seek, SafeOpen, SafeClose, SafeCancel, Delete };

/// Planned entries that can wait at once.
constexpr int kMaxNandPlanEntries = 16;
/// Longest NAND path a plan entry holds (with its terminator), as long as the console's paths.
constexpr int kNandPlanPathBytes = 64;

class NandPlan {
public:
    /// How a call proceeds after the plan has seen it.
    enum class Outcome : uint8_t {
        Normal,   ///< the call does its work
        Result,   ///< the call answers the planned result instead (see Fail)
        PowerCut, ///< the console loses power as the call arrives; it does nothing and never completes
    };

    /// The `nth` call (1 = the next one) of kind `call` on NAND path `path` ("" = any path) answers
    /// `result` instead of doing its work. For reads and writes a result of 0 or more transfers at
    /// most that many bytes. False when the plan is full or the path too long.
    bool Fail(NandCall call, const char* path, int32_t result, int nth = 1);
    /// The console loses power when the `nth` call of kind `call` on `path` arrives.
    bool CutPower(NandCall call, const char* path, int nth = 1);
    /// The console loses power when the `nth` NAND call from now (1 = the next one) arrives,
    /// whatever call it is; replaces an earlier cut planned this way. False when `nth` is below 1.
    bool CutPowerAtCall(int nth);
    /// NAND calls that arrived while the power was on, counted from the plan's start.
    int CallCount() const { return calls_; }

    /// Counts a call against the plan; for Outcome::Result the planned result goes to `result`.
    Outcome Take(NandCall call, const char* path, int32_t* result);

    /// The title's home directory may hold this many 16 KiB blocks and this many files and folders.
    uint32_t homeBlockLimit = 1024;
    uint32_t homeInodeLimit = 32;
    /// Blocks and inodes still free in the whole file system.
    uint32_t systemFreeBlocks = 8192;
    uint32_t systemFreeInodes = 4096;

private:
    struct Entry {
        NandCall call;
        Outcome outcome;
        int32_t result;
        int remaining; ///< matching calls still to pass before this one fires
        char path[kNandPlanPathBytes];
    };
    bool Add(NandCall call, const char* path, Outcome outcome, int32_t result, int nth);

    Entry entries_[kMaxNandPlanEntries] = {};
    int count_ = 0;
    int calls_ = 0;
    int callsBeforeCut_ = 0; ///< calls still to pass before the planned cut; 0: none planned
};

} // namespace Host
