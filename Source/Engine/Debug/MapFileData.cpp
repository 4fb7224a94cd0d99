#include "Source/Engine/Debug/MapFileData.h"

#include "Source/Engine/IO/File.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/System/StartupConfig.h"

#include <cstdio>

namespace Debug {

// The map file is read whole and let go again: nothing parses it yet, so the entries stay as they are.
void MapFileData::LoadMapFile() {
    if (!mapFilename) return;
    char path[256];
    const int n = std::snprintf(path, sizeof path, "%s%c%s", System::config->io.mediaIO.contentRoot, System::config->io.mediaIO.pathDelim,
                                mapFilename);
    if (n < 0 || static_cast<size_t>(n) >= sizeof path) return; // a name that does not fit is not cut to another
    IO::File file;
    IO::FileError err;
    if (!file.Open(path, IO::File::OPEN_READ | IO::File::OPEN_PLAIN, err)) {
        file.Close(err);
        return;
    }
    const long long length = file.stream->Size(err);
    // The disc reads whole 32-byte aligned transfer blocks, so the buffer holds the rounded-up read
    // and the terminator, and is never small enough for a (16-aligned) small-block pool.
    const long long readSize = file.stream->ReadSize(err);
    char* text = nullptr;
    if (length >= 0 && readSize >= length && readSize < 0x7FFFFFFF) {
        const unsigned long bytes = static_cast<unsigned long>(readSize) + 1 < 64 ? 64 : static_cast<unsigned long>(readSize) + 1;
        text = static_cast<char*>(Memory::AllocGlobalHeap(bytes, Memory::GlobalHeapMain, 32, eMemMgrTag_ExceptionHandler, false));
    }
    if (text) {
        const int got = file.stream->Read(text, static_cast<int>(readSize), err);
        const long long end = got <= 0 ? 0 : (got < length ? got : length);
        text[end] = '\0';
        Memory::FreeGlobalHeap(text, Memory::GlobalHeapMain);
    }
    file.Close(err);
}

} // namespace Debug
