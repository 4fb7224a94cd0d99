#include "Source/Engine/AssetManager/Loader/WholeFile.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/AssetManager/Loader/ClosingSteps.h"
#include "Source/Engine/AssetManager/Memory/DynaMemMgr.h"
#include "Source/Engine/IO/MediaFile.h"

#include <cstdio>

namespace Loader {

void WholeFile::Begin(const char* name, IO::MediaFile* file, LoadErrorCB* cb, Domains::enVolIdx volume, Domains::MemCallbacks* memCB) {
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
        loadStage = OPEN_WAIT;
        if (!loadFile->OpenAsync(fileName, 1, IO::MEDIA_TGT_HDLOCAL, IO::MediaObject::PRIORITY_NORMAL)) {
            Report(LOADERROR_FILE_NOT_FOUND);
            loadStage = ENDED;
        }
        return false;
    case OPEN_WAIT:
        switch (loadFile->GetStatus()) {
        case IO::STATUS_BUSY: return false;
        case IO::STATUS_ERROR:
            Report(LOADERROR_FILE_NOT_FOUND);
            loadStage = ENDED;
            return false;
        default: loadStage = READ; return false;
        }
    case READ: {
        fileSize = loadFile->fileData.size;
        const int n = IO::MediaFile::GetReadSize(fileSize);
        Domains::MemVolume* volume = Domains::DynaMemMgr::GetVolume(useMemVolume);
        memHandle = volume ? volume->Acquire(n, -1, useMemCB) : nullptr;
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
    case READ_WAIT:
        switch (loadFile->GetStatus()) {
        case IO::STATUS_BUSY: return false;
        case IO::STATUS_ERROR: Report(LOADERROR_READING_FILE); [[fallthrough]];
        default: loadStage = CLOSE; return false;
        }
    case CLOSE:
    case CLOSE_WAIT:
    case ENDED:
    case ENDED_WAIT: return StepClosing(*this);
    }
    return false;
}

} // namespace Loader
