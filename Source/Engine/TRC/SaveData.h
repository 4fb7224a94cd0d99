#pragma once
// The game's progress in NAND: three slot files "default1.sav" to "default3.sav" and the console
// banner "banner.bin" in the title's home directory. Every operation is a request that runs as a
// state machine over the asynchronous NAND calls, one call per Update. NAND completion callbacks
// only post their result; Update takes it on the main thread, where failures are answered with the
// console's save-error boxes.
//
// A request's callback gets one of the SaveResult codes. One request runs at a time; another one is
// refused at once with kSaveResultFailed.
//
// A save within 240 seconds of the last written one is reported at once with kSaveResultOk, as a
// skipped save would be, but it is not dropped: its file image waits in a buffer of its own and is
// written when the 240 seconds are over, when the next save is forced, or when the program shuts
// down. A waiting save is no running request: space checks, enumerations and deletes run meanwhile.
// A newer save of the same slot replaces it and a delete of that slot cancels it; a save of another
// slot that must wait has the older waiting one written first. A load or a copy that comes while a
// save waits makes that save go now and runs right after it.
//
// A slot file too short to hold a header (what a power cut right after its creation leaves) counts
// as missing: an enumeration reads the slot as empty and the boot check writes it anew, empty. The
// boot check reads the banner too: one that is a folder, too short or without its mark (what a full
// NAND can leave after its creation) is reported, removed and written anew.

#include "Platform/Console/NAND/NAND.h"
#include "Source/Engine/System/Time.h"
#include "Source/Engine/TRC/SaveDataHeader.h"
#include "Source/Engine/TRC/SaveErrorMsgBox.h"

#include <atomic>
#include <cstdint>

namespace TRC {

/// Results of save requests.
enum SaveResult : int {
    kSaveResultOk = 0,
    kSaveResultNoSpace = 2,              ///< not enough free blocks or inodes; saving has been switched off
    kSaveResultCorruptDeleted = 6,       ///< the corrupt slot was emptied after the player chose to
    kSaveResultFailed = 7,
    kSaveResultContinueWithoutSaving = 10,
};

/// The completion callback of a request.
using SaveCallback = void (*)(int result);

/// Seconds a save waits after the last written save.
constexpr int kSaveIntervalSeconds = 240;
/// Bytes of the copy buffer of safe writes.
constexpr int kSaveCopyBufferSize = 16384;
/// The state of freeing resources; no request enters it.
constexpr int kSaveStateFreeingResources = 20;

class SaveData {
public:
    SaveData();
    SaveData(const SaveData&) = delete;
    SaveData& operator=(const SaveData&) = delete;

    /// Saves `size` bytes of `data` under `header` into `fileName` of the home directory, as slot
    /// `slot` (1 to 3); the rest of the file image is zeros. Header and data are copied at once.
    void Write(const char* fileName, int slot, SaveDataHeader header, const void* data, int size, SaveCallback cb, void* cbData);
    /// Loads the payload of `fileName` into `data` (`size` bytes) once its checksum is right; an
    /// empty slot (the empty header) loads as zeros. Does nothing while a shut-down is pending.
    void Read(const char* fileName, SaveDataHeader header, void* data, int size, SaveCallback cb, void* cbData);
    /// Creates the slot files and the banner that are missing, then reads the slot headers.
    void StartBootupCheck(SaveCallback cb);
    /// Empties the three slot headers and reads them from the slot files; does not start while a
    /// shut-down is pending (the callback then never comes).
    void StartEnumeration(SaveCallback cb);
    /// Checks that `fileName` of the home directory is there, or that NAND has room for it with a
    /// payload of `size` bytes; tells the UI movies whether the file is there.
    void StartSpaceCheck(const char* fileName, int size, SaveCallback cb);
    /// Copies the file image of `fromName` as it is (its checksum is not tested) into `toName`, the
    /// file of slot `toSlot`; does nothing while a shut-down is pending.
    void Copy(const char* fromName, const char* toName, int toSlot, SaveCallback cb);
    /// Takes the banner image and the first icon from the texture assets of these ids (0: none);
    /// images once taken are kept.
    void SetupImages(uint64_t bannerId, const uint64_t* iconIds);
    /// Lets the next save be written at once.
    void ForceNextSave();
    /// One step of the running request. The argument is not used.
    void Update(float);
    /// Enters a state with no NAND call outstanding.
    void SetNextState(int state);
    /// Answers a failed NAND result: logs it, queues its save-error box and ends the request.
    void NANDEvalRetVal(int32_t result);
    /// Ends the request and reports `result`.
    void Finish(int result, bool ok);

    // The request's fields.
    SaveDataHeader headerData[3];
    int curFileCount;
    SaveCallback curCB;
    int lastRequest;
    void* curBuffer;
    int curBufferSize;
    char* internalBuffer;  ///< the file image; at least kSaveFileSize bytes, given by the front end
    int internalBuffSize;
    int curRequest;        ///< the current state; 0 when idle
    bool isSaving;
    bool isCopying;
    int userCancelled;
    bool lastRequestSucceeded;
    SaveDataHeader curHeader;
    void* callBackData;
    int curSlot;
    char filePath[NAND_MAX_PATH];
    char bannerPath[NAND_MAX_PATH];
    char destPath[NAND_MAX_PATH];
    NANDCommandBlock block;
    NANDFileInfo fileInfo;
    void* bannerImage;
    void* bannerIcon;
    System::Time lastSaveTime;
    uint8_t dummyVar8;
    uint32_t dummyVar32;
    bool savingBanner;
    bool needToSaveBanner;
    bool stepDone;
    int copyBufferSize;
    char* copyBuffer;      ///< the safe writes' copy buffer, copyBufferSize bytes, given by the front end
    SaveErrorMsgBox saveErrorMsgBox; ///< the one error box, set up anew for each error

    char* waitingImage;    ///< the waiting save's file image, internalBuffSize bytes, given by the front end

    int saveSlot;          ///< slot of the running save
    uint32_t missingFiles; ///< boot check: bit 0 the banner, bits 1 to 3 the slot files to write
    uint32_t shortFiles;   ///< boot check: the slot files among them that exist, too short to read
    bool badBanner;        ///< boot check: banner.bin is there but holds no banner; it is removed first
    bool bootChecking;     ///< the enumeration running is the boot check's
    bool headersRead;      ///< the boot check's enumeration is done
    bool fileOpen;         ///< a file is open for reading
    bool safeOpen;         ///< a file is safe-opened for writing
    std::atomic<bool> resultPosted;
    std::atomic<int32_t> postedResult;

    /// The save that waits for the end of the 240 seconds; its file image is waitingImage.
    struct WaitingSave {
        bool waits;
        int slot;
        int size;
        char fileName[NAND_MAX_PATH];
    } waitingSave;

    /// A load or a copy that came while a save waited: it runs once that save has been written.
    struct QueuedRequest {
        bool queued;
        bool copy;
        char fileName[NAND_MAX_PATH]; ///< the file loaded, or copied from
        char toName[NAND_MAX_PATH];   ///< a copy's destination
        int toSlot;
        SaveDataHeader header;
        void* data;
        int size;
        SaveCallback cb;
        void* cbData;
    } queuedRequest;

private:
    bool Accept(const char* what, SaveCallback cb, const void* data, int size);
    bool SetPaths(const char* fileName);
    void BuildImage(char* image, const SaveDataHeader& header, const void* data, int size) const;
    void StartSave();
    bool StartWaitingSaveIfDue();
    void StartWaitingSave();
    bool QueueBehindWaitingSave(const QueuedRequest& request);
    bool SaveWindowOpen() const;
    bool SaveDue() const;
    void SlotFileTooShort(int32_t bytes);
    void BannerFound();
    void BannerRead(int32_t bytes);
    void NotABanner(const char* why);
    void ReportFailure(int32_t result);
    void Complete(int32_t result);
    void Step();
    void Began(int32_t immediate);
    void SpaceFailure(uint32_t answer);
    void FailWithNoSpace();
    void BuildBanner(int32_t titleUnits);
    void SlotPath(int slot);
    static void NANDDone(int32_t result, NANDCommandBlock* block);
};

extern SaveData g_saveData;

/// True while a request runs; a save that only waits for its turn is none.
bool IsSaveSystemBusy();

} // namespace TRC
