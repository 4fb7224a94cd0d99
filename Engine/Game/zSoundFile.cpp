/*
 * Serves the audio kit's open, read, seek and close calls from the disc layer. Open builds a file
 * record in the kit's own memory and hands it out as the handle; the other callbacks cast it back,
 * and Close destroys and frees it. Reads and seeks share the record's curPos. A read is split into
 * whole 32-byte blocks fetched directly and odd pieces copied through a scratch block.
 */
#include "Engine/Game/zSoundFile.h"

#include "Source/Engine/IO/DVDWrap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace {
constexpr long kSoundFileBlock = 32;
constexpr long kSoundReadPriority = 1;

IO::FileHandleData* HandleOf(void* handle) { return static_cast<IO::FileHandleData*>(handle); }

long FileLength(const IO::FileHandleData* file) { return static_cast<long>(file->info.length); }

// Reads the whole block holding the position into a scratch block and copies the wanted bytes; the
// count copied, or a negative disc result.
long ReadThroughScratch(IO::FileHandleData* file, unsigned char* out, long wanted) {
    alignas(kSoundFileBlock) unsigned char scratch[kSoundFileBlock];
    // From position 70 the block starts at 64 and skip is 6, so one call yields at most 26 bytes;
    // the caller loops for the rest.
    const long blockStart = file->curPos - file->curPos % kSoundFileBlock;
    const long skip = file->curPos - blockStart;
    const long position = file->curPos;
    const long result = IO::DVDWrap::ReadPrio(file, scratch, kSoundFileBlock, blockStart, kSoundReadPriority);
    // The position is put back first, so that a failed read leaves it unchanged and a good one
    // advances it by the bytes copied, not by the whole block.
    file->curPos = position;
    if (result < 0) return result;
    const long copied = std::min(wanted, kSoundFileBlock - skip);
    std::memcpy(out, scratch + skip, static_cast<size_t>(copied));
    file->curPos += copied;
    return copied;
}
} // namespace

FMOD_RESULT zSoundFile_Open(const char* name, int, unsigned int* filesize, void** handle, void**) {
    if (!name) return FMOD_ERR_INVALID_PARAM;
    void* block = FMOD::Memory::alloc(sizeof(IO::FileHandleData));
    if (!block) return FMOD_ERR_MEMORY;
    auto* file = new (block) IO::FileHandleData();
    if (!IO::DVDWrap::Open(name, file)) {
        // The record was built with placement new, so the destructor is called by hand before its
        // memory goes back to the kit.
        file->~FileHandleData();
        FMOD::Memory::free(block);
        return FMOD_ERR_FILE_NOTFOUND;
    }
    const uint32_t length = static_cast<uint32_t>(FileLength(file));
    // A length of 100 is reported as 128: 131 with the low five bits cleared.
    if (filesize) *filesize = (length + kSoundFileBlock - 1) & ~static_cast<uint32_t>(kSoundFileBlock - 1);
    if (handle) *handle = file;
    return FMOD_OK;
}

FMOD_RESULT zSoundFile_Close(void* handle, void*) {
    if (!handle) return FMOD_ERR_INVALID_PARAM;
    IO::FileHandleData* file = HandleOf(handle);
    IO::DVDWrap::Close(file);
    file->~FileHandleData();
    FMOD::Memory::free(file);
    return FMOD_OK;
}

FMOD_RESULT zSoundFile_Read(void* handle, void* buffer, unsigned int sizebytes, unsigned int* bytesread, void*) {
    if (!handle) return FMOD_ERR_INVALID_PARAM;
    IO::FileHandleData* file = HandleOf(handle);
    if (bytesread) *bytesread = 0;
    const long length = FileLength(file);
    if (file->curPos >= length) return FMOD_ERR_FILE_EOF;
    if (!buffer || reinterpret_cast<uintptr_t>(buffer) % kSoundFileBlock != 0) return FMOD_ERR_FILE_BAD;
    const long asked = static_cast<long>(sizebytes);
    const long size = std::min(asked, length - file->curPos);
    auto* out = static_cast<unsigned char*>(buffer);
    long served = 0;
    bool partial = false;
    while (served < size) {
        const long rest = size - served;
        long result;
        // The direct path needs both a block-aligned position and at least one whole block left;
        // it relies on ReadPrio to move curPos.
        if (file->curPos % kSoundFileBlock == 0 && rest >= kSoundFileBlock) {
            result = IO::DVDWrap::ReadPrio(file, out + served, rest - rest % kSoundFileBlock, file->curPos, kSoundReadPriority);
        } else {
            partial = true;
            result = ReadThroughScratch(file, out + served, rest);
        }
        if (result < 0) return FMOD_ERR_FILE_BAD;
        if (result == 0) break;
        served += result;
    }
    if (bytesread) *bytesread = static_cast<unsigned int>(served);
    // A short read counts as the end only when no scratch read took part. Asking 128 bytes of a
    // 96-byte file gives 96 and FMOD_ERR_FILE_EOF; of a 100-byte file it gives 100 and FMOD_OK,
    // and the next read reports the end.
    return served == asked || partial ? FMOD_OK : FMOD_ERR_FILE_EOF;
}

FMOD_RESULT zSoundFile_Seek(void* handle, unsigned int pos, void*) {
    if (!handle) return FMOD_ERR_INVALID_PARAM;
    IO::DVDWrap::Seek(HandleOf(handle), static_cast<long>(pos), false);
    return FMOD_OK;
}
