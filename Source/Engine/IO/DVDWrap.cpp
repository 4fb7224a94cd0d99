#include "Source/Engine/IO/DVDWrap.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/IO/DiscErrorRules.h"

#include <climits>
#include <type_traits>

namespace IO {
namespace {

constexpr int32_t kReadPriority = 2;

static_assert(std::is_standard_layout_v<FileHandleData>, "the disc library's record must lead the handle");

// Waits for the command started on the handle, behind the error screen, and returns its result; a
// shut-down cancels it. The handle is then ready for the next command.
long AwaitResult(FileHandleData* fileInfo) {
    while (!fileInfo->done.load(std::memory_order_acquire)) {
        WaitForGoodDVDState(&fileInfo->info, true);
        OSSleepTicks(OSMillisecondsToTicks(1));
        if (IsShutdownInProgress()) {
            DVDCancel(&fileInfo->info.cb);
            fileInfo->lastResult = DVDWrap::kShutdownResult;
            fileInfo->done.store(true, std::memory_order_release);
        }
    }
    const long result = fileInfo->lastResult.load();
    fileInfo->done.store(false);
    return result;
}

// Repeats a disc call while the drive reports an error, waiting behind the error screen after a
// failed call; a shut-down ends the retries.
template <typename Call>
bool RetryWhileDriveInError(FileHandleData* fileInfo, Call call) {
    bool ok = true;
    do {
        if (!ok) {
            WaitForGoodDVDState(&fileInfo->info, true);
            if (IsShutdownInProgress()) return false;
        }
        ok = call();
    } while (DriveInError(&fileInfo->info) && !IsShutdownInProgress());
    return ok;
}

bool FitsInt32(long value) { return value >= INT32_MIN && value <= INT32_MAX; }

} // namespace

void FileHandleData::DvdCallback(long result, DVDFileInfo* info) {
    auto* handle = reinterpret_cast<FileHandleData*>(info);
    handle->lastResult.store(result, std::memory_order_relaxed);
    handle->done.store(true, std::memory_order_release);
}

bool DVDWrap::Open(const char* path, FileHandleData* fileInfo) {
    const bool ok = RetryWhileDriveInError(fileInfo, [&] { return DVDOpen(path, &fileInfo->info); });
    fileInfo->curPos = 0;
    return ok;
}

bool DVDWrap::Close(FileHandleData* fileInfo) {
    // A close that fails on a healthy drive is not retried: it would fail for ever.
    return RetryWhileDriveInError(fileInfo, [&] { return DVDClose(&fileInfo->info); });
}

long DVDWrap::Read(FileHandleData* fileInfo, void* addr, long length, long offset) {
    return ReadPrio(fileInfo, addr, length, offset, kReadPriority);
}

long DVDWrap::ReadPrio(FileHandleData* fileInfo, void* addr, long length, long offset, long prio) {
    if (IsShutdownInProgress()) return kShutdownResult;
    // A read the drive refuses to start (bad alignment, size or range) fails instead of waiting for
    // a completion that never comes.
    if (!FitsInt32(length) || !FitsInt32(offset) ||
        !DVDReadAsyncPrio(&fileInfo->info, addr, static_cast<int32_t>(length), static_cast<int32_t>(offset),
                          FileHandleData::DvdCallback, static_cast<int32_t>(prio))) {
        return DVD_RESULT_FATAL_ERROR;
    }
    const long result = AwaitResult(fileInfo);
    if (result > 0) fileInfo->curPos += result;
    return result;
}

bool DVDWrap::Seek(FileHandleData* fileInfo, long offset, bool moveLaser) {
    if (IsShutdownInProgress()) return false;
    if (moveLaser) {
        if (!FitsInt32(offset) ||
            !DVDSeekAsyncPrio(&fileInfo->info, static_cast<int32_t>(offset), FileHandleData::DvdCallback, kReadPriority)) {
            return false;
        }
        if (AwaitResult(fileInfo) != 0) return false;
    }
    fileInfo->curPos = offset;
    return true;
}

namespace {

template <typename Check>
void TestRead(const char* path, Check check) {
    if (IsShutdownInProgress()) return;
    DVDFileInfo info{};
    if (!DVDOpen(path, &info)) return;
    DVDSeekAsyncPrio(&info, 0, nullptr, kReadPriority);
    check(&info);
    DVDCancel(&info.cb);
    DVDClose(&info);
}

} // namespace

void DVDWrap::ForceTestRead(const char* path) {
    TestRead(path, [](DVDFileInfo* info) { WaitForGoodDVDState(info, false); });
}

void DVDWrap::ForceTestReadDelayedError(const char* path) {
    TestRead(path, [](DVDFileInfo* info) { CheckDelayedDVDError(info, false); });
}

} // namespace IO
