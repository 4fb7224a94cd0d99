/*
 * Carries out the console's NAND calls on a folder of the host. The calls on files and folders go
 * through Run, where the harness's plan may answer first; otherwise the matching Do function works
 * on host paths built by HostPath and turns errno into NAND results. The async calls do that work
 * at once, inside Issue, and only their callback waits for an alarm. A safe write goes to a
 * temporary copy that replaces the file when it is closed. A planned power cut sets gPowerOff,
 * which makes the calls fail until NANDInit clears it.
 */
#include "Platform/Console/NAND/NAND.h"

#include "Platform/Host/Harness.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kHomeDir[] = "/title/vyrn/data";
// Temporary files of safe writes live in this folder of the host folder, out of reach of NAND paths.
constexpr char kSafeFolder[] = ".safe";
// Format takes this as the size of its output, so a buffer handed to it must have exactly this
// many bytes or more.
constexpr int kHostPathBytes = PATH_MAX;
constexpr int kMaxWalkDepth = 16;

// Set by a planned power cut in Run. It is tested before a call's work, and again before a
// callback is scheduled or delivered.
std::atomic<bool> gPowerOff{false};
// Together with gPreparedFolder this lets Folder skip its preparation: the flag must be clear and
// the folder the same as last time.
std::atomic<bool> gNeedRecovery{true};
char gPreparedFolder[kHostPathBytes];

using Host::NandCall;

// ENOTDIR counts as missing, since a path that runs through a plain file names nothing.
int32_t FromErrno(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR: return NAND_RESULT_NOEXISTS;
    case EEXIST: return NAND_RESULT_EXISTS;
    case EACCES:
    case EPERM: return NAND_RESULT_ACCESS;
    case ENOSPC:
    case EDQUOT: return NAND_RESULT_MAXBLOCKS;
    case EMFILE:
    case ENFILE: return NAND_RESULT_MAXFD;
    case EISDIR:
    case EINVAL: return NAND_RESULT_INVALID;
    case ENOTEMPTY: return NAND_RESULT_NOTEMPTY;
    default: return NAND_RESULT_UNKNOWN;
    }
}

// False when the text did not fit: snprintf returns the length it wanted to write, so n >=
// kHostPathBytes means a cut path, which must not be used. A format with a single %s ignores b.
bool Format(char* out, const char* format, const char* a, const char* b = "") {
    const int n = std::snprintf(out, kHostPathBytes, format, a, b);
    return n >= 0 && n < kHostPathBytes;
}

// The host folder that stands for the NAND.
bool ResolveFolder(char* folder) {
    // The harness's folder wins, then XDG_DATA_HOME, then HOME. A variable that is set but empty
    // counts as unset.
    if (const char* path = Host::GetHarness().NandPath()) return Format(folder, "%s", path);
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return Format(folder, "%s/vyrn/nand", data);
    if (const char* home = std::getenv("HOME"); home && *home) return Format(folder, "%s/.local/share/vyrn/nand", home);
    return false;
}

// Creates a folder and its missing parents.
bool MakeFolders(const char* path) {
    char partial[kHostPathBytes];
    if (!Format(partial, "%s", path)) return false;
    // Starts behind the first character so that the leading '/' is not cut to an empty path. Each
    // later '/' ends the string for one mkdir: "/a/b/c" makes "/a", then "/a/b", and the call
    // after the loop makes "/a/b/c". An existing folder is no failure.
    for (char* p = partial + 1; *p; ++p) {
        if (*p != '/') continue;
        *p = '\0';
        if (::mkdir(partial, 0755) != 0 && errno != EEXIST) return false;
        *p = '/';
    }
    return ::mkdir(partial, 0755) == 0 || errno == EEXIST;
}

// Only entries directly in the folder are unlinked. One that cannot be removed is passed over, as
// is a folder that cannot be opened.
void RemoveSafeLeftovers(const char* safeFolder) {
    DIR* dir = ::opendir(safeFolder);
    if (!dir) return;
    while (dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        ::unlinkat(::dirfd(dir), e->d_name, 0);
    }
    ::closedir(dir);
}

// The host folder, prepared: its standard folders exist and what an interrupted safe write left
// behind at the last boot is gone.
int32_t Folder(char* folder) {
    if (gPowerOff) return NAND_RESULT_FATAL_ERROR;
    if (!ResolveFolder(folder)) {
        OSReport("NAND: no folder for the NAND (set --nand=DIR)\n");
        return NAND_RESULT_FATAL_ERROR;
    }
    // The usual way out after the first call. A changed harness folder fails the comparison and is
    // prepared like a new one.
    if (!gNeedRecovery.load() && std::strcmp(folder, gPreparedFolder) == 0) return NAND_RESULT_OK;
    char path[kHostPathBytes];
    // The safe folder must come last: path still holds its name when RemoveSafeLeftovers uses it
    // below.
    const bool ok = MakeFolders(folder) && Format(path, "%s/tmp", folder) && MakeFolders(path) &&
                    Format(path, "%s%s", folder, kHomeDir) && MakeFolders(path) &&
                    Format(path, "%s/%s", folder, kSafeFolder) && MakeFolders(path);
    if (!ok) {
        OSReport("NAND: cannot prepare the folder '%s': %s\n", folder, std::strerror(errno));
        return NAND_RESULT_FATAL_ERROR;
    }
    RemoveSafeLeftovers(path);
    // Recorded only after everything succeeded, so a failed preparation is tried again by the next
    // call.
    std::strcpy(gPreparedFolder, folder);
    gNeedRecovery = false;
    return NAND_RESULT_OK;
}

// Absolute, shorter than NAND_MAX_PATH, no empty, "." or ".." component, not into the safe folder.
bool ValidPath(const char* path) {
    // The length limit is what lets SafeTempPath copy the path into a buffer of NAND_MAX_PATH
    // bytes.
    if (!path || path[0] != '/' || std::strlen(path) >= static_cast<size_t>(NAND_MAX_PATH)) return false;
    // "/" alone is valid and names the NAND's root; the component loop would refuse it as empty.
    if (path[1] == '\0') return true;
    const char* p = path + 1;
    bool first = true;
    while (true) {
        const char* end = std::strchr(p, '/');
        const size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
        // An empty component covers both a doubled and a trailing '/': in "/a/" the loop moves
        // behind the last '/' and finds length 0.
        if (n == 0 || (n == 1 && p[0] == '.') || (n == 2 && p[0] == '.' && p[1] == '.')) return false;
        // Only a whole first component is refused: "/.safe/x" fails, while "/a/.safe" and
        // "/.safely" pass.
        if (first && n == sizeof kSafeFolder - 1 && std::strncmp(p, kSafeFolder, n) == 0) return false;
        if (!end) return true;
        first = false;
        p = end + 1;
    }
}

// The host path of a NAND path, with the folder prepared.
int32_t HostPath(const char* path, char* out) {
    // Validation comes before Folder, so a malformed path gives NAND_RESULT_INVALID without
    // touching the host.
    if (!ValidPath(path)) return NAND_RESULT_INVALID;
    char folder[kHostPathBytes];
    if (const int32_t r = Folder(folder); r != NAND_RESULT_OK) return r;
    // The root adds nothing, which keeps a trailing '/' off the host path: with the folder DIR,
    // "/" gives "DIR" and "/tmp/a" gives "DIR/tmp/a".
    return Format(out, "%s%s", folder, path[1] ? path : "") ? NAND_RESULT_OK : NAND_RESULT_INVALID;
}

// The temporary file of a safe write: the NAND path with '/' turned into '#'.
int32_t SafeTempPath(const char* path, char* out) {
    // The path must have passed ValidPath, whose length limit the copy below relies on. The name
    // depends on the path alone, so DoSafeClose and DoSafeCancel find the file that DoSafeOpen
    // made: "/tmp/a" becomes "#tmp#a", one flat name that needs no subfolders.
    char folder[kHostPathBytes];
    if (const int32_t r = Folder(folder); r != NAND_RESULT_OK) return r;
    char name[NAND_MAX_PATH];
    std::strcpy(name, path);
    for (char* p = name; *p; ++p)
        if (*p == '/') *p = '#';
    char safeFolder[kHostPathBytes];
    return Format(safeFolder, "%s/%s", folder, kSafeFolder) && Format(out, "%s/%s", safeFolder, name) ? NAND_RESULT_OK : NAND_RESULT_INVALID;
}

mode_t ModeOf(uint8_t permissions) {
    mode_t mode = 0;
    if (permissions & NAND_PERM_OWNER_READ) mode |= S_IRUSR;
    if (permissions & NAND_PERM_OWNER_WRITE) mode |= S_IWUSR;
    if (permissions & NAND_PERM_GROUP_READ) mode |= S_IRGRP;
    if (permissions & NAND_PERM_GROUP_WRITE) mode |= S_IWGRP;
    if (permissions & NAND_PERM_OTHER_READ) mode |= S_IROTH;
    if (permissions & NAND_PERM_OTHER_WRITE) mode |= S_IWOTH;
    return mode;
}

// The program is the owner of its files: its access follows the owner's bits.
int32_t CheckAccess(const struct stat& st, uint8_t access) {
    // Looks at the file's mode bits instead of asking the host, so the answer is the same when the
    // program runs as a host user whom the permissions do not restrict.
    if ((access & NAND_ACCESS_READ) && !(st.st_mode & S_IRUSR)) return NAND_RESULT_ACCESS;
    if ((access & NAND_ACCESS_WRITE) && !(st.st_mode & S_IWUSR)) return NAND_RESULT_ACCESS;
    return NAND_RESULT_OK;
}

int HostOpenFlags(uint8_t access) {
    // OpenFile has already limited access to the range from NAND_ACCESS_READ to NAND_ACCESS_RW, so
    // what remains for the last case is reading.
    const int mode = access == NAND_ACCESS_RW ? O_RDWR : access == NAND_ACCESS_WRITE ? O_WRONLY : O_RDONLY;
    return mode | O_CLOEXEC;
}

// Repeats partial and interrupted reads until length bytes have arrived or the file ends, so a
// count below length means the end of the file; the copy loop in DoSafeOpen relies on this. An
// error after some bytes returns the error and not the count. The length must not exceed
// INT32_MAX, or the count would not fit the result.
int32_t ReadAll(int fd, void* buffer, uint32_t length) {
    uint32_t done = 0;
    while (done < length) {
        const ssize_t n = ::read(fd, static_cast<char*>(buffer) + done, length - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return FromErrno(errno);
        if (n == 0) break;
        done += static_cast<uint32_t>(n);
    }
    return static_cast<int32_t>(done);
}

// Goes on after partial and interrupted writes, so a result that is not negative is the full
// length. On an error, bytes written before it stay in the file.
int32_t WriteAll(int fd, const void* buffer, uint32_t length) {
    uint32_t done = 0;
    while (done < length) {
        const ssize_t n = ::write(fd, static_cast<const char*>(buffer) + done, length - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return FromErrno(errno);
        done += static_cast<uint32_t>(n);
    }
    return static_cast<int32_t>(done);
}

// Syncs the folder that holds the file. A rename or removal changes the folder's entries, and
// syncing the file itself does not make those durable.
bool FlushFolderOf(const char* file) {
    char folder[kHostPathBytes];
    if (!Format(folder, "%s", file)) return false;
    char* slash = std::strrchr(folder, '/');
    if (!slash) return false;
    *slash = '\0';
    const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

struct Usage {
    // Counted in units of NAND_FS_BLOCK_SIZE, each file rounded up by itself: one byte takes a
    // whole block, an empty file none.
    uint64_t blocks = 0;
    // Entries found below the starting folder, subfolders included; the starting folder itself is
    // not counted.
    uint64_t inodes = 0;
};

// Adds to usage what lies below the folder. Folders that cannot be opened and entries that cannot
// be examined are left out of the sums without an error, so a missing folder counts as empty.
void Walk(const char* folder, int depth, Usage& usage) {
    DIR* dir = ::opendir(folder);
    if (!dir) return;
    while (dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        char path[kHostPathBytes];
        struct stat st;
        // lstat does not follow links: a link counts as one inode and no blocks, and cannot lead
        // the walk out of the folder or into a circle.
        if (!Format(path, "%s/%s", folder, e->d_name) || ::lstat(path, &st) != 0) continue;
        ++usage.inodes;
        // The first folder has depth 0. A folder met at depth kMaxWalkDepth is still counted as an
        // inode, but its contents are not.
        if (S_ISDIR(st.st_mode) && depth < kMaxWalkDepth) Walk(path, depth + 1, usage);
        else if (S_ISREG(st.st_mode)) usage.blocks += (static_cast<uint64_t>(st.st_size) + NAND_FS_BLOCK_SIZE - 1) / NAND_FS_BLOCK_SIZE;
    }
    ::closedir(dir);
}

// ---- The calls' work ----------------------------------------------------------------------------

int32_t DoCreate(const char* path, uint8_t permissions) {
    // Only the low six bits may be set; 0x40, for example, is refused before a file is made.
    if (permissions & ~0x3F) return NAND_RESULT_INVALID;
    char host[kHostPathBytes];
    if (const int32_t r = HostPath(path, host); r != NAND_RESULT_OK) return r;
    // O_EXCL makes an existing file fail with EEXIST, so creation never truncates one. The file
    // stays private to its host owner until the requested mode is set.
    const int fd = ::open(host, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return FromErrno(errno);
    // The mode is set after creation so that the host's umask does not change it.
    const int32_t r = ::fchmod(fd, ModeOf(permissions)) == 0 ? NAND_RESULT_OK : FromErrno(errno);
    ::close(fd);
    return r;
}

int32_t DoGetType(const char* path, uint8_t* type) {
    if (!type) return NAND_RESULT_INVALID;
    char host[kHostPathBytes];
    if (const int32_t r = HostPath(path, host); r != NAND_RESULT_OK) return r;
    struct stat st;
    if (::stat(host, &st) != 0) return FromErrno(errno);
    *type = S_ISDIR(st.st_mode) ? NAND_TYPE_DIR : S_ISREG(st.st_mode) ? NAND_TYPE_FILE : NAND_TYPE_NONE;
    return NAND_RESULT_OK;
}

// The return value only tells whether the check could be made; the verdict is in the bits of
// answer, of which several may be set at once. Nothing is reserved, so a later write gets no
// promise from it.
int32_t DoCheck(uint32_t blocks, uint32_t inodes, uint32_t* answer) {
    if (!answer) return NAND_RESULT_INVALID;
    char folder[kHostPathBytes];
    if (const int32_t r = Folder(folder); r != NAND_RESULT_OK) return r;
    char home[kHostPathBytes];
    if (!Format(home, "%s%s", folder, kHomeDir)) return NAND_RESULT_INVALID;
    Usage used;
    Walk(home, 0, used);
    const Host::NandPlan& plan = Host::GetHarness().Nand();
    uint32_t bits = 0;
    // The home limits apply to present use plus the request, and reaching a limit exactly is
    // allowed: 10 blocks used and 5 asked for pass a limit of 15 and set the bit at 14. Present
    // use is 64 bits wide, so the sum does not wrap. The system limits below are compared with the
    // request alone.
    if (used.blocks + blocks > plan.homeBlockLimit) bits |= NAND_CHECK_HOME_NOSPACE;
    if (used.inodes + inodes > plan.homeInodeLimit) bits |= NAND_CHECK_HOME_NOINODES;
    if (blocks > plan.systemFreeBlocks) bits |= NAND_CHECK_SYS_NOSPACE;
    if (inodes > plan.systemFreeInodes) bits |= NAND_CHECK_SYS_NOINODES;
    *answer = bits;
    return NAND_RESULT_OK;
}

// Opens nothing: it checks the arguments, the file's kind and its permissions, and leaves the host
// path and the file's status for the caller. DoSafeOpen needs that status later to give the
// temporary file the same mode.
int32_t OpenFile(const char* path, NANDFileInfo* info, uint8_t access, struct stat& st, char* host) {
    if (!info || access < NAND_ACCESS_READ || access > NAND_ACCESS_RW) return NAND_RESULT_INVALID;
    if (const int32_t r = HostPath(path, host); r != NAND_RESULT_OK) return r;
    if (::stat(host, &st) != 0) return FromErrno(errno);
    if (!S_ISREG(st.st_mode)) return NAND_RESULT_INVALID;
    return CheckAccess(st, access);
}

void SetOpen(NANDFileInfo* info, int fd, uint8_t access, bool safe, const char* path) {
    info->handle = fd;
    info->access = access;
    info->open = true;
    info->safe = safe;
    // The path is kept because a safe close or cancel has only info to work from and rebuilds both
    // file names from it; PathOf also hands it to the plan.
    std::strcpy(info->path, path);
}

// Opens the host file of a NAND path that OpenFile has checked.
int32_t OpenChecked(const char* host, NANDFileInfo* info, uint8_t access, const char* path) {
    const int fd = ::open(host, HostOpenFlags(access));
    if (fd < 0) return FromErrno(errno);
    SetOpen(info, fd, access, false, path);
    return NAND_RESULT_OK;
}

int32_t DoOpen(const char* path, NANDFileInfo* info, uint8_t access) {
    char host[kHostPathBytes];
    struct stat st;
    if (const int32_t r = OpenFile(path, info, access, st, host); r != NAND_RESULT_OK) return r;
    return OpenChecked(host, info, access, path);
}

int32_t DoClose(NANDFileInfo* info) {
    // A file of a safe write is refused: closing only the descriptor would leave the temporary
    // file behind and the real file unchanged. It has to end in DoSafeClose or DoSafeCancel.
    if (!info || !info->open || info->safe) return NAND_RESULT_INVALID;
    // Cleared before the close, so that even after a failed close a second attempt cannot hit a
    // descriptor number the host has given to another file.
    info->open = false;
    return ::close(info->handle) == 0 ? NAND_RESULT_OK : FromErrno(errno);
}

int32_t DoRead(NANDFileInfo* info, void* buffer, uint32_t length) {
    // The result carries a byte count or a negative error in one int32_t, hence the limit on
    // length. A null buffer is accepted only for a length of 0.
    if (!info || !info->open || !(info->access & NAND_ACCESS_READ) || (!buffer && length) || length > INT32_MAX) return NAND_RESULT_INVALID;
    return ReadAll(info->handle, buffer, length);
}

int32_t DoWrite(NANDFileInfo* info, const void* buffer, uint32_t length) {
    // The access tested here is the one asked for at opening. For safe writes it matters for reads
    // as well, since their descriptor is open for both directions.
    if (!info || !info->open || !(info->access & NAND_ACCESS_WRITE) || (!buffer && length) || length > INT32_MAX) return NAND_RESULT_INVALID;
    return WriteAll(info->handle, buffer, length);
}

int32_t DoSeek(NANDFileInfo* info, int32_t offset, int32_t origin) {
    if (!info || !info->open) return NAND_RESULT_INVALID;
    // An unknown origin becomes -1, which none of the host's three values equals, and is refused
    // before lseek.
    const int whence = origin == NAND_SEEK_SET ? SEEK_SET : origin == NAND_SEEK_CUR ? SEEK_CUR : origin == NAND_SEEK_END ? SEEK_END : -1;
    if (whence < 0) return NAND_RESULT_INVALID;
    const off_t at = ::lseek(info->handle, offset, whence);
    if (at < 0) return FromErrno(errno);
    return at > INT32_MAX ? NAND_RESULT_INVALID : static_cast<int32_t>(at);
}

int32_t DoSafeOpen(const char* path, NANDFileInfo* info, uint8_t access, void* buffer, uint32_t length) {
    // The buffer is the caller's work space for the copy below, not data to be written.
    if (!buffer || length == 0 || length % NAND_FS_BLOCK_SIZE != 0 || length > INT32_MAX) return NAND_RESULT_INVALID;
    char host[kHostPathBytes];
    struct stat st;
    if (const int32_t r = OpenFile(path, info, access, st, host); r != NAND_RESULT_OK) return r;
    // Reading needs no temporary file. OpenChecked leaves info->safe false, so DoSafeClose and
    // DoSafeCancel then just close the descriptor.
    if (!(access & NAND_ACCESS_WRITE)) return OpenChecked(host, info, access, path);

    char temp[kHostPathBytes];
    if (const int32_t r = SafeTempPath(path, temp); r != NAND_RESULT_OK) return r;
    // Opened before the temporary file, so that a failure here leaves nothing to clean up.
    const int source = ::open(host, O_RDONLY | O_CLOEXEC);
    if (source < 0) return FromErrno(errno);
    // O_TRUNC drops what an earlier write of the same path may have left; otherwise its tail could
    // outlast a shorter copy.
    const int fd = ::open(temp, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int32_t r = fd < 0 ? FromErrno(errno) : NAND_RESULT_OK;
    // The temporary file starts as a copy, so that what is not written again keeps its contents.
    while (r == NAND_RESULT_OK) {
        const int32_t n = ReadAll(source, buffer, length);
        // Zero means the file ended exactly at a buffer's end. A file of two and a half buffers
        // takes three rounds and stops at the short one; a file of exactly two takes a third round
        // that reads nothing.
        if (n <= 0) {
            r = n < 0 ? n : NAND_RESULT_OK;
            break;
        }
        const int32_t w = WriteAll(fd, buffer, static_cast<uint32_t>(n));
        if (w < 0) r = w;
        if (n < static_cast<int32_t>(length)) break;
    }
    ::close(source);
    // The rename at closing replaces the file together with its mode, so the copy must carry the
    // original's. The copying left the position at the end; the caller expects a newly opened file
    // to start at 0.
    if (r == NAND_RESULT_OK && (::fchmod(fd, st.st_mode & 07777) != 0 || ::lseek(fd, 0, SEEK_SET) != 0)) r = FromErrno(errno);
    // The real file has only been read up to here, so dropping the copy undoes the whole call.
    if (r != NAND_RESULT_OK) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp);
        return r;
    }
    SetOpen(info, fd, access, true, path);
    return NAND_RESULT_OK;
}

int32_t DoSafeClose(NANDFileInfo* info) {
    if (!info || !info->open) return NAND_RESULT_INVALID;
    if (!info->safe) {
        info->open = false;
        return ::close(info->handle) == 0 ? NAND_RESULT_OK : FromErrno(errno);
    }
    char host[kHostPathBytes];
    char temp[kHostPathBytes];
    // Both names are built before the descriptor is closed: a failure here returns with info still
    // open, and the write can still be cancelled.
    if (const int32_t r = HostPath(info->path, host); r != NAND_RESULT_OK) return r;
    if (const int32_t r = SafeTempPath(info->path, temp); r != NAND_RESULT_OK) return r;
    // The data must reach the disk before the rename. In the other order a crash could leave the
    // real name on a file whose contents were never stored.
    int32_t r = ::fsync(info->handle) == 0 ? NAND_RESULT_OK : FromErrno(errno);
    ::close(info->handle);
    info->open = false;
    // rename replaces the real file in one step, so its name holds either the old contents or the
    // new, never a mixture. After a failed sync it is skipped and the old file stays.
    if (r == NAND_RESULT_OK && ::rename(temp, host) != 0) r = FromErrno(errno);
    if (r != NAND_RESULT_OK) {
        ::unlink(temp);
        return r;
    }
    // By now the new contents are in place; a failure here only says that the replacement may not
    // survive a crash.
    return FlushFolderOf(host) ? NAND_RESULT_OK : NAND_RESULT_UNKNOWN;
}

// Drops a safe write: the temporary file goes and the real file keeps the contents it had before
// the open. For a file opened without a copy this is a plain close.
int32_t DoSafeCancel(NANDFileInfo* info) {
    if (!info || !info->open) return NAND_RESULT_INVALID;
    ::close(info->handle);
    info->open = false;
    if (!info->safe) return NAND_RESULT_OK;
    char temp[kHostPathBytes];
    if (const int32_t r = SafeTempPath(info->path, temp); r != NAND_RESULT_OK) return r;
    ::unlink(temp);
    return NAND_RESULT_OK;
}

// Removes a file or a folder with what it holds, never following a link; false at the first failure
// (errno tells it).
bool RemoveTree(const char* path, int depth) {
    struct stat st;
    // lstat reports a link itself, so the next line unlinks the link and leaves its target alone.
    if (::lstat(path, &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) return ::unlink(path) == 0;
    if (depth >= kMaxWalkDepth) {
        // Set by hand because no host call failed here; DoDelete then reports NAND_RESULT_NOTEMPTY
        // for a tree that is too deep.
        errno = ENOTEMPTY;
        return false;
    }
    DIR* dir = ::opendir(path);
    if (!dir) return false;
    bool ok = true;
    // A folder can only be removed once it is empty, so its entries go first. The first failure
    // ends the loop and skips the rmdir; entries removed before it stay removed.
    while (dirent* e = ok ? ::readdir(dir) : nullptr) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        char inner[kHostPathBytes];
        ok = Format(inner, "%s/%s", path, e->d_name) && RemoveTree(inner, depth + 1);
    }
    ::closedir(dir);
    return ok && ::rmdir(path) == 0;
}

int32_t DoDelete(const char* path) {
    char host[kHostPathBytes];
    if (const int32_t r = HostPath(path, host); r != NAND_RESULT_OK) return r;
    if (!RemoveTree(host, 0)) return FromErrno(errno);
    // The tree is already gone at this point; NAND_RESULT_UNKNOWN means that only the sync of the
    // parent folder failed.
    return FlushFolderOf(host) ? NAND_RESULT_OK : NAND_RESULT_UNKNOWN;
}

// ---- The plan and the delivery of results ---------------------------------------------------------

const char* PathOf(const NANDFileInfo* info) { return info ? info->path : ""; }

// Does a call's work unless the plan answers for it; `work` gets the byte limit of a planned short
// transfer, or -1.
template <typename Work>
int32_t Run(NandCall call, const char* path, Work work) {
    if (gPowerOff) return NAND_RESULT_FATAL_ERROR;
    int32_t planned = 0;
    // The plan is asked once for each call that gets this far, before the arguments are checked,
    // so a planned answer also covers calls that would have failed.
    switch (Host::GetHarness().Nand().Take(call, path, &planned)) {
    case Host::NandPlan::Outcome::Normal: return work(-1);
    case Host::NandPlan::Outcome::PowerCut:
        // The call under way is cut too: its work is not done, and later calls fail at the test
        // above.
        gPowerOff = true;
        return NAND_RESULT_FATAL_ERROR;
    case Host::NandPlan::Outcome::Result: break;
    }
    // A planned count makes a read or write short; any other planned answer replaces the work.
    if (planned >= 0 && (call == NandCall::Read || call == NandCall::Write)) return work(planned);
    // Reached with no work done: a negative value is a planned error, and for calls other than
    // Read and Write a value of 0 or more is returned as it stands.
    return planned;
}

// Clip(32, 10) gives 10; Clip(32, -1) and Clip(32, 100) both give 32, so a plan can shorten a
// transfer but not lengthen it.
uint32_t Clip(uint32_t length, int32_t limit) { return limit >= 0 && static_cast<uint32_t>(limit) < length ? static_cast<uint32_t>(limit) : length; }

void Deliver(OSAlarm* alarm, OSContext*) {
    // The alarm is the block's first member.
    auto* block = reinterpret_cast<NANDCommandBlock*>(alarm);
    // Cleared before the callback runs, so that the callback can issue its next call with the same
    // block; Issue would answer NAND_RESULT_BUSY otherwise.
    block->busy = false;
    // A power cut between the call and its alarm swallows the callback: the caller hears nothing,
    // as on a console that went dark.
    if (gPowerOff) return;
    if (block->callback) block->callback(block->result, block);
}

template <typename Work>
int32_t Issue(NANDCommandBlock* block, NANDCallback cb, NandCall call, const char* path, Work work) {
    // The return value only says whether the call was accepted; the result of the work goes to the
    // callback. The block must have been through NANDInitCommandBlock, which creates the alarm,
    // and has to stay alive until the alarm is delivered.
    if (gPowerOff) return NAND_RESULT_FATAL_ERROR;
    if (!block) return NAND_RESULT_INVALID;
    if (block->busy) return NAND_RESULT_BUSY;
    const int32_t result = Run(call, path, work);
    // Run itself may have cut the power. No alarm is set then, and the callback does not come.
    if (gPowerOff) return NAND_RESULT_FATAL_ERROR;
    block->callback = cb;
    block->result = result;
    block->busy = true;
    // Even with the work finished, the callback comes through the alarm and is not called directly
    // from here.
    OSSetAlarm(&block->alarm, 0, Deliver);
    return NAND_RESULT_OK;
}

} // namespace

// Deliver casts the alarm's address to the block's; a member placed in front of the alarm would
// shift that address, and this stops the build instead.
static_assert(offsetof(NANDCommandBlock, alarm) == 0);

// Stands for a boot: the power is back, and the next call that needs the folder clears the safe
// folder. A safe write still open across this loses its temporary file, so its close fails and the
// real file keeps the old contents.
int32_t NANDInit() {
    gPowerOff = false;
    gNeedRecovery = true;
    return NAND_RESULT_OK;
}

// The caller's buffer must hold the 16 characters of kHomeDir and the final zero, 17 bytes.
int32_t NANDGetHomeDir(char* path) {
    if (!path) return NAND_RESULT_INVALID;
    std::strcpy(path, kHomeDir);
    return NAND_RESULT_OK;
}

// Resets the whole block, user data and busy flag included, so it belongs before NANDSetUserData
// and not between a call and its callback.
void NANDInitCommandBlock(NANDCommandBlock* block) {
    *block = NANDCommandBlock{};
    OSCreateAlarm(&block->alarm);
}

void NANDSetUserData(NANDCommandBlock* block, void* data) { block->userData = data; }
void* NANDGetUserData(const NANDCommandBlock* block) { return block->userData; }

int32_t NANDCreate(const char* path, uint8_t permissions, uint8_t) {
    // The limit is ignored here and in the other calls that move no data, since Run passes a
    // planned count only to Read and Write.
    return Run(NandCall::Create, path, [&](int32_t) { return DoCreate(path, permissions); });
}

int32_t NANDOpen(const char* path, NANDFileInfo* info, uint8_t access) {
    return Run(NandCall::Open, path, [&](int32_t) { return DoOpen(path, info, access); });
}

int32_t NANDClose(NANDFileInfo* info) {
    return Run(NandCall::Close, PathOf(info), [&](int32_t) { return DoClose(info); });
}

int32_t NANDRead(NANDFileInfo* info, void* buffer, uint32_t length) {
    return Run(NandCall::Read, PathOf(info), [&](int32_t limit) { return DoRead(info, buffer, Clip(length, limit)); });
}

int32_t NANDWrite(NANDFileInfo* info, const void* buffer, uint32_t length) {
    return Run(NandCall::Write, PathOf(info), [&](int32_t limit) { return DoWrite(info, buffer, Clip(length, limit)); });
}

int32_t NANDSeek(NANDFileInfo* info, int32_t offset, int32_t origin) {
    return Run(NandCall::Seek, PathOf(info), [&](int32_t) { return DoSeek(info, offset, origin); });
}

// Capturing by reference is sound in the async calls because Issue runs the work before it
// returns; work put off to the alarm would find these parameters gone.
int32_t NANDCreateAsync(const char* path, uint8_t permissions, uint8_t, NANDCallback cb, NANDCommandBlock* block) {
    return Issue(block, cb, NandCall::Create, path, [&](int32_t) { return DoCreate(path, permissions); });
}

int32_t NANDGetTypeAsync(const char* path, uint8_t* type, NANDCallback cb, NANDCommandBlock* block) {
    return Issue(block, cb, NandCall::GetType, path, [&](int32_t) { return DoGetType(path, type); });
}

int32_t NANDCheckAsync(uint32_t blocks, uint32_t inodes, uint32_t* answer, NANDCallback cb, NANDCommandBlock* block) {
    // This call names no file, so the plan sees an empty path.
    return Issue(block, cb, NandCall::Check, "", [&](int32_t) { return DoCheck(blocks, inodes, answer); });
}

int32_t NANDOpenAsync(const char* path, NANDFileInfo* info, uint8_t access, NANDCallback cb, NANDCommandBlock* block) {
    return Issue(block, cb, NandCall::Open, path, [&](int32_t) { return DoOpen(path, info, access); });
}

int32_t NANDCloseAsync(NANDFileInfo* info, NANDCallback cb, NANDCommandBlock* block) {
    return Issue(block, cb, NandCall::Close, PathOf(info), [&](int32_t) { return DoClose(info); });
}

int32_t NANDReadAsync(NANDFileInfo* info, void* buffer, uint32_t length, NANDCallback cb, NANDCommandBlock* block) {
    // The buffer is already filled when this returns, but the byte count, shortened or not, is
    // known only to the callback.
    return Issue(block, cb, NandCall::Read, PathOf(info), [&](int32_t limit) { return DoRead(info, buffer, Clip(length, limit)); });
}

int32_t NANDWriteAsync(NANDFileInfo* info, const void* buffer, uint32_t length, NANDCallback cb, NANDCommandBlock* block) {
    return Issue(block, cb, NandCall::Write, PathOf(info), [&](int32_t limit) { return DoWrite(info, buffer, Clip(length, limit)); });
}

int32_t NANDSimpleSafeOpenAsync(const char* path, NANDFileInfo* info, uint8_t access, void* buffer, uint32_t length,
                                NANDCallback cb, NANDCommandBlock* block) {
    // The copy is complete when this returns, so the work buffer is not used by later writes or by
    // the close.
    return Issue(block, cb, NandCall::SafeOpen, path, [&](int32_t) { return DoSafeOpen(path, info, access, buffer, length); });
}

int32_t NANDSimpleSafeCloseAsync(NANDFileInfo* info, NANDCallback cb, NANDCommandBlock* block) {
    return Issue(block, cb, NandCall::SafeClose, PathOf(info), [&](int32_t) { return DoSafeClose(info); });
}

int32_t NANDSimpleSafeCancelAsync(NANDFileInfo* info, NANDCallback cb, NANDCommandBlock* block) {
    return Issue(block, cb, NandCall::SafeCancel, PathOf(info), [&](int32_t) { return DoSafeCancel(info); });
}

int32_t NANDDeleteAsync(const char* path, NANDCallback cb, NANDCommandBlock* block) {
    // A folder is deleted together with its contents; the caller does not have to empty it first.
    return Issue(block, cb, NandCall::Delete, path, [&](int32_t) { return DoDelete(path); });
}
