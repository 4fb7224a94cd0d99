#pragma once
// Reads one domain's section table of a pack file into the TRACK volume, one step per call, from
// where the master table's entry places it.

#include "Source/Engine/AssetManager/Loader/ExtractMastST.h"

namespace Loader {

class ExtractNormST {
public:
    enum enLoadStage : int {
        STANDBY = 0,
        OPEN = 1,
        OPEN_WAIT = 2,
        MAKE_ROOM_FOR_TABLE = 3,
        MAKE_ROOM_FOR_TABLE_WAIT = 4,
        SEEK_TABLE = 5,
        SEEK_TABLE_WAIT = 6,
        READ_TABLE = 7,
        READ_TABLE_WAIT = 8,
        CLOSE = 9,
        CLOSE_WAIT = 10,
        ENDED = 11,
        ENDED_WAIT = 12,
    };

    /// Prepares the read of `size` bytes at byte `offset` of `packfile` (sectors of `sectorSize`).
    void Begin(const char* packfile, int32_t offset, int32_t size, int32_t sectorSize, IO::MediaFile* file, LoadErrorCB* cb,
               Domains::enVolIdx volume, Domains::MemCallbacks* memCB);
    /// One step; true once ended. A table that does not lie inside the file is not read.
    bool Update();

    enLoadStage loadStage = STANDBY;
    IO::MediaFile* loadFile = nullptr;
    LoadErrorCB* errorCB = nullptr;
    int32_t tableSize = 0;
    int32_t tableOffset = 0;
    PFInfo pfInfo{};
    Domains::enVolIdx useMemVolume = Domains::MEMVOL_IDX_TRACK;
    Domains::MemCallbacks* useMemCB = nullptr;
    Domains::MemHandle* memHandle = nullptr;

private:
    friend struct ReaderSteps;
    void Report(enError e);
    int32_t fileSize_ = 0;
};

/// Bytes to read for a table of `size` bytes at `offset`: whole sectors, but never past the file's
/// last 32-byte transfer.
int32_t TableReadSize(int64_t offset, int64_t size, int64_t sectorSize, int64_t fileSize);

} // namespace Loader
