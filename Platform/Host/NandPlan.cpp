/*
 * Lets a test decide in advance how chosen NAND calls end. Fail and CutPower queue entries through
 * Add, while CutPowerAtCall arms one separate countdown. Each arriving call goes through Take,
 * which counts it, checks that countdown first and then the entries, and returns the outcome the
 * caller has to carry out.
 */
#include "Platform/Host/NandPlan.h"

#include <cstring>

namespace Host {

bool NandPlan::Add(NandCall call, const char* path, Outcome outcome, int32_t result, int nth) {
    if (!path) path = "";
    if (count_ == kMaxNandPlanEntries || nth < 1 || std::strlen(path) >= sizeof entries_[0].path) return false;
    Entry& e = entries_[count_++];
    e.call = call;
    e.outcome = outcome;
    e.result = result;
    e.remaining = nth;
    std::strcpy(e.path, path);
    return true;
}

bool NandPlan::Fail(NandCall call, const char* path, int32_t result, int nth) {
    return Add(call, path, Outcome::Result, result, nth);
}

bool NandPlan::CutPower(NandCall call, const char* path, int nth) { return Add(call, path, Outcome::PowerCut, 0, nth); }

bool NandPlan::CutPowerAtCall(int nth) {
    if (nth < 1) return false;
    callsBeforeCut_ = nth;
    return true;
}

NandPlan::Outcome NandPlan::Take(NandCall call, const char* path, int32_t* result) {
    if (!path) path = "";
    ++calls_;
    // A cut by call number wins over the entries, and the call it hits is not counted against
    // them.
    if (callsBeforeCut_ > 0 && --callsBeforeCut_ == 0) return Outcome::PowerCut;
    Outcome outcome = Outcome::Normal;
    // Every matching entry counts the call; the first that comes due decides it and leaves the plan,
    // another one due at the same call stays due for the next.
    for (int i = 0; i < count_;) {
        Entry& e = entries_[i];
        const bool matches = e.call == call && (e.path[0] == '\0' || std::strcmp(e.path, path) == 0);
        // With nth 3, two matching calls lower remaining to 1 and the third fires.
        if (matches && e.remaining > 1) {
            --e.remaining;
        } else if (matches && outcome == Outcome::Normal) {
            outcome = e.outcome;
            if (result) *result = e.result;
            // The last entry fills the gap, so i stays put to let this same call be matched
            // against it too.
            entries_[i] = entries_[--count_];
            continue;
        }
        ++i;
    }
    return outcome;
}

} // namespace Host
