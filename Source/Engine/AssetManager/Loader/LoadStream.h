#pragma once
// A load stream: finds a section through a load query, opens the pack file and seeks to the
// section (connect), reads sectors of it into memory on request (transfer), and closes the file
// (disconnect). The load-stream module steps each phase once per frame. Every failed media step
// puts the stream in error; a stream given up part way finishes its media work and returns to the
// pool by itself.

#include "Source/Engine/AssetManager/Loader/PackFormat.h"
#include "Source/Engine/AssetManager/Loader/QueryData.h"
#include "Source/Engine/AssetManager/Memory/MemCallbacks.h"
#include "Source/Engine/IO/MediaFile.h"

namespace Domains {
struct MemHandle;
}

namespace Loader {

class LoadStream;
class ConnectInfo;

/// The stream's side of its query.
class OurQueryCB : public QueryAnswerCB {
public:
    /// Takes the found entry, path, sector size and a copy of the entry's meta records; the
    /// connect phase goes on to open the file.
    void QueryDone(SectionKey* key, QueryResults* results) override;
    /// The connect phase ends in error.
    void HandleError(enError e) override;
    /// A copy of the entry's meta records in the WORK volume; the null handle without records,
    /// null when there is no room.
    static Domains::MemHandle* MakeMetaDataCopy(QueryResults* results, int32_t& bytes);

    LoadStream* loadStream = nullptr;
    ConnectInfo* connectInfo = nullptr;
    enError errorStatus = LOADERROR_NONE;
};

class ConnectInfo {
public:
    enum enStage : int {
        STAGE_BLANK = 0,
        STAGE_QUERY_FOR_PACKFILE = 1,
        STAGE_QUERY_FOR_PACKFILE_WAIT = 2,
        STAGE_PF_FILEOPEN = 3,
        STAGE_PF_FILEOPEN_WAIT = 4,
        STAGE_PF_FILESEEK = 5,
        STAGE_PF_FILESEEK_WAIT = 6,
        STAGE_ERROR = 7,
        STAGE_DONE = 8,
    };
    void Update(LoadStream* stream);

    enStage stage = STAGE_BLANK;
    SectionKey sectionKey{};
    OurQueryCB ourQuery;
    IO::MediaObject::enPriority readPriority = IO::MediaObject::PRIORITY_NORMAL;
};

class TransferInfo {
public:
    enum enStage : int { STAGE_BLANK = 0, STAGE_SEEK = 1, STAGE_SEEK_WAIT = 2, STAGE_TRANSFER = 3, STAGE_TRANSFER_WAIT = 4, STAGE_DONE = 5 };
    void Update(LoadStream* stream);

    enStage stage = STAGE_BLANK;
    char* destBuffer = nullptr;
    int32_t startSector = 0;
    int32_t numSectors = 0;
};

class DisconnectInfo {
public:
    enum enStage : int { STAGE_BLANK = 0, STAGE_PF_CLOSE = 1, STAGE_PF_CLOSE_WAIT = 2, STAGE_DONE = 3 };
    void Update(LoadStream* stream);

    enStage stage = STAGE_BLANK;
};

struct LSWorker {
    enum enStatus : int { STATUS_ERROR = 0, STATUS_READY = 1, STATUS_WORKING = 2 };
    enum enWorkState : int { WORK_STATE_UNSPECIFIED = 0, WORK_STATE_CONNECT = 1, WORK_STATE_TRANSFER = 2, WORK_STATE_DISCONNECT = 3 };

    enStatus status = STATUS_READY;
    enWorkState workState = WORK_STATE_UNSPECIFIED;
    bool isError = false;
    ConnectInfo connectInfo;
    TransferInfo transferInfo;
    DisconnectInfo disconnectInfo;
};

class LoadStream {
public:
    static constexpr int kNameBytes = 256;

    /// Back to a fresh stream: sector size 2048, the local disc, no meta data, not in error.
    void Reset();
    /// Starts finding and opening the section of `key`.
    void StartConnect(const SectionKey& key, IO::MediaObject::enPriority priority);
    /// Reads `numSectors` sectors into `dest`, from the current position when `positioned`,
    /// else from sector `startSector` of the section. Never reads past the file's last transfer.
    void StartTransfer(char* dest, int32_t startSector, int32_t numSectors, bool positioned);
    /// Closes the file (when it is open).
    void StartDisconnect();
    /// One step of the current phase; for a stream given up, the step towards its release.
    void Update();
    /// Gives the stream up part way: forgets its query, lets its media work end, closes the file,
    /// then releases `inFlight` (a block a transfer may still be writing) and its meta records and
    /// returns to the pool.
    void Cancel(Domains::MemHandle* inFlight);

    bool IsError() const { return worker.isError; }
    bool ConnectDone() const { return worker.connectInfo.stage == ConnectInfo::STAGE_DONE; }
    bool TransferDone() const { return worker.transferInfo.stage == TransferInfo::STAGE_DONE; }
    bool DisconnectDone() const { return worker.disconnectInfo.stage == DisconnectInfo::STAGE_DONE; }
    /// Puts the stream in error with a message naming its section; keeps the reason.
    void Fail(const char* why);

    IO::MediaFile* mediaFile = nullptr;
    LSWorker worker;
    int32_t baseOffset = 0;
    int32_t sectorSize = 2048;
    TableEntry myTableEntry{};
    IO::enMediaTarget myMediaTarget = IO::MEDIA_TGT_HDLOCAL;
    char myPackfileName[kNameBytes] = "";
    Domains::MemHandle* myMetaDataMem = nullptr;
    int32_t myMetaDataSize = 0; ///< bytes of meta records in myMetaDataMem
    char failure[96] = "";      ///< why the stream went into error, when it was not its query
    int32_t fileSize = 0;      ///< of the open pack file
    bool fileOpen = false;     ///< an open has succeeded and no close has been sent since
    bool inUse = false;
    bool cancelled = false;
    Domains::MemHandle* cancelledBuffer = nullptr;
};

/// The block owner of meta record copies.
class MemCB_MetaRecord : public Domains::MemCallbacks {
public:
    void Relocating(Domains::MemHandle* h) override;
    static MemCB_MetaRecord instance;
};

} // namespace Loader
