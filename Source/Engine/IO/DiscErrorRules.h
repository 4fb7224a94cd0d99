#pragma once
// What disc access asks of the console's disc-error rules. The rules live above IO (TRC) and register
// themselves here when the program starts; until they do, the drive is never in error and nothing is
// shown.

#include "Platform/Console/DVD/DVD.h"

namespace IO {

/// The kind of access that met a disc error (the callers' own record; nothing reads it).
enum DiscAccessType : int { DiscAccess_Open = 1, DiscAccess_Read = 2, DiscAccess_Close = 3 };

struct DiscErrorRules {
    /// Whether the file's command block (or the drive, when there is none) is in error: any state
    /// but ready and busy.
    bool (*driveInError)(DVDFileInfo* file);
    /// Shows the error screen while the file's block is in error, first waiting out a busy drive
    /// unless `noWait`.
    void (*waitForGoodState)(DVDFileInfo* file, bool noWait);
    /// Classifies the state and shows nothing; the frame loop's forced test read follows later.
    void (*checkDelayedError)(DVDFileInfo* file, bool noWait);
    /// Shows the error screen while the drive as a whole is in error.
    void (*showDiscError)(DiscAccessType access, const char* name);
    /// Whether a shut-down (reset, power off) is under way: disc waits give up.
    bool (*shutdownInProgress)();
};

/// Installs the rules (null: none); returns the ones they replace.
const DiscErrorRules* RegisterDiscErrorRules(const DiscErrorRules* rules);

/// The registered rules' answers; without rules, no error and no shut-down.
bool DriveInError(DVDFileInfo* file);
void WaitForGoodDVDState(DVDFileInfo* file, bool noWait);
void CheckDelayedDVDError(DVDFileInfo* file, bool noWait);
/// Shows the error screen while the drive as a whole is in error.
void ReportDiscError(DiscAccessType access, const char* name);
bool IsShutdownInProgress();

} // namespace IO
