/*
 * Steps a file read through its stages, one stage per Update. READ acquires the block and starts
 * the read, READ_WAIT waits for it, and a failure in READ moves on to CLOSE so that the file still
 * gets closed. Begin has to come first, as it supplies the file and the volume.
 */
#include "Source/Engine/AssetManager/Loader/WholeFile.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/AssetManager/Loader/ReaderSteps.h"
#include "Source/Engine/AssetManager/Memory/DynaMemMgr.h"
#include "Source/Engine/IO/MediaFile.h"

#include <cstdio>

namespace Loader {

void WholeFile::Begin(const char* name, IO::MediaFile* file, LoadErrorCB* cb, Domains::enVolIdx volume, Domains::MemCallbacks* memCB) {
    // The name is copied, but `file` and `cb` are kept as pointers and have to outlive the read.
    std::snprintf(fileName, sizeof fileName, "%s", name);
    loadFile = file;
    errorCB = cb;
    useMemVolume = volume;
    useMemCB = memCB;
    memHandle = nullptr;
    fileSize = 0;
    loadStage = OPEN;
}

void WholeFile::Reset() {
    loadStage = STANDBY;
    memHandle = nullptr;
    loadFile = nullptr;
}

void WholeFile::Report(enError e) {
    if (errorCB) errorCB->HandleError(e);
}

bool WholeFile::Update() {
    switch (loadStage) {
    case STANDBY: return false;
    case OPEN:
    case OPEN_WAIT:
        if (ReaderSteps::Opening(*this, fileName)) loadStage = READ;
        return false;
    case READ: {
        fileSize = loadFile->fileData.size;
        // The block is acquired with `n` bytes because ReadAsync is asked for `n`; fileSize keeps
        // the file's own size.
        const int n = IO::MediaFile::GetReadSize(fileSize);
        Domains::MemVolume* volume = Domains::DynaMemMgr::GetVolume(useMemVolume);
        memHandle = volume ? volume->Acquire(n, -1, useMemCB) : nullptr;
        // Preset for the paths that start no read: no handle, or a handle without an entry, which
        // goes to CLOSE unreported.
        loadStage = CLOSE;
        if (!memHandle) {
            OSReport("WholeFile: no room for the %d bytes of %s in %s\n", fileSize, fileName, volume ? volume->Name() : "its volume");
            Report(LOADERROR_READING_FILE);
        } else if (memHandle->entry) {
            loadStage = READ_WAIT;
            if (!loadFile->ReadAsync(static_cast<char*>(memHandle->Data()), n)) {
                Report(LOADERROR_READING_FILE);
                loadStage = CLOSE;
            }
        }
        return false;
    }
    case READ_WAIT: ReaderSteps::Waiting(*this, CLOSE, LOADERROR_READING_FILE); return false;
    case CLOSE:
    case CLOSE_WAIT:
    case ENDED:
    case ENDED_WAIT: return ReaderSteps::Closing(*this);
    }
    return false;
}

} // namespace Loader
