#pragma once
// Reads a pack file's header and its master section table into the TRACK volume, one step per call.
// Each failed step is reported once and the machine still runs to its end, closing the file.

#include "Source/Engine/AssetManager/Loader/LoadErrorCB.h"
#include "Source/Engine/AssetManager/Memory/MemVolume.h"

#include <cstdint>

namespace IO {
class MediaFile;
}

namespace Loader {

/// What a table reader knows of its pack file.
struct PFInfo {
    static constexpr int kNameBytes = 256;
    char packfileName[kNameBytes];
    int32_t sectorSize;
    int32_t tableSize;
    int32_t tableStart;
};

class ExtractMastST {
public:
    enum enLoadStage : int {
        STANDBY = 0,
        OPEN = 1,
        OPEN_WAIT = 2,
        READ_FILEINFO = 3,
        READ_FILEINFO_WAIT = 4,
        MAKE_ROOM_FOR_TABLE = 5,
        MAKE_ROOM_FOR_TABLE_WAIT = 6,
        SEEK_MST = 7,
        SEEK_MST_WAIT = 8,
        READ_MST = 9,
        READ_MST_WAIT = 10,
        CLOSE = 11,
        CLOSE_WAIT = 12,
        ENDED = 13,
        ENDED_WAIT = 14,
    };

    /// Prepares the read of `packfile`'s master table through `file`; the next Update opens it.
    void Begin(const char* packfile, IO::MediaFile* file, LoadErrorCB* cb, Domains::enVolIdx volume, Domains::MemCallbacks* memCB);
    /// One step; true once ended. The header's values are checked (sector size, a table inside
    /// the file) before they are used.
    bool Update();

    enLoadStage loadStage = STANDBY;
    IO::MediaFile* loadFile = nullptr;
    LoadErrorCB* errorCB = nullptr;
    PFInfo pfInfo{};
    Domains::enVolIdx useMemVolume = Domains::MEMVOL_IDX_TRACK;
    Domains::MemCallbacks* useMemCB = nullptr;
    Domains::MemHandle* finfHandle = nullptr; ///< the header block; its owner releases it
    Domains::MemHandle* memHandle = nullptr;  ///< the table

private:
    friend struct ReaderSteps;
    void Report(enError e);
    int32_t fileSize_ = 0;
};

} // namespace Loader
