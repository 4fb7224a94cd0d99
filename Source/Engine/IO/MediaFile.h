#pragma once
// Asynchronous media files. The owner sends open, seek, read and close requests that return at
// once; the media handler's thread carries each out and reports the outcome through the operation
// status, which the owner polls under the object's lock. Every request sets the status busy before
// its command can be seen by the thread.

#include "Source/Engine/System/CriticalSection.h"
#include "Source/Engine/System/SyncEvent.h"

namespace IO {

enum enMediaTarget : int {
    MEDIA_TGT_CDROM = 0,
    MEDIA_TGT_DVDROM = 1,
    MEDIA_TGT_HDLOCAL = 2,
    MEDIA_TGT_UNCFILE = 3,
    MEDIA_TGT_HDREMOTE = 4,
    MEDIA_TGT_NETBYTESTREAM = 5,
    MEDIA_TGT_HIDE = 6,
    MEDIA_NOMORE = 7,
};

enum enOpStatus : int { STATUS_READY = 0, STATUS_BUSY = 1, STATUS_ERROR = 2, STATUS_NOMORE = 3 };

enum enErrorCode : int {
    ERR_NONE = 0,
    ERR_OPEN_FAIL = 1,
    ERR_CLOSE_FAIL = 2,
    ERR_READ_FAIL = 3,
    ERR_WRITE_FAIL = 4,
    ERR_SEEK_FAIL = 5,
    ERR_WISH_THERE_WAS_MORE_INFO_DONT_YOU = 6,
    ERR_NOMORE = 7,
};

class MediaHandler;
struct MediaData;
struct MediaCallback;
struct MediaCmd;

/// Outcome of the last operation of a media object.
struct MediaError {
    /// Reports a failure's description on the debug output; keeps nothing.
    static void SetMsg(const char* format, ...) __attribute__((format(printf, 1, 2)));

    enErrorCode errCode = ERR_NONE;
};

/// Base of every asynchronous media handle.
class MediaObject {
public:
    enum enPriority : int { PRIORITY_NORMAL = 0, PRIORITY_STREAM = 1, PRIORITY_NOMORE = 2 };

    /// The object whose status reports this object's operations.
    struct Notify {
        MediaObject* mo;
    };

    MediaObject();
    MediaObject(const MediaObject&) = delete;
    MediaObject& operator=(const MediaObject&) = delete;

    /// The operation status, read under the lock.
    enOpStatus GetStatus();
    /// Sets the status of the object that `notice` names, under its lock.
    void SetNoticeStatus(enOpStatus status);
    /// Ends an operation: sets the notice object's status and wakes its waiter, if it has one.
    void ReportStatus(enOpStatus status);
    /// Ends an operation that has no open file to act on: records `code` (ERR_CLOSE_FAIL, ERR_READ_FAIL,
    /// ERR_WRITE_FAIL or ERR_SEEK_FAIL), reports the operation's failure and sets the error status.
    /// Returns false, the request's answer.
    bool RefuseWithoutFile(enErrorCode code);

    MediaError error;
    MediaData* mediaData = nullptr; ///< the handler thread's record of the open file; null while closed
    enOpStatus opStatus;            ///< guarded by critStatus
    Notify notice;
    SyncEvent waitState;         ///< set after every completion when haveWaitState is true
    bool haveWaitState = false;
    System::CriticalSection critStatus;
};

class MediaFile : public MediaObject {
public:
    enum enSeekOrigin : int { ORIGIN_CURR = 0, ORIGIN_END = 1, ORIGIN_START = 2, ORIGIN_NOMORE = 3 };

    struct FileData {
        int size = 0;   ///< length of the open file in bytes
        int offset = 0;
    };

    /// Clears the callbacks, the handler and the error; before first use.
    void Reset();
    /// Sends an open of `name` (qualified with the content root) to the target's handler. False,
    /// with nothing sent and the status unchanged, when no handler serves the target.
    bool OpenAsync(const char* name, int openFlags, enMediaTarget target, enPriority priority);
    bool SeekAsync(enSeekOrigin origin, int offset);
    /// `buffer` 32-byte aligned and `numBytes` a multiple of 32 (GetReadSize), or the read fails.
    bool ReadAsync(char* buffer, int numBytes);
    bool CloseAsync();
    /// `size` rounded up to the disc's transfer granularity of 32 bytes.
    static int GetReadSize(int size);

    FileData fileData;
    MediaCallback* callbacks = nullptr;
    MediaHandler* handler = nullptr;

private:
    /// Hands a filled command to the file's handler: busy first, then commit.
    bool Send(const MediaCmd& cmd);
};

} // namespace IO
