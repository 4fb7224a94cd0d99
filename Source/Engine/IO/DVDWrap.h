#pragma once
// Blocking disc operations over the console's disc library. Each waits out disc errors behind the
// disc-error screen and retries; once a console shut-down starts, each gives up at once (reads then
// return -3). Buffers must be 32-byte aligned and counts multiples of 32.

#include "Platform/Console/DVD/DVD.h"

#include <atomic>

namespace IO {

/// An open disc file with its position and the last asynchronous result; allocated by the caller.
struct FileHandleData {
    DVDFileInfo info{};
    long curPos = 0;                     ///< position of the next read
    std::atomic<long> lastResult{0};     ///< bytes transferred by the last command, or negative
    std::atomic<bool> done{false};       ///< set when that command completed

    /// The disc library's completion callback: records the result and sets done.
    static void DvdCallback(long result, DVDFileInfo* info);
};

class DVDWrap {
public:
    /// Result of an operation abandoned because a shut-down is in progress.
    static constexpr long kShutdownResult = -3;

    static bool Open(const char* path, FileHandleData* fileInfo);
    static bool Close(FileHandleData* fileInfo);
    /// Bytes read at `offset` (disc priority 2) or a negative value; the position advances by a
    /// positive count.
    static long Read(FileHandleData* fileInfo, void* addr, long length, long offset);
    static long ReadPrio(FileHandleData* fileInfo, void* addr, long length, long offset, long prio);
    /// Sets the position; with `moveLaser` the drive seeks there first.
    static bool Seek(FileHandleData* fileInfo, long offset, bool moveLaser);
    /// Opens the file, seeks and waits out any disc error behind the disc-error screen, then closes it.
    static void ForceTestRead(const char* path);
    /// The same steps, but a disc error is only recorded for a forced test read a few frames later.
    static void ForceTestReadDelayedError(const char* path);
};

} // namespace IO
