#include "Source/Engine/AssetManager/Loader/CloseAndWait.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/IO/MediaFile.h"

namespace Loader {

void CloseAndWait(IO::MediaFile* file) {
    if (!file) return;
    while (file->GetStatus() == IO::STATUS_BUSY) OSYieldThread();
    // The handler thread keeps its record of an open file until the close has completed.
    if (!file->mediaData || !file->CloseAsync()) return;
    while (file->GetStatus() == IO::STATUS_BUSY) OSYieldThread();
}

} // namespace Loader
