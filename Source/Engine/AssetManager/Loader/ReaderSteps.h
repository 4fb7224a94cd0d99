#pragma once
// The stages every reader of a whole file or table shares: opening the file, sending a seek or a
// read and waiting for it, and the closing stages (close the file, wait for the close, unlock the
// block it read). The readers share the stage names OPEN, OPEN_WAIT, CLOSE, CLOSE_WAIT, ENDED and
// ENDED_WAIT, and a Report of their own.

#include "Source/Engine/AssetManager/Loader/LoadErrorCB.h"
#include "Source/Engine/AssetManager/Memory/MemHandle.h"
#include "Source/Engine/IO/MediaFile.h"

namespace Loader {

/// The shared stages, as members of one struct that each reader befriends.
struct ReaderSteps {
    /// One step of the stages OPEN and OPEN_WAIT for the file `name`; true once the file is open and
    /// the reader takes its next stage. A failed open is reported as not found and ends the reader.
    template <typename Reader>
    static bool Opening(Reader& r, const char* name) {
        if (r.loadStage == Reader::OPEN) {
            r.loadStage = Reader::OPEN_WAIT;
            if (!r.loadFile->OpenAsync(name, 1, IO::MEDIA_TGT_HDLOCAL, IO::MediaObject::PRIORITY_NORMAL)) {
                r.Report(LOADERROR_FILE_NOT_FOUND);
                r.loadStage = Reader::ENDED;
            }
            return false;
        }
        switch (r.loadFile->GetStatus()) {
        case IO::STATUS_BUSY: return false;
        case IO::STATUS_ERROR:
            r.Report(LOADERROR_FILE_NOT_FOUND);
            r.loadStage = Reader::ENDED;
            return false;
        default: return true;
        }
    }

    /// Sends a seek to byte `offset` of the file: the reader then waits at `wait`; when the seek
    /// cannot be sent, `error` is reported and the reader goes to CLOSE.
    template <typename Reader>
    static void Seeking(Reader& r, int offset, typename Reader::enLoadStage wait, enError error) {
        r.loadStage = wait;
        if (!r.loadFile->SeekAsync(IO::MediaFile::ORIGIN_START, offset)) {
            r.Report(error);
            r.loadStage = Reader::CLOSE;
        }
    }

    /// Sends the read of `n` bytes into the reader's block: the reader then waits at `wait`; without
    /// a block, or when the read cannot be sent, `error` is reported and the reader goes to CLOSE.
    template <typename Reader>
    static void Reading(Reader& r, int n, typename Reader::enLoadStage wait, enError error) {
        r.loadStage = Reader::CLOSE;
        if (r.memHandle && r.loadFile->ReadAsync(static_cast<char*>(r.memHandle->Data()), n)) r.loadStage = wait;
        else r.Report(error);
    }

    /// One step of waiting for a seek or a read: once it has ended the reader goes to `next`; when it
    /// failed, `error` is reported and the reader goes to CLOSE.
    template <typename Reader>
    static void Waiting(Reader& r, typename Reader::enLoadStage next, enError error) {
        switch (r.loadFile->GetStatus()) {
        case IO::STATUS_BUSY: return;
        case IO::STATUS_ERROR:
            r.Report(error);
            r.loadStage = Reader::CLOSE;
            return;
        default: r.loadStage = next; return;
        }
    }

    /// One step of the closing stages; the reader's Update result (true once ended).
    template <typename Reader>
    static bool Closing(Reader& r) {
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
};

} // namespace Loader
