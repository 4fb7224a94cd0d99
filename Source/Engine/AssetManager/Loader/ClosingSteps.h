#pragma once
// The stages every reader of a whole file or table ends with: close the file, wait for the close,
// unlock the block it read. The readers share the stage names CLOSE, CLOSE_WAIT, ENDED and
// ENDED_WAIT, and a Report of their own.

#include "Source/Engine/AssetManager/Loader/LoadErrorCB.h"
#include "Source/Engine/AssetManager/Memory/MemHandle.h"
#include "Source/Engine/IO/MediaFile.h"

namespace Loader {

/// One step of the closing stages; the reader's Update result (true once ended).
template <typename Reader>
bool StepClosing(Reader& r) {
    switch (r.loadStage) {
    case Reader::CLOSE:
        r.loadStage = Reader::CLOSE_WAIT;
        if (!r.loadFile->CloseAsync()) {
            r.Report(LOADERROR_CLOSING_FILE);
            r.loadStage = Reader::ENDED;
        }
        return false;
    case Reader::CLOSE_WAIT:
        switch (r.loadFile->GetStatus()) {
        case IO::STATUS_BUSY: return false;
        case IO::STATUS_ERROR: r.Report(LOADERROR_CLOSING_FILE); [[fallthrough]];
        default: r.loadStage = Reader::ENDED; return false;
        }
    case Reader::ENDED:
        if (r.memHandle && r.memHandle->entry) r.memHandle->Unlock();
        r.loadStage = Reader::ENDED_WAIT;
        return true;
    default: return true;
    }
}

} // namespace Loader
