#pragma once
// The console's disc drive as the engine uses it. A host folder is the disc (the content root given
// by "-path=", see DVDControls): names are matched case-insensitively, '/' and '\\' both separate,
// and a name that leads outside the folder is refused. Commands complete at defined points: at once
// when started on a healthy drive, else at the first status poll that finds the drive recovered (or
// when a test completes them, DVDControls). Our own types and values.

#include <cstdint>

/// Drive and command-block states.
enum DVDState : int32_t {
    DVD_STATE_FATAL_ERROR = -1,
    DVD_STATE_END = 0, ///< finished (or idle)
    DVD_STATE_BUSY = 1,
    DVD_STATE_WAITING = 2, ///< queued behind the drive
    DVD_STATE_COVER_CLOSED = 3,
    DVD_STATE_NO_DISK = 4,
    DVD_STATE_COVER_OPEN = 5,
    DVD_STATE_WRONG_DISK = 6,
    DVD_STATE_MOTOR_STOPPED = 7,
    DVD_STATE_PAUSING = 8,
    DVD_STATE_IGNORED = 9,
    DVD_STATE_CANCELED = 10,
    DVD_STATE_RETRY = 11,
};

/// Negative results of a command.
constexpr int32_t DVD_RESULT_FATAL_ERROR = -1;
constexpr int32_t DVD_RESULT_CANCELED = -3;

/// Longest disc name in characters.
constexpr int DVD_PATH_MAX = 255;
/// Largest disc file in bytes: offsets and lengths are 32-bit signed, transfers whole multiples of 32.
constexpr int64_t DVD_FILE_MAX = 0x7FFFFFE0;
/// Transfers need buffers aligned to, and byte counts multiple of, this many bytes.
constexpr int32_t DVD_TRANSFER_ALIGN = 32;

struct DVDFileInfo;
/// Completion of an asynchronous command: bytes transferred (0 for a seek) or a negative result.
/// It runs with the drive locked and must not call the drive.
using DVDCallback = void (*)(long result, DVDFileInfo* info);

/// One command in flight; the first member of a file's record.
struct DVDCommandBlock {
    DVDCommandBlock* next; ///< link of the drive's pending list
    int32_t state;         ///< a DVDState
    int32_t command;       ///< 0 none, 1 read, 2 seek
    void* addr;
    int32_t length;
    int32_t offset;
    int32_t priority; ///< 0 most urgent .. 3
    uint64_t order;   ///< start order among equal priorities
    DVDFileInfo* file;
};

/// An open disc file.
struct DVDFileInfo {
    DVDCommandBlock cb;
    uint32_t startAddr; ///< the file's entry number on this disc
    uint32_t length;    ///< bytes
    DVDCallback callback;
    int32_t hostFile; ///< the host's descriptor; -1 while closed
};

/// Prepares the drive; safe to call more than once.
void DVDInit();
/// The entry number of a disc name, or -1 when the disc has no such file (or the name is refused).
int32_t DVDConvertPathToEntrynum(const char* path);
/// Opens a file by entry number; false when it cannot be opened.
bool DVDFastOpen(int32_t entrynum, DVDFileInfo* info);
/// Opens a file by name; false when the disc has no such file or the name is refused.
bool DVDOpen(const char* path, DVDFileInfo* info);
/// Why the calling thread's last DVDOpen or DVDFastOpen failed, in the host's words ("" after one
/// that succeeded): what a program's disc error messages name as the system's reason.
const char* DVDGetOpenError();
/// Cancels a pending command and closes the file; false when it was not open.
bool DVDClose(DVDFileInfo* info);
/// Starts reading `length` bytes at `offset` of the file into `addr`. False (reported) when the
/// buffer is not 32-byte aligned, the length is not a multiple of 32, or the range lies outside the
/// file's length rounded up to 32 (bytes past the end read as zero).
bool DVDReadAsyncPrio(DVDFileInfo* info, void* addr, int32_t length, int32_t offset, DVDCallback callback, int32_t prio);
/// Starts moving the drive to `offset` of the file.
bool DVDSeekAsyncPrio(DVDFileInfo* info, int32_t offset, DVDCallback callback, int32_t prio);
/// Drops a pending command (its callback gets DVD_RESULT_CANCELED); 0, or -1 for a null block.
int32_t DVDCancel(DVDCommandBlock* block);
/// The state of a command block (a poll: pending commands may complete).
int32_t DVDGetCommandBlockStatus(const DVDCommandBlock* block);
/// The drive's state (a poll: it advances the test plan, and pending commands may complete).
int32_t DVDGetDriveStatus();
