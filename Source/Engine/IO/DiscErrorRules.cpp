/*
 * Passes each disc-error question on to the registered rules table, with a fixed answer when there
 * is none.
 */
#include "Source/Engine/IO/DiscErrorRules.h"

namespace IO {

namespace {
// Constant initialisation means a registration made by another file's static initialiser cannot be
// overwritten afterwards.
constinit const DiscErrorRules* gRules = nullptr;
} // namespace

// Only the pointer is kept, so the table must outlive its registration.
const DiscErrorRules* RegisterDiscErrorRules(const DiscErrorRules* rules) {
    const DiscErrorRules* previous = gRules;
    gRules = rules;
    return previous;
}

bool DriveInError(DVDFileInfo* file) { return gRules && gRules->driveInError(file); }

void WaitForGoodDVDState(DVDFileInfo* file, bool noWait) {
    if (gRules) gRules->waitForGoodState(file, noWait);
}

void CheckDelayedDVDError(DVDFileInfo* file, bool noWait) {
    if (gRules) gRules->checkDelayedError(file, noWait);
}

void ReportDiscError(DiscAccessType access, const char* name) {
    if (gRules) gRules->showDiscError(access, name);
}

bool IsShutdownInProgress() { return gRules && gRules->shutdownInProgress(); }

} // namespace IO
