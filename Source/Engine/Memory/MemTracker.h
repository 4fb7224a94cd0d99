#pragma once
// Accounting structure of the allocation tags: five departments, a display name per tag, and one
// tracker per global heap. The allocation paths do not count into the trackers; they exist for
// the tools that read them.

#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Memory/MemTag.h"
#include "Source/Engine/System/CriticalSection.h"

#include <array>

namespace Memory {

enum DeptTag : int { DeptTag_Anim = 0, DeptTag_Art = 1, DeptTag_Design = 2, DeptTag_Prog = 3, DeptTag_Other = 4, DeptTag_NumDepts = 5 };

struct DeptLookup {
    DeptTag deptID;
    const char* deptNameString;
    int maxMem;           ///< budget in bytes
    unsigned int throwAssert;
};

struct TagLookup {
    eMemMgrTag tagID;
    DeptTag deptID;
    const char* tagNameString;
};

/// The department rows (sorted into department order by the first tracker's initialisation).
extern std::array<DeptLookup, DeptTag_NumDepts> DeptLookupTable;
/// The tag rows (stored out of order; sorted into tag order by the first tracker's initialisation).
extern std::array<TagLookup, eMemMgrTag_NumTags> TagLookupTable;

class MemTracker {
public:
    static constexpr int kTagStackDepth = 8;
    static constexpr int kLogFileNameBytes = 2048;

    /// Marks the log closed, stores the total, initialises the tables and counts, sets the budgets
    /// of departments 0 to 3 to 1,000,000 bytes and initialises the lock.
    explicit MemTracker(int total);
    /// Closes the log file (it is never opened).
    ~MemTracker();
    /// Sorts both lookup tables into id order and clears the counts and the tag stack.
    void _Init();

    int totalSize;
    int sizePerTag[eMemMgrTag_NumTags];
    int sizePerDept[DeptTag_NumDepts];
    bool logOpen; ///< the tracker's log file; nothing opens it
    unsigned int tagStack[kTagStackDepth];
    char logFileName[kLogFileNameBytes];
    int topLine;
    System::CriticalSection trackerMutex;
};

extern MemTracker globalHeapTrackerMain;
extern MemTracker globalHeapTrackerSecondary;

/// The Secondary tracker for GlobalHeapSecondary, the Main tracker for every other value.
MemTracker* GetGlobalHeapTracker(GlobalHeapEnum heap);

} // namespace Memory
