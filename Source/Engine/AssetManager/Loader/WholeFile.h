#pragma once
// Reads one whole file into a block of a relocatable memory volume, one step per call, through an
// asynchronous media file: open, read, close. Each failed step is reported once to the error
// callback and the machine still runs to its end.

#include "Source/Engine/AssetManager/Loader/LoadErrorCB.h"
#include "Source/Engine/AssetManager/Memory/MemVolume.h"

namespace IO {
class MediaFile;
}

namespace Loader {

class WholeFile {
public:
    enum enLoadStage : int {
        STANDBY = 0,
        OPEN = 1,
        OPEN_WAIT = 2,
        READ = 3,
        READ_WAIT = 4,
        CLOSE = 5,
        CLOSE_WAIT = 6,
        ENDED = 7,
        ENDED_WAIT = 8,
    };
    static constexpr int kNameBytes = 256;

    /// Prepares a read of `name` through `file` into `volume` under `cb`; the next Update opens it.
    void Begin(const char* name, IO::MediaFile* file, LoadErrorCB* cb, Domains::enVolIdx volume, Domains::MemCallbacks* memCB);
    /// One step; true once the read has ended (with or without the file's bytes).
    bool Update();
    /// Back to STANDBY without memory or file; the caller has taken the memory.
    void Reset();

    enLoadStage loadStage = STANDBY;
    IO::MediaFile* loadFile = nullptr;
    int32_t fileSize = 0;
    LoadErrorCB* errorCB = nullptr;
    char fileName[kNameBytes] = "";
    Domains::MemHandle* memHandle = nullptr;
    Domains::enVolIdx useMemVolume = Domains::MEMVOL_IDX_WORK;
    Domains::MemCallbacks* useMemCB = nullptr;

private:
    friend struct ReaderSteps;
    void Report(enError e);
};

} // namespace Loader
