#pragma once
// Reads the boot files, "boot.ini" and then "domainUID.dir", strictly one after the other, blocking
// the main thread at start-up while the media thread reads.

#include "Source/Engine/AssetManager/Loader/Drudges.h"
#include "Source/Engine/IO/MediaFile.h"

namespace Loader {

class BootStrapper {
public:
    static constexpr int kQueueRoom = 4;

    /// Runs the drudges in turn until both are done; returns early when the console starts
    /// shutting down.
    void Run();

    bool bootStrapFailure = false;
    DrudgeBase* drudgeQueue[kQueueRoom] = {};
    int drudgeCount = 0;
    DrudgeBootINI drudgeBootINI;
    DrudgeDomDir drudgeDomDir;
    bool workFileInUse = false;
    IO::MediaFile workFile;
};

} // namespace Loader
