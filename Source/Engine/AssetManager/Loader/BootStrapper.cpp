/*
 * Works through a queue of drudges, stepping just the front one, because they share a single work
 * file. For each drudge the order is Begin once, Update until it gives true, then Finish; the next
 * one begins after that.
 */
#include "Source/Engine/AssetManager/Loader/BootStrapper.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/TRC/TRCModule.h"

#include <initializer_list>

namespace Loader {

void BootStrapper::Run() {
    drudgeCount = 0;
    for (DrudgeBase* d : {static_cast<DrudgeBase*>(&drudgeBootINI), static_cast<DrudgeBase*>(&drudgeDomDir)}) {
        // Puts both drudges back to their starting state, so that an error from an earlier run is
        // not taken for a new one.
        d->justBorn = true;
        d->errorCB.error = LOADERROR_NONE;
    }
    drudgeQueue[drudgeCount++] = &drudgeBootINI;
    drudgeQueue[drudgeCount++] = &drudgeDomDir;
    workFileInUse = true;
    workFile.Reset();
    while (drudgeCount > 0) {
        DrudgeBase* front = drudgeQueue[0];
        if (front->justBorn) {
            front->justBorn = false;
            front->Begin(this, &workFile);
        }
        if (front->Update(this, &workFile)) {
            front->Finish(this, &workFile);
            // Closes the gap at the front: a queue of two becomes the second drudge followed by
            // null, with drudgeCount at 1.
            for (int i = 1; i < drudgeCount; ++i) drudgeQueue[i - 1] = drudgeQueue[i];
            drudgeQueue[--drudgeCount] = nullptr;
        }
        if (drudgeCount == 0) break;
        OSYieldThread(); // the media thread does the reading
        // Leaves the queue and workFileInUse as they stand; the module's Shutdown waits for the
        // file.
        if (TRC::IsShutdownInProgress()) return;
    }
    workFileInUse = false;
}

} // namespace Loader
