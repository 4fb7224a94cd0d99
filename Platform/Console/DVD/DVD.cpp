/*
 * Serves disc commands from files under a host folder, with one recursive lock around the drive's
 * state. A name becomes an entry number, the entry number an open record, and reads and seeks on
 * that record join a sorted pending list. Service empties that list through Execute, either inside
 * the starting call or later, from a status poll or a test's request, when a planned state or a
 * hold kept the commands back. The test controls act on the same drive and decide what Service may
 * complete.
 */
#include "Platform/Console/DVD/DVD.h"

#include "Platform/Console/DVD/DVDControls.h"
#include "Platform/Console/DVD/DiscPath.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kEntries = 4096;
constexpr int32_t kCommandRead = 1;
constexpr int32_t kCommandSeek = 2;

// Disc names already turned into entry numbers, as the host spells them.
struct EntryTable {
    // 4096 names of 256 bytes take 1 MiB, so the table lives in the static drive and not on a
    // stack.
    char names[kEntries][DVD_PATH_MAX + 1];
    int count;
};

// The drive: everything below is guarded by `lock` (recursive, so that a control call may poll).
struct Drive {
    std::recursive_mutex lock;
    EntryTable entries{};
    DVDCommandBlock* pending = nullptr; ///< in completion order: priority, then start order
    uint64_t nextOrder = 0;
    uint64_t heldPolls = 0; ///< polls that found the drive holding its commands until released
};

// The reason of the last failed open, per thread: each thread opens its own files.
thread_local char openError[128] = "";

// Records why an open failed; false, the open's result.
bool OpenFailed(const char* reason) {
    // The text is copied because a later call may overwrite the string that strerror returns. A
    // reason longer than 127 characters is cut.
    std::snprintf(openError, sizeof openError, "%s", reason);
    return false;
}

Drive& TheDrive() {
    // Built at the first call, once even if threads race for it; DVDInit merely brings that moment
    // forward.
    static Drive drive;
    return drive;
}

} // namespace

// The drive's access to its controls' private state.
struct DriveAccess {
    static DVDControls& Controls() { return Host::GetHarness().Disc(); }

    // The planned state, or DVD_STATE_END when the plan is empty.
    static int32_t PlannedState() {
        const DVDControls& c = Controls();
        return c.planCount_ > 0 ? c.plan_[0].state : DVD_STATE_END;
    }

    // One drive-status poll: counts down the head of the plan.
    static void ConsumePoll() {
        DVDControls& c = Controls();
        // An entry with 0 polls stays at the head until ClearDriveState, and the entries behind it
        // wait as long.
        if (c.planCount_ == 0 || c.plan_[0].polls == 0) return;
        // An entry leaves the plan as its count reaches 0, so counting down never produces the 0
        // that means "until cleared".
        if (--c.plan_[0].polls == 0) {
            std::memmove(c.plan_, c.plan_ + 1, sizeof(c.plan_[0]) * static_cast<size_t>(c.planCount_ - 1));
            --c.planCount_;
        }
    }

    static DVDControls::Fault FaultOf(const char* name) {
        const DVDControls& c = Controls();
        for (int i = 0; i < c.faultCount_; ++i) {
            if (strcasecmp(c.faults_[i].name, name) == 0) return c.faults_[i].fault;
        }
        return DVDControls::Fault::None;
    }

    static bool Held() { return Controls().hold_; }

    // Whether the drive keeps what waits on it back until a test control acts: the plan's head is
    // a state kept until cleared, or, on a healthy drive, completions are held with commands pending.
    static bool HoldsUntilReleased() {
        const DVDControls& c = Controls();
        // A head that counts down is not such a hold, since further drive-status polls end it
        // without a test's help.
        if (c.planCount_ > 0) return c.plan_[0].polls == 0 && c.plan_[0].state != DVD_STATE_END;
        return c.hold_ && TheDrive().pending;
    }

    [[gnu::format(printf, 1, 2)]] static void Log(const char* format, ...) {
        DVDControls& c = Controls();
        const int room = DVDControls::kLogBytes - c.logLength_;
        // One byte is kept for the terminator, so a full log drops further lines.
        if (room <= 1) return;
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(c.log_ + c.logLength_, static_cast<size_t>(room), format, args);
        va_end(args);
        // vsnprintf returns the length it wanted, not what it stored. With room 10 and a line of
        // 25, 9 characters are stored and the length grows by 9, which keeps it below kLogBytes.
        if (n > 0) c.logLength_ += n < room ? n : room - 1;
    }
};

namespace {

const char* EntryName(uint32_t entry) {
    Drive& d = TheDrive();
    // SetRoot and Reset empty the table while files may still be open, so a record's number can
    // lie past the count.
    return entry < static_cast<uint32_t>(d.entries.count) ? d.entries.names[entry] : "?";
}

void Unlink(DVDCommandBlock* block) {
    // Walks the links and not the blocks, so that removing the first command needs no special
    // case.
    for (DVDCommandBlock** p = &TheDrive().pending; *p; p = &(*p)->next) {
        if (*p == block) {
            *p = block->next;
            block->next = nullptr;
            return;
        }
    }
}

bool IsPending(const DVDCommandBlock* block) {
    // Compares addresses and never reads `block` itself, so a null pointer or a record not yet
    // filled in simply gives false.
    for (const DVDCommandBlock* p = TheDrive().pending; p; p = p->next) {
        if (p == block) return true;
    }
    return false;
}

// Carries out a command on the host file and reports it through the file's callback.
void Execute(DVDCommandBlock* block, int32_t result) {
    DVDFileInfo* file = block->file;
    // A negative `result` means the drive has failed: no data moves, no log line is written, and
    // the callback gets that value.
    if (block->command == kCommandRead && result == 0) {
        const char* name = EntryName(file->startAddr);
        const DVDControls::Fault fault = DriveAccess::FaultOf(name);
        auto* out = static_cast<unsigned char*>(block->addr);
        int32_t done = 0;
        while (done < block->length) {
            // The offset is passed with each call, so the descriptor's own position plays no part
            // and a seek command has nothing to move on the host.
            const ssize_t n = pread(file->hostFile, out + done, static_cast<size_t>(block->length - done), block->offset + done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                // The negative value also keeps the short-read fault below from turning a failed
                // read into a partial one.
                done = DVD_RESULT_FATAL_ERROR;
                break;
            }
            if (n == 0) {
                // The file's last sector: the rest of the transfer reads as zero.
                std::memset(out + done, 0, static_cast<size_t>(block->length - done));
                done = block->length;
                break;
            }
            done += static_cast<int32_t>(n);
        }
        // All the data has been copied by now; only the reported count shrinks. A read of 96 bytes
        // reports 48 rounded down to 32, and a read of 32 reports 0.
        if (done >= 0 && fault == DVDControls::Fault::ShortRead) done = (block->length / 2) & ~(DVD_TRANSFER_ALIGN - 1);
        if (fault == DVDControls::Fault::ReadError) done = DVD_RESULT_FATAL_ERROR;
        result = done;
        DriveAccess::Log("read %s %d %d %d\n", name, block->offset, block->length, result);
    } else if (block->command == kCommandSeek && result == 0) {
        DriveAccess::Log("seek %s %d\n", EntryName(file->startAddr), block->offset);
    }
    // State and command are settled before the callback runs, so the callback sees a finished
    // block.
    block->state = result >= 0 ? DVD_STATE_END : DVD_STATE_FATAL_ERROR;
    block->command = 0;
    if (file->callback) file->callback(result, file);
}

// Completes what the drive can complete now: everything pending on a healthy drive, and fails it
// on a drive in a fatal state. Other planned states hold the commands back as waiting.
int Service(bool ignoreHold) {
    Drive& d = TheDrive();
    const int32_t state = DriveAccess::PlannedState();
    // Commands stay in the list here and only their reported state changes; a later call completes
    // them once the plan allows it.
    if (state != DVD_STATE_END && state != DVD_STATE_FATAL_ERROR) {
        for (DVDCommandBlock* p = d.pending; p; p = p->next) p->state = DVD_STATE_WAITING;
        return 0;
    }
    // The hold counts only on a healthy drive: with a fatal state planned, held commands fail at
    // once.
    if (state == DVD_STATE_END && DriveAccess::Held() && !ignoreHold) {
        for (DVDCommandBlock* p = d.pending; p; p = p->next) p->state = DVD_STATE_BUSY;
        return 0;
    }
    int completed = 0;
    while (DVDCommandBlock* block = d.pending) {
        // The block leaves the list before Execute, so it no longer counts as pending when its
        // callback runs.
        d.pending = block->next;
        block->next = nullptr;
        Execute(block, state == DVD_STATE_FATAL_ERROR ? DVD_RESULT_FATAL_ERROR : 0);
        ++completed;
    }
    return completed;
}

bool Start(DVDFileInfo* info, int32_t command, void* addr, int32_t length, int32_t offset, DVDCallback callback, int32_t prio) {
    Drive& d = TheDrive();
    DVDCommandBlock* block = &info->cb;
    // A file can have one command at a time, because block and callback live in its record: a
    // second start would overwrite a block that is still linked.
    if (IsPending(block)) {
        OSReport("DVD: a command was started on a file whose previous command has not completed\n");
        return false;
    }
    block->command = command;
    block->addr = addr;
    block->length = length;
    block->offset = offset;
    block->priority = prio;
    block->order = d.nextOrder++;
    block->file = info;
    block->state = DVD_STATE_BUSY;
    info->callback = callback;
    // Finds the place that keeps the list sorted. With priorities 1 and 3 waiting, a new 1 goes
    // between them: after the older 1, before the 3.
    DVDCommandBlock** p = &d.pending;
    while (*p && ((*p)->priority < prio || ((*p)->priority == prio && (*p)->order < block->order))) p = &(*p)->next;
    block->next = *p;
    *p = block;
    // On a healthy drive the command completes here, so the callback runs before the starting call
    // returns. A drive in a fatal state also gives true, and the failure arrives through the
    // callback and the block's state.
    Service(false);
    return true;
}

// The back pointer matters as much as the descriptor: a zeroed record has descriptor 0, which is
// valid, but a null `file`. A copy of an open record fails too, as its pointer leads to the
// original.
bool IsOpen(const DVDFileInfo* info) { return info && info->hostFile >= 0 && info->cb.file == info; }

} // namespace

void DVDInit() { (void)TheDrive(); }

int32_t DVDConvertPathToEntrynum(const char* path) {
    Drive& d = TheDrive();
    std::lock_guard<std::recursive_mutex> guard(d.lock);
    const char* root = DriveAccess::Controls().Root();
    char relative[DVD_PATH_MAX + 1];
    char found[DVD_PATH_MAX + 1];
    // Cleans the name first, then looks it up on the host, so that `found` has the host's own
    // spelling.
    if (!DiscRelativeName(root, path, relative, sizeof relative)) {
        OpenFailed("the name leads outside the disc or is too long");
        OSReport("DVD: the name \"%s\" is refused (outside the disc or longer than %d characters)\n", path ? path : "",
                 DVD_PATH_MAX);
        return -1;
    }
    if (!DiscFindFile(root, relative, found, sizeof found)) {
        OpenFailed(std::strerror(ENOENT));
        return -1;
    }
    for (int i = 0; i < d.entries.count; ++i) {
        // An exact comparison is enough on host spellings: names that differ only in case or
        // separators but find the same file share one entry.
        if (std::strcmp(d.entries.names[i], found) == 0) return i;
    }
    if (d.entries.count == kEntries) {
        OpenFailed("the disc's entry table is full");
        OSReport("DVD: more than %d files of the disc were named; \"%s\" gets no entry\n", kEntries, found);
        return -1;
    }
    std::strcpy(d.entries.names[d.entries.count], found);
    // The number is the table index and holds until SetRoot or Reset empties the table; after that
    // the name must be converted again.
    return d.entries.count++;
}

bool DVDFastOpen(int32_t entrynum, DVDFileInfo* info) {
    Drive& d = TheDrive();
    std::lock_guard<std::recursive_mutex> guard(d.lock);
    if (!info || entrynum < 0 || entrynum >= d.entries.count) return OpenFailed("no such entry");
    const char* name = d.entries.names[entrynum];
    if (DriveAccess::FaultOf(name) == DVDControls::Fault::OpenFails) return OpenFailed("the test's fault plan refuses the open");
    // DiscOpenFile can refuse a file without any system call failing. Clearing errno first keeps
    // an older error from being reported as the reason.
    errno = 0;
    const int fd = DiscOpenFile(DriveAccess::Controls().Root(), name);
    if (fd < 0) return OpenFailed(errno != 0 ? std::strerror(errno) : "not a regular file");
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_size > DVD_FILE_MAX) {
        OSReport("DVD: \"%s\" is larger than a disc file can be\n", name);
        close(fd);
        return OpenFailed("larger than a disc file can be");
    }
    // The old contents are wiped unseen, so a record must be closed before it is reused, or its
    // descriptor and any pending link are lost.
    std::memset(info, 0, sizeof *info);
    info->cb.state = DVD_STATE_END;
    info->cb.file = info;
    info->startAddr = static_cast<uint32_t>(entrynum);
    info->length = static_cast<uint32_t>(st.st_size);
    info->hostFile = fd;
    // Clears the reason only on success, so after a failure it stays readable until this thread's
    // next open or name conversion changes it.
    openError[0] = '\0';
    return true;
}

const char* DVDGetOpenError() { return openError; }

bool DVDOpen(const char* path, DVDFileInfo* info) {
    // Held across both steps, so no other thread can empty the entry table between getting the
    // number and using it. The calls below lock again, which needs the recursive mutex.
    std::lock_guard<std::recursive_mutex> guard(TheDrive().lock);
    const int32_t entry = DVDConvertPathToEntrynum(path);
    return entry >= 0 && DVDFastOpen(entry, info);
}

bool DVDClose(DVDFileInfo* info) {
    std::lock_guard<std::recursive_mutex> guard(TheDrive().lock);
    if (!IsOpen(info)) return false;
    // Cancelling comes first: the callback still gets an open record, and the list keeps no
    // pointer to a record the caller may now discard.
    if (IsPending(&info->cb)) DVDCancel(&info->cb);
    close(info->hostFile);
    info->hostFile = -1;
    info->cb.file = nullptr;
    return true;
}

bool DVDReadAsyncPrio(DVDFileInfo* info, void* addr, int32_t length, int32_t offset, DVDCallback callback, int32_t prio) {
    std::lock_guard<std::recursive_mutex> guard(TheDrive().lock);
    if (!IsOpen(info)) {
        OSReport("DVD: read from a file that is not open\n");
        return false;
    }
    // Rounds the size up to 32: a file of 100 bytes ends at 128, so reading 128 bytes at 0 is
    // accepted and 160 is refused. The 64-bit sums keep large offsets and lengths from
    // overflowing.
    const int64_t end = (static_cast<int64_t>(info->length) + DVD_TRANSFER_ALIGN - 1) & ~int64_t(DVD_TRANSFER_ALIGN - 1);
    if (reinterpret_cast<uintptr_t>(addr) % DVD_TRANSFER_ALIGN != 0 || length < 0 || length % DVD_TRANSFER_ALIGN != 0) {
        OSReport("DVD: read of %d bytes into %p refused: buffers must be 32-byte aligned and lengths multiples of 32\n",
                 length, addr);
        return false;
    }
    if (offset < 0 || static_cast<int64_t>(offset) + length > end) {
        OSReport("DVD: read of %d bytes at %d lies outside \"%s\" (%u bytes)\n", length, offset, EntryName(info->startAddr),
                 info->length);
        return false;
    }
    return Start(info, kCommandRead, addr, length, offset, callback, prio);
}

bool DVDSeekAsyncPrio(DVDFileInfo* info, int32_t offset, DVDCallback callback, int32_t prio) {
    std::lock_guard<std::recursive_mutex> guard(TheDrive().lock);
    if (!IsOpen(info) || offset < 0) return false;
    // The null address and zero length go unused: completing a seek writes a log line and reports
    // 0.
    return Start(info, kCommandSeek, nullptr, 0, offset, callback, prio);
}

int32_t DVDCancel(DVDCommandBlock* block) {
    if (!block) return -1;
    std::lock_guard<std::recursive_mutex> guard(TheDrive().lock);
    // A finished or never started command counts as success, and its callback is not called again.
    if (!IsPending(block)) return 0;
    // Unlinked before the callback, as in Service, so the command is already gone from the list
    // when its owner hears of it.
    Unlink(block);
    block->state = DVD_STATE_CANCELED;
    block->command = 0;
    if (block->file && block->file->callback) block->file->callback(DVD_RESULT_CANCELED, block->file);
    return 0;
}

int32_t DVDGetCommandBlockStatus(const DVDCommandBlock* block) {
    Drive& d = TheDrive();
    std::lock_guard<std::recursive_mutex> guard(d.lock);
    // Counted before Service, on the state this poll found. The plan is not advanced here: polling
    // a block never uses up a planned state, only DVDGetDriveStatus does.
    if (IsPending(block) && DriveAccess::HoldsUntilReleased()) ++d.heldPolls;
    Service(false);
    return block ? block->state : DVD_STATE_FATAL_ERROR;
}

int32_t DVDGetDriveStatus() {
    Drive& d = TheDrive();
    std::lock_guard<std::recursive_mutex> guard(d.lock);
    if (DriveAccess::HoldsUntilReleased()) ++d.heldPolls;
    // The state is read before the plan advances. With one state planned for 2 polls and nothing
    // held, both polls return it, the second also empties the plan and completes the waiting
    // commands, and the third returns DVD_STATE_END.
    int32_t state = DriveAccess::PlannedState();
    DriveAccess::ConsumePoll();
    Service(false);
    // Commands left on a healthy drive mean that completions are held, which is reported as busy.
    if (state == DVD_STATE_END && d.pending) state = DVD_STATE_BUSY;
    return state;
}

// ---- Test controls ---------------------------------------------------------------------------------

DVDControls& Host::Harness::Disc() {
    static DVDControls controls;
    return controls;
}

bool DVDControls::SetRoot(const char* hostFolder) {
    std::lock_guard<std::recursive_mutex> guard(TheDrive().lock);
    if (!hostFolder || std::strlen(hostFolder) >= sizeof root_) return false;
    std::strcpy(root_, hostFolder);
    // Entry numbers belong to one root, so names must be converted again after a change. Files
    // already open keep their host descriptors.
    TheDrive().entries.count = 0;
    return true;
}

void DVDControls::PlanDriveState(int32_t state, int polls) {
    std::lock_guard<std::recursive_mutex> guard(TheDrive().lock);
    // A plan holds 32 entries; a further one is dropped without a report.
    if (planCount_ == kPlanEntries) return;
    plan_[planCount_++] = {state, polls < 0 ? 0 : polls};
}

void DVDControls::ClearDriveState() {
    std::lock_guard<std::recursive_mutex> guard(TheDrive().lock);
    planCount_ = 0;
}

bool DVDControls::SetFileFault(const char* discName, Fault fault) {
    std::lock_guard<std::recursive_mutex> guard(TheDrive().lock);
    if (!discName || std::strlen(discName) >= sizeof faults_[0].name) return false;
    for (int i = 0; i < faultCount_; ++i) {
        if (strcasecmp(faults_[i].name, discName) == 0) {
            // The last entry fills the gap: removing A from A, B, C leaves C, B. Order does not
            // matter, as a name occurs once whatever its case.
            if (fault == Fault::None) faults_[i] = faults_[--faultCount_];
            else faults_[i].fault = fault;
            return true;
        }
    }
    if (fault == Fault::None) return true;
    if (faultCount_ == kFaultEntries) return false;
    std::strcpy(faults_[faultCount_].name, discName);
    faults_[faultCount_++].fault = fault;
    return true;
}

void DVDControls::SetHoldCompletions(bool hold) {
    std::lock_guard<std::recursive_mutex> guard(TheDrive().lock);
    hold_ = hold;
}

int DVDControls::CompletePending() {
    std::lock_guard<std::recursive_mutex> guard(TheDrive().lock);
    // Overrides the hold but not the plan: during a state such as DVD_STATE_NO_DISK nothing
    // completes and the result is 0. Commands failed by a fatal state are counted too.
    return Service(true);
}

int DVDControls::PendingCount() const {
    std::lock_guard<std::recursive_mutex> guard(TheDrive().lock);
    int n = 0;
    for (const DVDCommandBlock* p = TheDrive().pending; p; p = p->next) ++n;
    return n;
}

uint64_t DVDControls::HeldPolls() const {
    std::lock_guard<std::recursive_mutex> guard(TheDrive().lock);
    // The count only grows, and Reset leaves it alone, so compare two readings and not one with
    // zero.
    return TheDrive().heldPolls;
}

int DVDControls::CopyLog(char* out, int size) const {
    std::lock_guard<std::recursive_mutex> guard(TheDrive().lock);
    if (size > 0) {
        // A log of 100 characters copied with size 20 gives 19 characters and a terminator, and
        // still returns 100. With size 0 `out` is not touched, which serves to ask for the length.
        const int n = logLength_ < size - 1 ? logLength_ : size - 1;
        std::memcpy(out, log_, static_cast<size_t>(n));
        out[n] = '\0';
    }
    return logLength_;
}

void DVDControls::ClearLog() {
    std::lock_guard<std::recursive_mutex> guard(TheDrive().lock);
    logLength_ = 0;
}

void DVDControls::Reset() {
    std::lock_guard<std::recursive_mutex> guard(TheDrive().lock);
    std::strcpy(root_, ".");
    planCount_ = 0;
    faultCount_ = 0;
    hold_ = false;
    logLength_ = 0;
    // Pending commands are not dropped: with plan and hold gone, the next status poll completes
    // them.
    TheDrive().entries.count = 0;
}
