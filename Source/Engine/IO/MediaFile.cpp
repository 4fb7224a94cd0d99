/*
 * Turns requests on a media file into command records for the thread that serves the target
 * device. OpenAsync picks the handler and the later requests reuse it, so an open has to come
 * first. Send copies the record into the handler's channel; ReportStatus brings the outcome back.
 * A true result means that the command was sent, not that the operation succeeded.
 */
#include "Source/Engine/IO/MediaFile.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/IO/MediaCmd.h"
#include "Source/Engine/IO/MediaHandler.h"
#include "Source/Engine/IO/MediaModules.h"
#include "Source/Engine/System/StartupConfig.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace IO {

void MediaError::SetMsg(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    OSReport("%s\n", line);
}

MediaObject::MediaObject() {
    // An object reports to itself until its notice is pointed at another one.
    notice.mo = this;
    critStatus.Create();
    waitState.Init();
    critStatus.Enter();
    opStatus = STATUS_READY;
    critStatus.Leave();
    haveWaitState = false;
}

enOpStatus MediaObject::GetStatus() {
    System::ScopedCriticalSection lock(critStatus);
    return opStatus;
}

void MediaObject::SetNoticeStatus(enOpStatus status) {
    MediaObject* target = notice.mo;
    // Takes the target's lock, not this object's, because the notice may name another object.
    System::ScopedCriticalSection lock(target->critStatus);
    target->opStatus = status;
}

void MediaObject::ReportStatus(enOpStatus status) {
    SetNoticeStatus(status);
    // The signal follows the status, or a woken waiter could still read busy.
    if (notice.mo->haveWaitState) notice.mo->waitState.Signal();
}

void MediaFile::Reset() {
    callbacks = nullptr;
    handler = nullptr;
    error.errCode = ERR_NONE;
}

bool MediaObject::RefuseWithoutFile(enErrorCode code) {
    // Any code other than the three tested here is reported as a seek.
    const char* operation = code == ERR_CLOSE_FAIL ? "close" : code == ERR_READ_FAIL ? "read" : code == ERR_WRITE_FAIL ? "write" : "seek";
    error.errCode = code;
    MediaError::SetMsg("File %s failed. { SysErr: no open file }", operation);
    ReportStatus(STATUS_ERROR);
    return false;
}

bool MediaFile::Send(const MediaCmd& cmd) {
    System::CommChannel* channel = handler->cmdQueue ? handler->cmdQueue->commChan : nullptr;
    void* slot = channel ? channel->Acquire(static_cast<int32_t>(sizeof(MediaCmd)), kMediaCmdAlign) : nullptr;
    // Without a queue or a slot nothing is sent and the status stays as it was.
    if (!slot) return false;
    std::memcpy(slot, &cmd, sizeof cmd);
    // Once committed, the command may finish at any moment; setting busy afterwards could
    // overwrite its outcome and leave the owner polling for good.
    SetNoticeStatus(STATUS_BUSY);
    channel->Commit();
    return true;
}

bool MediaFile::OpenAsync(const char* name, int openFlags, enMediaTarget target, enPriority priority) {
    error.errCode = ERR_NONE;
    // Cleared before the search, so that a failed search does not leave the handler of an earlier
    // open in use.
    handler = nullptr;
    MediaMogul* mogul = mediaModule->mogul;
    for (int i = 0; mogul && i < mogul->handlerArray.size; ++i) {
        if (mogul->handlerArray[i]->tgtDevice == target) {
            handler = mogul->handlerArray[i];
            break;
        }
    }
    if (!handler) {
        MediaError::SetMsg("Unhandled target device: %d(file: %s)", target, name);
        return false;
    }
    MediaCmd cmd{};
    cmd.header = {MEDIA_CMD_FILE_OPEN, this};
    // The result is not looked at: a name that does not fit is sent as an empty one, and the
    // outcome arrives through the status.
    MediaCmdOpen::FullyQualify(cmd.openInfo.filename, kMediaNameBytes, name);
    cmd.openInfo.openFlags = openFlags;
    cmd.openInfo.priority = priority;
    return Send(cmd);
}

bool MediaFile::SeekAsync(enSeekOrigin origin, int offset) {
    error.errCode = ERR_NONE;
    // A handler does not prove that a file is open; its thread checks that through mediaData.
    if (!handler) return RefuseWithoutFile(ERR_SEEK_FAIL);
    MediaCmd cmd{};
    cmd.header = {MEDIA_CMD_FILE_SEEK, this};
    cmd.seekInfo = {origin, offset};
    return Send(cmd);
}

bool MediaFile::ReadAsync(char* buffer, int numBytes) {
    error.errCode = ERR_NONE;
    if (!handler) return RefuseWithoutFile(ERR_READ_FAIL);
    MediaCmd cmd{};
    cmd.header = {MEDIA_CMD_FILE_READDATA, this};
    cmd.readInfo = {buffer, numBytes};
    return Send(cmd);
}

bool MediaFile::CloseAsync() {
    error.errCode = ERR_NONE;
    if (!handler) return RefuseWithoutFile(ERR_CLOSE_FAIL);
    MediaCmd cmd{};
    cmd.header = {MEDIA_CMD_FILE_CLOSE, this};
    return Send(cmd);
}

int MediaFile::GetReadSize(int size) {
    // 100 + 31 = 131, and clearing the low five bits gives 128; 32 stays 32 and 0 stays 0.
    const unsigned rounded = (static_cast<unsigned>(size) + 31u) & ~31u;
    return static_cast<int>(rounded);
}

bool MediaCmdOpen::FullyQualify(char* buffer, int length, const char* name) {
    if (length <= 0) return false;
    const char* root = System::config->io.mediaIO.contentRoot;
    const char delim = System::config->io.mediaIO.pathDelim;
    // A leading separator in the name serves as the delimiter, so none is added.
    const int n = (name[0] == '\\' || name[0] == '/') ? std::snprintf(buffer, static_cast<size_t>(length), "%s%s", root, name)
                                                      : std::snprintf(buffer, static_cast<size_t>(length), "%s%c%s", root, delim, name);
    // snprintf returns the length it needed: with 256 bytes, 255 characters fit and 256 are
    // refused.
    if (n < 0 || n >= length) {
        // A shortened name could be another file: refuse it instead.
        OSReport("MediaCmdOpen: \"%s\" qualified is longer than %d characters; refused\n", name, length - 1);
        buffer[0] = '\0';
        return false;
    }
    // Starts at the buffer's beginning, so separators in the root are converted too.
    for (char* p = buffer; *p; ++p) {
        if (*p == '/' || *p == '\\') *p = delim;
    }
    return true;
}

} // namespace IO
