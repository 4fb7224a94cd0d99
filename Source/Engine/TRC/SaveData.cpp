/*
 * Runs save, load, copy, enumeration, space and boot-check requests as one state machine over
 * asynchronous NAND calls. A request passes Accept, stores its parameters and sets its first
 * state. From there Step starts a call, NANDDone posts its result, and a later Update passes that
 * to Complete, which picks the next state. One request runs at a time, because all share the
 * command block, the file handle, the paths and internalBuffer. Saves that come too soon wait as a
 * finished image in waitingImage, and a load or copy asked for meanwhile is queued behind them.
 * Finish ends a request and calls its callback.
 */
#include "Source/Engine/TRC/SaveData.h"

#include "Platform/Console/Encoding/Encoding.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Graphics/TextureImage.h"
#include "Source/Engine/TRC/SaveDataLinks.h"
#include "Source/Engine/TRC/SaveFile.h"
#include "Source/Engine/TRC/TRCModule.h"
#include "Source/Engine/World/EntityManager.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace TRC {

// NANDDone and IsSaveSystemBusy work on this object directly, so the state machine relies on there
// being one instance.
SaveData g_saveData;

namespace {

// The request states. The boot check, the enumeration, the save, the load and the space check each
// run through their own range; 39 to 41 end a failed request.
enum State : int {
    // Complete goes from safe-open to write and from write to safe-close by adding 1 to the state,
    // so 6, 7, 8 and 25, 26, 27 must stay consecutive.
    kIdle = 0,
    kBootQuery = 1, kBootCheckSpace = 2, kBootNextFile = 3, kBootCreate = 5, kBootSafeOpen = 6, kBootWrite = 7,
    kBootSafeClose = 8, kBootFileDone = 9,
    kEnumQuery = 10, kEnumRead = 12,
    kSaveQuery = 21, kSaveCheckSpace = 22, kSaveCreate = 24, kSaveSafeOpen = 25, kSaveWrite = 26, kSaveSafeClose = 27,
    kSaveFileDone = 28,
    kLoadQueryBanner = 29, kLoadOpen = 30, kLoadRead = 31, kLoadShortRead = 32, kLoadClose = 33, kLoadVerify = 34,
    kSucceed = 35,
    kCheckQuery = 36, kCheckSpace = 37, kCheckAnswer = 38,
    kCancelSafeWrite = 39, kFail = 40, kCloseAndFail = 41,
    kEnumOpen = 42, kEnumHeader = 43,
    // The boot check reads a banner that is there, and removes one that is no banner before writing it anew.
    kBootBannerOpen = 44, kBootBannerRead = 45, kBootBannerClose = 46, kBootBannerDelete = 47,
    // Update ignores states above this one, so a state added at the end has to become the new last
    // state.
    kLastState = kBootBannerDelete,
};

constexpr uint8_t kFilePermissions = NAND_PERM_OWNER_READ | NAND_PERM_OWNER_WRITE | NAND_PERM_GROUP_READ;
// The enumeration reads just the start of a slot file. This must cover kSaveHeaderSize, since
// kEnumHeader copies that many bytes from what was read.
constexpr int32_t kEnumReadBytes = 32;
constexpr uint32_t kBannerBlocks = (kSaveBannerSize + NAND_FS_BLOCK_SIZE - 1) / NAND_FS_BLOCK_SIZE;
constexpr uint32_t kSlotBlocks = (kSaveFileSize + NAND_FS_BLOCK_SIZE - 1) / NAND_FS_BLOCK_SIZE;
// In missingFiles, bit 0 stands for the banner and bits 1 to 3 for the slots of the same number,
// hence 0xE for all three slots. shortFiles uses the same slot bits.
constexpr uint32_t kBannerBit = 1;
constexpr uint32_t kSlotBits = 0xE;

// Rounds up, as a partly filled block is taken whole: with blocks of 16,384 bytes, 16,385 bytes
// need 2.
uint32_t Blocks(int bytes) { return (static_cast<uint32_t>(bytes) + NAND_FS_BLOCK_SIZE - 1) / NAND_FS_BLOCK_SIZE; }

// The seconds are widened to 64 bits before multiplying. At 60,750,000 ticks per second, 71
// seconds already exceed an unsigned 32-bit count.
int64_t SaveIntervalTicks() { return static_cast<int64_t>(kSaveIntervalSeconds) * (OSGetBusClock() / 4); }

const char* ResultName(int32_t result) {
    switch (result) {
    case NAND_RESULT_ACCESS: return "NAND_RESULT_ACCESS";
    case NAND_RESULT_ALLOC_FAILED: return "NAND_RESULT_ALLOC_FAILED";
    case NAND_RESULT_BUSY: return "NAND_RESULT_BUSY";
    case NAND_RESULT_CORRUPT: return "NAND_RESULT_CORRUPT";
    case NAND_RESULT_ECC_CRIT: return "NAND_RESULT_ECC_CRIT";
    case NAND_RESULT_EXISTS: return "NAND_RESULT_EXISTS";
    case NAND_RESULT_INVALID: return "NAND_RESULT_INVALID";
    case NAND_RESULT_MAXBLOCKS: return "NAND_RESULT_MAXBLOCKS";
    case NAND_RESULT_MAXFD: return "NAND_RESULT_MAXFD";
    case NAND_RESULT_MAXFILES: return "NAND_RESULT_MAXFILES";
    case NAND_RESULT_NOEXISTS: return "NAND_RESULT_NOEXISTS";
    case NAND_RESULT_NOTEMPTY: return "NAND_RESULT_NOTEMPTY";
    case NAND_RESULT_OPENFD: return "NAND_RESULT_OPENFD";
    case NAND_RESULT_AUTHENTICATION: return "NAND_RESULT_AUTHENTICATION";
    case NAND_RESULT_MAXDEPTH: return "NAND_RESULT_MAXDEPTH";
    case NAND_RESULT_UNKNOWN: return "NAND_RESULT_UNKNOWN";
    case NAND_RESULT_FATAL_ERROR: return "NAND_RESULT_FATAL_ERROR";
    default: return nullptr;
    }
}

// Read results that are failures of the NAND; any other short answer reads as damaged data.
bool IsReadFailure(int32_t result) {
    switch (result) {
    case NAND_RESULT_ACCESS:
    case NAND_RESULT_CORRUPT:
    case NAND_RESULT_ECC_CRIT:
    case NAND_RESULT_INVALID:
    case NAND_RESULT_AUTHENTICATION:
    case NAND_RESULT_UNKNOWN:
    case NAND_RESULT_FATAL_ERROR: return true;
    default: return false;
    }
}

// A NAND path; false when it does not fit.
__attribute__((format(printf, 2, 3))) bool FormatPath(char (&out)[NAND_MAX_PATH], const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(out, sizeof out, format, args);
    va_end(args);
    // The result is the length the text wanted. A length equal to the array's size is already cut
    // short, because the terminator needs the last place.
    return n > 0 && n < static_cast<int>(sizeof out);
}

// The byte count a read or write must answer: the block's user data points at it.
int32_t ExpectedCount(const NANDCommandBlock& block) { return *static_cast<const int32_t*>(NANDGetUserData(&block)); }

} // namespace

// The request machine starts idle with null file buffers, and Accept refuses requests until they
// have been supplied. The headers start as those of empty slots.
SaveData::SaveData()
    : curFileCount(3), curCB(nullptr), lastRequest(0), curBuffer(nullptr), curBufferSize(0), internalBuffer(nullptr),
      internalBuffSize(0), curRequest(kIdle), isSaving(false), isCopying(false), userCancelled(0),
      lastRequestSucceeded(false), callBackData(nullptr), curSlot(0), block{}, fileInfo{}, bannerImage(nullptr),
      bannerIcon(nullptr), lastSaveTime{0}, dummyVar8(0), dummyVar32(0), savingBanner(false), needToSaveBanner(false),
      stepDone(true), copyBufferSize(kSaveCopyBufferSize), copyBuffer(nullptr), waitingImage(nullptr), saveSlot(0),
      missingFiles(0), shortFiles(0), badBanner(false), bootChecking(false), headersRead(false), fileOpen(false), safeOpen(false),
      resultPosted(false), postedResult(0), waitingSave{}, queuedRequest{} {
    for (SaveDataHeader& h : headerData) h = EmptySaveDataHeader();
    curHeader = EmptySaveDataHeader();
    filePath[0] = bannerPath[0] = destPath[0] = '\0';
    NANDInitCommandBlock(&block);
    // When NANDInit fails, this sets the state to kFail, so requests are refused until the first
    // Update has finished that failure. No callback is set at that point.
    NANDEvalRetVal(NANDInit());
}

// Reports the running request only. A save that still waits for its interval, or a damaged-data
// box waiting for the player's answer, does not count as busy.
bool IsSaveSystemBusy() { return g_saveData.curRequest != kIdle; }

// ---- Starting requests ------------------------------------------------------------------------------

bool SaveData::Accept(const char* what, SaveCallback cb, const void* data, int size) {
    // Checks what all requests need before any shared field is touched, so a refusal leaves a
    // running request as it is. The callback then gets kSaveResultFailed at once, within the
    // caller's own call. A payload of 0 bytes may come with null data.
    const char* fault = nullptr;
    if (curRequest != kIdle) fault = "another request is running";
    else if (!internalBuffer || !waitingImage || internalBuffSize < kSaveFileSize || !copyBuffer || copyBufferSize != kSaveCopyBufferSize)
        fault = "the file buffers are missing";
    else if (size < 0 || size > internalBuffSize - kSaveHeaderSize || (size > 0 && !data)) fault = "the payload does not fit the file";
    if (!fault) return true;
    OSReport("SaveData: %s refused: %s\n", what, fault);
    if (cb) cb(kSaveResultFailed);
    return false;
}

// Overwrites the paths the running request uses, so it may be called only once Accept has found
// the machine idle. The banner's path is set even when the file name is null, empty or too long
// and the answer is false.
bool SaveData::SetPaths(const char* fileName) {
    char home[NAND_MAX_PATH];
    NANDGetHomeDir(home);
    FormatPath(bannerPath, "%s/banner.bin", home);
    return fileName && *fileName && FormatPath(filePath, "%s/%s", home, fileName);
}

// Header, payload, then zeros to the end of the image: nothing of an earlier file stays behind.
void SaveData::BuildImage(char* image, const SaveDataHeader& header, const void* data, int size) const {
    // The three parts together fill exactly internalBuffSize bytes. The size limits tested by the
    // callers keep the length of the zeroed rest from going negative.
    std::memcpy(image, &header, kSaveHeaderSize);
    if (size > 0) std::memcpy(image + kSaveHeaderSize, data, static_cast<size_t>(size));
    std::memset(image + kSaveHeaderSize + size, 0, static_cast<size_t>(internalBuffSize - kSaveHeaderSize - size));
}

// Either starts the save now or, inside the interval, keeps it as an image and reports success at
// once. The payload is copied into an image before the call returns in both cases, so the caller
// may reuse its buffer straight away.
void SaveData::Write(const char* fileName, int slot, SaveDataHeader header, const void* data, int size, SaveCallback cb, void* cbData) {
    if (!Accept("save", cb, data, size)) return;
    // The slot range matters beyond the file name: completing the save indexes headerData with the
    // slot less 1.
    if (slot < 1 || slot > curFileCount || !SetPaths(fileName)) {
        OSReport("SaveData: save refused: slot %d or file name '%s' is not a slot file\n", slot, fileName ? fileName : "");
        if (cb) cb(kSaveResultFailed);
        return;
    }
    // The newer state of the slot replaces a save of it that waits; a delete cancels that save.
    if (waitingSave.waits && waitingSave.slot == slot) waitingSave.waits = false;
    if (!SaveDue()) {
        // One save waits at a time: a waiting save of another slot is written now, not lost.
        if (waitingSave.waits) StartWaitingSave();
        // StartWaitingSave has copied the older image into internalBuffer by now, so waitingImage
        // is free for the new one. It has also cleared the waiting flag that is set again here.
        waitingSave = {true, slot, size, {}};
        std::strcpy(waitingSave.fileName, fileName);
        BuildImage(waitingImage, header, data, size);
        // If an older waiting save has just been started, the flag is left for that request's own
        // result.
        if (curRequest == kIdle) lastRequestSucceeded = true;
        if (cb) cb(kSaveResultOk);
        return;
    }
    // A waiting save of another slot stays where it is; Update starts it once it is due again.
    curCB = cb;
    curBuffer = const_cast<void*>(data);
    curBufferSize = size;
    callBackData = cbData;
    curHeader = header;
    saveSlot = slot;
    BuildImage(internalBuffer, header, data, size);
    isSaving = true;
    StartSave();
}

void SaveData::StartSave() {
    // The interval counts from the start of a save, not from its end.
    lastSaveTime = System::GetStartupTime();
    savingBanner = false;
    // Assumes a new slot file, which is followed by the banner. kSaveQuery clears this when the
    // slot file is already there.
    needToSaveBanner = true;
    SetNextState(kSaveQuery);
}

// The waiting save becomes the running request. It was reported when it began to wait.
void SaveData::StartWaitingSave() {
    waitingSave.waits = false;
    // Restores the paths from the stored name, as other requests may have set them since the save
    // began to wait.
    SetPaths(waitingSave.fileName);
    std::memcpy(internalBuffer, waitingImage, static_cast<size_t>(internalBuffSize));
    std::memcpy(static_cast<void*>(&curHeader), waitingImage, kSaveHeaderSize);
    // The callback already got its success when the save began to wait. A failure from here on
    // shows in the log, in an error box for some results and in lastRequestSucceeded.
    curCB = nullptr;
    curBuffer = nullptr;
    curBufferSize = waitingSave.size;
    callBackData = nullptr;
    saveSlot = waitingSave.slot;
    isSaving = true;
    StartSave();
}

// True tells Update that a request now runs, so its first step is taken in the same frame.
bool SaveData::StartWaitingSaveIfDue() {
    if (!waitingSave.waits || !SaveDue()) return false;
    StartWaitingSave();
    return true;
}

// A load or a copy must see the newest state: the waiting save is written first.
bool SaveData::QueueBehindWaitingSave(const QueuedRequest& request) {
    if (!waitingSave.waits) return false;
    // One place is enough: the waiting save becomes the running request right here, and Accept
    // refuses others until it ends. Finish then starts the queued one.
    queuedRequest = request;
    queuedRequest.queued = true;
    StartWaitingSave();
    return true;
}

bool SaveData::SaveWindowOpen() const { return System::GetStartupTime().ticks - lastSaveTime.ticks >= SaveIntervalTicks(); }

// A shut-down is the last chance to write.
bool SaveData::SaveDue() const { return SaveWindowOpen() || IsShutdownInProgress(); }

// Moves the last save back by one whole interval, so the window is open at once. With an interval
// of 60 seconds, a last save at 100 becomes 40, and the difference at 100 is already 60.
void SaveData::ForceNextSave() { lastSaveTime.ticks -= SaveIntervalTicks(); }

// The payload is handed over only in kLoadVerify, frames after this call, so the destination must
// stay valid until the callback. During a shut-down the call returns without starting and without
// a callback.
void SaveData::Read(const char* fileName, SaveDataHeader header, void* data, int size, SaveCallback cb, void* cbData) {
    if (IsShutdownInProgress()) return;
    if (!Accept("load", cb, data, size)) return;
    if (!SetPaths(fileName)) {
        OSReport("SaveData: load refused: file name '%s' is not a slot file\n", fileName ? fileName : "");
        if (cb) cb(kSaveResultFailed);
        return;
    }
    QueuedRequest load{};
    std::strcpy(load.fileName, fileName);
    load.header = header;
    load.data = data;
    load.size = size;
    load.cb = cb;
    load.cbData = cbData;
    if (QueueBehindWaitingSave(load)) return;
    curCB = cb;
    curBuffer = data;
    curBufferSize = size;
    callBackData = cbData;
    // Stands in until the file has been read; a successful load replaces it with the stored
    // header.
    curHeader = header;
    isCopying = false;
    SetNextState(kLoadQueryBanner);
}

// Runs in passes: query the banner and the three slot files, write what is missing, then read the
// slot headers. A second writing pass follows when that reading finds slot files too short to hold
// a header.
void SaveData::StartBootupCheck(SaveCallback cb) {
    if (!Accept("boot check", cb, nullptr, 0)) return;
    for (SaveDataHeader& h : headerData) h = EmptySaveDataHeader();
    curHeader = EmptySaveDataHeader();
    curCB = cb;
    callBackData = nullptr;
    curSlot = 0;
    missingFiles = 0;
    shortFiles = 0;
    badBanner = false;
    bootChecking = true;
    headersRead = false;
    // Starts the save interval, so a save asked for soon after the check waits like any other.
    lastSaveTime = System::GetStartupTime();
    savingBanner = false;
    needToSaveBanner = false;
    if (IsShutdownInProgress()) return;
    // Sets bannerPath as well, which the first query needs. SlotPath replaces filePath for each
    // slot after that.
    SetPaths("default1.sav");
    SetNextState(kBootQuery);
}

void SaveData::StartEnumeration(SaveCallback cb) {
    if (!Accept("enumeration", cb, nullptr, 0)) return;
    for (SaveDataHeader& h : headerData) h = EmptySaveDataHeader();
    curCB = cb;
    callBackData = nullptr;
    // kEnumQuery counts up before it builds a path, so 0 makes slot 1 the first one read.
    curSlot = 0;
    bootChecking = false;
    if (!IsShutdownInProgress()) SetNextState(kEnumQuery);
}

void SaveData::StartSpaceCheck(const char* fileName, int size, SaveCallback cb) {
    if (!Accept("space check", cb, nullptr, 0)) return;
    if (size < 0 || size > internalBuffSize - kSaveHeaderSize || !SetPaths(fileName)) {
        OSReport("SaveData: space check refused: %d payload bytes in '%s' do not make a slot file\n", size, fileName ? fileName : "");
        if (cb) cb(kSaveResultFailed);
        return;
    }
    curCB = cb;
    curBufferSize = size;
    callBackData = nullptr;
    dummyVar8 = 0;
    // When the file exists, kCheckQuery goes straight to kCheckAnswer without a space check. The
    // answer must already read 0 then, or an old one would count as a full NAND.
    dummyVar32 = 0;
    SetNextState(kCheckQuery);
}

// A copy is a load followed by a save in one request: the source is read into internalBuffer, and
// kLoadVerify then turns to destPath and starts the save. The callback comes once, at the end of
// the whole.
void SaveData::Copy(const char* fromName, const char* toName, int toSlot, SaveCallback cb) {
    if (IsShutdownInProgress() || !Accept("copy", cb, nullptr, 0)) return;
    char home[NAND_MAX_PATH];
    NANDGetHomeDir(home);
    if (toSlot < 1 || toSlot > curFileCount || !toName || !*toName || !FormatPath(destPath, "%s/%s", home, toName) || !SetPaths(fromName)) {
        OSReport("SaveData: copy refused: '%s' to '%s' (slot %d) are not slot files\n", fromName ? fromName : "", toName ? toName : "", toSlot);
        if (cb) cb(kSaveResultFailed);
        return;
    }
    QueuedRequest copy{};
    copy.copy = true;
    std::strcpy(copy.fileName, fromName);
    std::strcpy(copy.toName, toName);
    copy.toSlot = toSlot;
    copy.cb = cb;
    if (QueueBehindWaitingSave(copy)) return;
    curCB = cb;
    curBuffer = nullptr;
    // No caller's buffer takes part in a copy. The size serves the space check, which has to count
    // a full payload.
    curBufferSize = kSavePayloadSize;
    callBackData = nullptr;
    curHeader = EmptySaveDataHeader();
    saveSlot = toSlot;
    isCopying = true;
    SetNextState(kLoadQueryBanner);
}

namespace {
// The image data of a texture asset when it holds at least `bytes`, else null.
void* TextureImage(uint64_t id, uint32_t bytes) {
    const World::EntityManager* entities = World::GetEntityManager();
    const World::EntityHandleBase* handle = entities ? entities->FindHandle(id) : nullptr;
    uint32_t size = 0;
    void* image = handle ? Graphics::TextureImageData(handle->entity, &size) : nullptr;
    return size >= bytes ? image : nullptr;
}
} // namespace

// A picture found once is kept, and later calls only fill in one that is still null. The pointers
// are read when a banner is built, so the textures must stay loaded until then.
void SaveData::SetupImages(uint64_t bannerId, const uint64_t* iconIds) {
    if (!bannerImage && bannerId != 0) bannerImage = TextureImage(bannerId, NAND_BANNER_TEXTURE_SIZE);
    if (!bannerIcon && iconIds && iconIds[0] != 0) bannerIcon = TextureImage(iconIds[0], NAND_BANNER_ICON_SIZE);
}

// ---- Results -----------------------------------------------------------------------------------------

void SaveData::SetNextState(int state) {
    // Marks that no call is outstanding, so Update may step the new state without waiting for a
    // posted result.
    stepDone = true;
    curRequest = state;
}

void SaveData::Finish(int result, bool ok) {
    // The state is idle before the callback runs, so the callback may start a new request itself.
    lastRequest = curRequest;
    curRequest = kIdle;
    lastRequestSucceeded = ok;
    bootChecking = false;
    if (curCB) curCB(result);
    // If the callback has started a request, the queued one stays until that request finishes.
    if (queuedRequest.queued && curRequest == kIdle) {
        // Works on a copy, because starting the request may queue again and overwrite
        // queuedRequest.
        const QueuedRequest next = queuedRequest;
        queuedRequest.queued = false;
        if (next.copy) Copy(next.fileName, next.toName, next.toSlot, next.cb);
        else Read(next.fileName, next.header, next.data, next.size, next.cb, next.cbData);
    }
}

void SaveData::NANDDone(int32_t result, NANDCommandBlock*) {
    // Only posts the result; the state is left to Update on the main thread. The result is stored
    // first and the flag released after it, so whoever sees the flag also sees the result.
    g_saveData.postedResult.store(result, std::memory_order_relaxed);
    g_saveData.resultPosted.store(true, std::memory_order_release);
}

void SaveData::Began(int32_t immediate) {
    // A call that could not start posts no result. Reporting the failure sets stepDone again,
    // which is why each step clears stepDone before making its call: the other order would wait
    // for good.
    if (immediate != NAND_RESULT_OK) NANDEvalRetVal(immediate);
}

void SaveData::NANDEvalRetVal(int32_t result) {
    // Success alone moves nothing on; choosing the next state is left to Complete.
    if (result != NAND_RESULT_OK) ReportFailure(result);
}

// A failed call, or a read or write that moved another byte count than asked (0 included). A file
// open for reading is closed (41), a safe-opened file is cancelled (39), then the request fails (40).
void SaveData::ReportFailure(int32_t result) {
    if (const char* name = ResultName(result)) OSReport("%s\n", name);
    else OSReport("Result: %d\n", result);
    // Results without a case of their own, such as a short byte count, fail the request without an
    // error box.
    switch (result) {
    case NAND_RESULT_ECC_CRIT:
    case NAND_RESULT_AUTHENTICATION:
        QueueSaveErrorBox(eSEMBT_NAND07);
        if (!fileOpen) {
            SetNextState(safeOpen ? kCancelSafeWrite : kFail);
            return;
        }
        break;
    case NAND_RESULT_CORRUPT: QueueSaveErrorBox(eSEMBT_NAND08); break;
    case NAND_RESULT_ALLOC_FAILED:
    case NAND_RESULT_BUSY: QueueSaveErrorBox(eSEMBT_NAND11); break;
    case NAND_RESULT_MAXBLOCKS: QueueSaveErrorBox(eSEMBT_NAND05); break;
    case NAND_RESULT_MAXFILES: QueueSaveErrorBox(eSEMBT_NAND06); break;
    default: break;
    }
    OSReport("NAND Failed somewhere\n");
    SetNextState(fileOpen ? kCloseAndFail : safeOpen ? kCancelSafeWrite : kFail);
}

void SaveData::SpaceFailure(uint32_t answer) {
    // When blocks and file entries are both short, the missing blocks are the ones reported.
    // Saving is switched off in either case.
    if (answer & (NAND_CHECK_HOME_NOSPACE | NAND_CHECK_SYS_NOSPACE)) QueueSaveErrorBox(eSEMBT_NAND02);
    else if (answer & (NAND_CHECK_HOME_NOINODES | NAND_CHECK_SYS_NOINODES)) QueueSaveErrorBox(eSEMBT_NAND03);
    DisableSaving();
}

// Reports 2 now and the failure (7) at the next step; the request stays busy in between.
void SaveData::FailWithNoSpace() {
    SpaceFailure(dummyVar32);
    lastRequest = curRequest;
    lastRequestSucceeded = false;
    // Set before the callback, so a request started from inside it is refused as busy instead of
    // being overwritten by the pending failure.
    SetNextState(kFail);
    if (curCB) curCB(kSaveResultNoSpace);
}

// What each call's completion leads to; runs on the main thread, in Update.
void SaveData::Complete(int32_t result) {
    const bool ok = result == NAND_RESULT_OK;
    const bool missing = result == NAND_RESULT_NOEXISTS;
    switch (curRequest) {
    case kBootQuery:
        // Step has already counted curSlot up, so the file just asked about is one lower. For slot
        // 2 curSlot is 3 here, which sets bit 2; for the banner it is 1, which sets bit 0.
        if (missing) missingFiles |= 1u << (curSlot - 1);
        if (ok && curSlot == 1) return BannerFound();
        if (ok || missing) SetNextState(kBootQuery);
        else NANDEvalRetVal(result);
        return;
    case kBootBannerOpen:
        fileOpen = ok;
        ok ? SetNextState(kBootBannerRead) : NANDEvalRetVal(result);
        return;
    case kBootBannerRead:
        // Any count of 0 or more is an answer: BannerRead judges a short one as no banner, not as
        // a failed request.
        if (result < 0) return ReportFailure(result);
        BannerRead(result);
        return SetNextState(kBootBannerClose);
    case kBootBannerClose: ok ? SetNextState(kBootQuery) : NANDEvalRetVal(result); return;
    case kBootBannerDelete:
        if (!ok) return NANDEvalRetVal(result);
        // With the bad file gone, the banner is created like a missing one. Its bit in
        // missingFiles stays set until kBootFileDone.
        badBanner = false;
        SetNextState(kBootCreate);
        return;
    case kBootCheckSpace: ok ? SetNextState(kBootNextFile) : NANDEvalRetVal(result); return;
    case kBootCreate: ok ? SetNextState(kBootSafeOpen) : NANDEvalRetVal(result); return;
    case kBootSafeOpen:
    case kSaveSafeOpen:
        // Remembered so that a later failure cancels the safe write.
        safeOpen = ok;
        ok ? SetNextState(curRequest + 1) : NANDEvalRetVal(result);
        return;
    case kBootWrite:
    case kSaveWrite: result == ExpectedCount(block) ? SetNextState(curRequest + 1) : ReportFailure(result); return;
    case kBootSafeClose:
        if (!ok) return NANDEvalRetVal(result);
        // Cleared only after the close succeeded: a failed safe-close still goes through
        // kCancelSafeWrite.
        safeOpen = false;
        SetNextState(kBootFileDone);
        return;
    case kEnumQuery:
        if (ok) SetNextState(kEnumOpen);
        else if (missing) SetNextState(kEnumQuery);
        else NANDEvalRetVal(result);
        return;
    case kEnumOpen:
    case kLoadOpen:
        fileOpen = ok;
        ok ? SetNextState(curRequest == kEnumOpen ? kEnumRead : kLoadRead) : NANDEvalRetVal(result);
        return;
    case kEnumRead:
        // Exactly 32 bytes are a header, 0 to 31 mean an empty slot, and a negative result is a
        // failure.
        if (result == kEnumReadBytes) SetNextState(kEnumHeader);
        else if (result >= 0 && result < kEnumReadBytes) SlotFileTooShort(result);
        else ReportFailure(result);
        return;
    case kEnumHeader: ok ? SetNextState(kEnumQuery) : NANDEvalRetVal(result); return;
    case kSaveQuery:
        if (ok) {
            // A slot file that exists is rewritten without a space check and without the banner. A
            // missing one takes the longer way: check the space, create the file, write it, then
            // see to the banner.
            needToSaveBanner = false;
            SetNextState(kSaveSafeOpen);
        } else if (missing) {
            SetNextState(kSaveCheckSpace);
        } else {
            NANDEvalRetVal(result);
        }
        return;
    case kSaveCheckSpace: ok ? SetNextState(kSaveCreate) : NANDEvalRetVal(result); return;
    case kSaveCreate:
        // A banner that is there already is kept: the slot file is saved.
        if (savingBanner && result == NAND_RESULT_EXISTS) SetNextState(kSaveFileDone);
        else ok ? SetNextState(kSaveSafeOpen) : NANDEvalRetVal(result);
        return;
    case kSaveSafeClose:
        if (!ok) return NANDEvalRetVal(result);
        safeOpen = false;
        // Only now is the save in NAND: the slot's header says so from here on.
        if (!savingBanner) std::memcpy(&headerData[saveSlot - 1], internalBuffer, kSaveHeaderSize);
        SetNextState(kSaveFileDone);
        return;
    case kLoadQueryBanner:
        if (ok) SetNextState(kLoadOpen);
        else if (missing) SetNextState(kFail);
        else NANDEvalRetVal(result);
        return;
    case kLoadRead:
        if (IsReadFailure(result)) NANDEvalRetVal(result);
        else SetNextState(result == ExpectedCount(block) ? kLoadClose : kLoadShortRead);
        return;
    case kLoadClose: ok ? SetNextState(kLoadVerify) : NANDEvalRetVal(result); return;
    case kCheckQuery:
        // Tells listeners whether the file exists, before any answer about space is known.
        BroadcastCheckSaveResult(ok);
        if (ok) SetNextState(kCheckAnswer);
        else if (missing) SetNextState(kCheckSpace);
        else NANDEvalRetVal(result);
        return;
    case kCheckSpace: ok ? SetNextState(kCheckAnswer) : NANDEvalRetVal(result); return;
    case kCancelSafeWrite:
    // The result of the clean-up is not looked at, as the request has already failed.
    case kCloseAndFail: SetNextState(kFail); return;
    default: return;
    }
}

// A slot file too short to hold a header (a power cut right after its creation leaves it empty)
// counts as missing: the slot reads as empty, and the boot check writes the file anew.
void SaveData::SlotFileTooShort(int32_t bytes) {
    OSReport("SaveData: %s holds only %d bytes: the slot counts as empty\n", filePath, bytes);
    // The empty header replaces the partial bytes, so kEnumHeader can store it and close the file
    // as for a full read.
    const SaveDataHeader empty = EmptySaveDataHeader();
    std::memcpy(internalBuffer, &empty, kSaveHeaderSize);
    if (bootChecking) {
        // curSlot is the slot's own number during the enumeration, so no 1 is taken off here. The
        // second bit makes the later writing pass open the file that is there instead of creating
        // it.
        missingFiles |= 1u << curSlot;
        shortFiles |= 1u << curSlot;
    }
    SetNextState(kEnumHeader);
}

// A banner.bin that is a folder, or a file that holds no banner, is no banner: a full NAND can leave
// one empty. The boot check removes it and writes the banner anew, as it does a missing one.
void SaveData::BannerFound() {
    // dummyVar8 holds the type the query has just stored. Only a plain file can be opened and
    // judged by its content; anything else is marked for replacement at once.
    if (dummyVar8 == NAND_TYPE_FILE) return SetNextState(kBootBannerOpen);
    NotABanner(dummyVar8 == NAND_TYPE_DIR ? "is a folder" : "is not a file");
    SetNextState(kBootQuery);
}

void SaveData::BannerRead(int32_t bytes) {
    const auto* banner = reinterpret_cast<const NANDBanner*>(internalBuffer);
    char why[64];
    // The length is tested first: after a short read the signature could be bytes an earlier
    // request left in the buffer.
    if (bytes < kSaveBannerSize) std::snprintf(why, sizeof why, "holds only %d bytes", bytes);
    else if (banner->signature.Get() != NAND_BANNER_SIGNATURE) std::snprintf(why, sizeof why, "lacks the banner's mark");
    else return;
    NotABanner(why);
}

void SaveData::NotABanner(const char* why) {
    OSReport("SaveData: %s %s: it is written anew\n", bannerPath, why);
    // The two marks work together: the bit has the banner written in the next pass, and badBanner
    // has the old entry deleted before that.
    missingFiles |= kBannerBit;
    badBanner = true;
}

// ---- Stepping -----------------------------------------------------------------------------------------

void SaveData::Update(float) {
    // An idle machine goes on only if a waiting save has become due, and that save is then stepped
    // at once.
    if (curRequest == kIdle && !StartWaitingSaveIfDue()) return;
    if (!stepDone) {
        // The exchange takes a posted result exactly once and pairs with the release in NANDDone.
        // Until one is there, the frame ends here.
        if (!resultPosted.exchange(false, std::memory_order_acquire)) return;
        stepDone = true;
        // The next state's step follows in the same frame, so a request loses no frame between one
        // call's completion and the next call.
        Complete(postedResult.load(std::memory_order_relaxed));
        if (curRequest == kIdle || !stepDone) return;
    }
    if (curRequest > kLastState) return;
    Step();
}

void SaveData::SlotPath(int slot) {
    char home[NAND_MAX_PATH];
    NANDGetHomeDir(home);
    // Slot 2 gives the home directory followed by /default2.sav.
    FormatPath(filePath, "%s/%s%d.%s", home, "default", slot, "sav");
}

void SaveData::BuildBanner(int32_t titleUnits) {
    // Builds over whatever internalBuffer holds. The slot's image is lost by this, so the slot
    // file must be written and its header copied to headerData before the banner's turn.
    auto* banner = reinterpret_cast<NANDBanner*>(internalBuffer);
    uint16_t title[NAND_BANNER_TITLE_MAX] = {};
    int32_t room = titleUnits;
    // A length of -1 lets the conversion run up to the title's terminator.
    int32_t length = -1;
    // A title that does not convert whole keeps what converted.
    ENCConvertStringUtf8ToUtf16(title, &room, reinterpret_cast<const uint8_t*>(SaveBannerTitle()), &length);
    const uint16_t subtitle[] = {' ', 0};
    NANDInitBanner(banner, 0, title, subtitle);
    // Without a texture the banner keeps what NANDInitBanner left in that place.
    if (bannerImage) std::memcpy(banner->bannerTexture, bannerImage, sizeof banner->bannerTexture);
    if (bannerIcon) std::memcpy(banner->iconTexture[0], bannerIcon, sizeof banner->iconTexture[0]);
    NANDSetIconSpeed(banner, 0, NAND_BANNER_SPEED_SLOW);
    // The end mark on the second frame makes the icon a single still picture.
    NANDSetIconSpeed(banner, 1, NAND_BANNER_SPEED_END);
}

void SaveData::Step() {
    switch (curRequest) {
    case kBootQuery:
        // This state repeats for curSlot 0, the banner, and 1 to 3, the slot files; 4 means all
        // have been asked about.
        if (curSlot > 3) {
            // Slot files without their banner cannot be loaded: it is told, not only mended.
            if ((missingFiles & kBannerBit) && !badBanner && (missingFiles & kSlotBits) != kSlotBits)
                OSReport("SaveData: %s is missing beside the slot files: it is written anew\n", bannerPath);
            curSlot = 0;
            SetNextState(missingFiles ? kBootCheckSpace : kEnumQuery);
            return;
        }
        if (curSlot > 0) SlotPath(curSlot);
        stepDone = false;
        Began(NANDGetTypeAsync(curSlot == 0 ? bannerPath : filePath, &dummyVar8, NANDDone, &block));
        // Counted up after the path was chosen; Complete allows for this when it sets the bits.
        ++curSlot;
        return;
    case kBootCheckSpace: {
        uint32_t blocks = 0;
        uint32_t inodes = 0;
        // Adds up the needs of all missing files for a single check. A missing banner and slot 2,
        // bits 0 and 2, ask for kBannerBlocks plus kSlotBlocks and 2 file entries.
        for (uint32_t bit = 0; bit < 4; ++bit) {
            if (!(missingFiles & (1u << bit))) continue;
            blocks += bit == 0 ? kBannerBlocks : kSlotBlocks;
            ++inodes;
        }
        curSlot = 0;
        stepDone = false;
        Began(NANDCheckAsync(blocks, inodes, &dummyVar32, NANDDone, &block));
        return;
    }
    case kBootNextFile:
        // A non-zero answer holds the flags of what is lacking.
        if (dummyVar32 != 0) return FailWithNoSpace();
        // The slot files first, the banner last; files that are there are left as they are.
        for (int slot = 1; slot <= 3; ++slot) {
            // One file is taken per visit. kBootFileDone clears its bit and returns here, so the
            // loop finds the next one until no bit is left.
            if (!(missingFiles & (1u << slot))) continue;
            curSlot = slot;
            savingBanner = false;
            SlotPath(slot);
            BuildImage(internalBuffer, EmptySaveDataHeader(), nullptr, 0);
            // A file that is there but too short is written anew, not created.
            return SetNextState(shortFiles & (1u << slot) ? kBootSafeOpen : kBootCreate);
        }
        if (missingFiles & kBannerBit) {
            savingBanner = true;
            // The banner goes through the same create, open and write states as the slots, which
            // work on filePath.
            std::strcpy(filePath, bannerPath);
            return SetNextState(badBanner ? kBootBannerDelete : kBootCreate);
        }
        curSlot = 0;
        // headersRead tells the two writing passes apart: after the first the headers are still to
        // be read, after the second the check is complete.
        return headersRead ? Finish(kSaveResultOk, true) : SetNextState(kEnumQuery);
    case kBootBannerOpen:
        stepDone = false;
        return Began(NANDOpenAsync(bannerPath, &fileInfo, NAND_ACCESS_READ, NANDDone, &block));
    case kBootBannerRead: {
        // Static, because Complete reads it through the block's user data after this function has
        // returned.
        static int32_t bannerBytes = kSaveBannerSize;
        NANDSetUserData(&block, &bannerBytes);
        stepDone = false;
        return Began(NANDReadAsync(&fileInfo, internalBuffer, kSaveBannerSize, NANDDone, &block));
    }
    case kBootBannerClose:
        // Cleared before the close starts, so that a failing close is not followed by another
        // close.
        fileOpen = false;
        stepDone = false;
        return Began(NANDCloseAsync(&fileInfo, NANDDone, &block));
    case kBootBannerDelete:
        stepDone = false;
        // filePath is the banner's path here, set by kBootNextFile.
        return Began(NANDDeleteAsync(filePath, NANDDone, &block));
    case kBootCreate:
    case kSaveCreate:
        // The boot check has tested its space answer already in kBootNextFile, so only the save
        // looks at it here.
        if (curRequest == kSaveCreate && dummyVar32 != 0) return FailWithNoSpace();
        stepDone = false;
        return Began(NANDCreateAsync(filePath, kFilePermissions, 0, NANDDone, &block));
    case kBootSafeOpen:
    case kSaveSafeOpen:
        stepDone = false;
        // A safe-open writes to a copy that takes the file's place only at the safe-close. If the
        // write is cut off, the earlier file is still whole.
        return Began(NANDSimpleSafeOpenAsync(filePath, &fileInfo, NAND_ACCESS_WRITE, copyBuffer,
                                             static_cast<uint32_t>(copyBufferSize), NANDDone, &block));
    case kBootWrite:
    case kSaveWrite:
        if (savingBanner) {
            // The boot check leaves the title's last unit free; a save fills all of it.
            BuildBanner(curRequest == kBootWrite ? NAND_BANNER_TITLE_MAX - 1 : NAND_BANNER_TITLE_MAX);
            // The space answer is no longer needed, so its variable carries the byte count. The
            // user data gives both the length of the write and the count Complete expects back, so
            // the two cannot differ.
            dummyVar32 = kSaveBannerSize;
            NANDSetUserData(&block, &dummyVar32);
        } else {
            NANDSetUserData(&block, &internalBuffSize);
        }
        stepDone = false;
        return Began(NANDWriteAsync(&fileInfo, internalBuffer, static_cast<uint32_t>(ExpectedCount(block)), NANDDone, &block));
    case kBootSafeClose:
    case kSaveSafeClose:
        stepDone = false;
        return Began(NANDSimpleSafeCloseAsync(&fileInfo, NANDDone, &block));
    case kBootFileDone: {
        // curSlot is the slot's own number in this pass: slot 3 clears bit 3.
        const uint32_t written = savingBanner ? kBannerBit : 1u << curSlot;
        missingFiles &= ~written;
        shortFiles &= ~written;
        isSaving = false;
        dummyVar32 = 0; // the space answer was 0 (the banner's byte count may stand there now)
        return SetNextState(kBootNextFile);
    }

    case kEnumQuery:
        // Slots 1 to 3 are visited in turn, and reaching 4 ends the pass.
        if (++curSlot > 3) {
            if (!bootChecking || !missingFiles) return Finish(kSaveResultOk, true);
            // The boot check writes the slot files that were too short to read.
            headersRead = true;
            // missingFiles now holds the slots found too short, so the space check and the writing
            // run once more for them.
            return SetNextState(kBootCheckSpace);
        }
        SlotPath(curSlot);
        stepDone = false;
        return Began(NANDGetTypeAsync(filePath, &dummyVar8, NANDDone, &block));
    case kEnumOpen:
    case kLoadOpen:
        stepDone = false;
        return Began(NANDOpenAsync(filePath, &fileInfo, NAND_ACCESS_READ, NANDDone, &block));
    case kEnumRead: {
        static int32_t readBytes = kEnumReadBytes;
        NANDSetUserData(&block, &readBytes);
        stepDone = false;
        return Began(NANDReadAsync(&fileInfo, internalBuffer, kEnumReadBytes, NANDDone, &block));
    }
    case kEnumHeader:
        // Copied before the close, while internalBuffer still holds this slot's header.
        std::memcpy(&headerData[curSlot - 1], internalBuffer, kSaveHeaderSize);
        fileOpen = false;
        stepDone = false;
        return Began(NANDCloseAsync(&fileInfo, NANDDone, &block));

    case kSaveQuery:
    case kCheckQuery:
        stepDone = false;
        return Began(NANDGetTypeAsync(filePath, &dummyVar8, NANDDone, &block));
    case kSaveCheckSpace:
    case kCheckSpace:
        stepDone = false;
        // Two file entries are asked for, because a new slot file is followed by the banner.
        return Began(NANDCheckAsync(2 + Blocks(curBufferSize + kSaveHeaderSize), 2, &dummyVar32, NANDDone, &block));
    case kSaveFileDone:
        // Reached once after the slot file and, when that was new, again after the banner.
        // savingBanner ends the second visit.
        if (savingBanner || !needToSaveBanner) {
            isSaving = false;
            return Finish(kSaveResultOk, true);
        }
        savingBanner = true;
        std::strcpy(filePath, bannerPath);
        // kSaveCreate tests this value again for the banner; 0 lets it pass, as the space was
        // checked before the slot file was created.
        dummyVar32 = 0;
        return SetNextState(kSaveCreate);

    case kLoadQueryBanner:
        stepDone = false;
        return Began(NANDGetTypeAsync(bannerPath, &dummyVar8, NANDDone, &block));
    case kLoadRead:
        // The whole image is expected back. Any other count that is not a read failure leads to
        // kLoadShortRead.
        NANDSetUserData(&block, &internalBuffSize);
        stepDone = false;
        return Began(NANDReadAsync(&fileInfo, internalBuffer, static_cast<uint32_t>(internalBuffSize), NANDDone, &block));
    case kLoadShortRead:
        // A short file reads as damaged data: its checksum cannot match.
        std::memset(internalBuffer, 0xFF, static_cast<size_t>(curBufferSize + kSaveHeaderSize));
        [[fallthrough]];
    case kLoadClose:
        // Reached from kLoadShortRead as well; the state has to name the close, or Complete would
        // not know what its result belongs to.
        curRequest = kLoadClose;
        fileOpen = false;
        stepDone = false;
        return Began(NANDCloseAsync(&fileInfo, NANDDone, &block));
    case kLoadVerify: {
        SaveDataHeader header;
        std::memcpy(static_cast<void*>(&header), internalBuffer, kSaveHeaderSize);
        // The source's checksum is not tested on this way, and the image stays in internalBuffer
        // for the save states to write. The flag is cleared so that the next load is an ordinary
        // one.
        if (isCopying) {
            // The image read goes as it is into the copy's file.
            isCopying = false;
            curHeader = header;
            std::strcpy(filePath, destPath);
            isSaving = true;
            return StartSave();
        }
        const SaveDataHeader empty = EmptySaveDataHeader();
        if (std::memcmp(internalBuffer, &empty, kSaveHeaderSize) == 0) {
            // An empty slot holds no save: whatever follows its header is not handed over.
            curHeader = header;
            if (curBufferSize > 0) std::memset(curBuffer, 0, static_cast<size_t>(curBufferSize));
            return Finish(kSaveResultOk, true);
        }
        // The checksum covers the size the caller asked for, so a load must ask for the same
        // payload size that the stored checksum was made over.
        const uint32_t dataCRC = SavePayloadCRC(internalBuffer, curBufferSize);
        if (dataCRC != header.saveDataCRC) {
            OSReport("Save data CRC mismatch. 0x%08X (Header) != 0x%08X (Data)\n", header.saveDataCRC.Get(), dataCRC);
            // If no box could be queued, nobody would answer the request, so it fails right away.
            if (!QueueSaveErrorBox(eSEMBT_NAND07)) return Finish(kSaveResultFailed, false);
            // The player's answer to the box completes the request.
            saveErrorMsgBox.answersRequest = true;
            saveErrorMsgBox.answerCB = curCB;
            // Goes idle without Finish: the callback now belongs to the box and must not be called
            // here too.
            curRequest = kIdle;
            return;
        }
        // The caller's buffer is written only after the checksum has matched, so damaged data does
        // not reach it.
        curHeader = header;
        if (curBufferSize > 0) std::memcpy(curBuffer, internalBuffer + kSaveHeaderSize, static_cast<size_t>(curBufferSize));
        return Finish(kSaveResultOk, true);
    }

    case kSucceed: return Finish(kSaveResultOk, true);
    case kCheckAnswer:
        // Reached with 0 both when the file exists and when a missing one would fit.
        if (dummyVar32 != 0) {
            SpaceFailure(dummyVar32);
            return Finish(kSaveResultNoSpace, false);
        }
        return Finish(kSaveResultOk, true);
    case kCancelSafeWrite:
        // Cleared before the call, so a cancel that cannot start ends in kFail instead of coming
        // back here.
        safeOpen = false;
        stepDone = false;
        return Began(NANDSimpleSafeCancelAsync(&fileInfo, NANDDone, &block));
    case kFail:
        isSaving = false;
        return Finish(kSaveResultFailed, false);
    case kCloseAndFail:
        fileOpen = false;
        stepDone = false;
        return Began(NANDCloseAsync(&fileInfo, NANDDone, &block));
    default: return; // states no request enters
    }
}

} // namespace TRC
