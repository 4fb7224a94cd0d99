/*
 * Moves a read position over a borrowed block of memory. Read and SkipBytes both take their byte
 * count from Available, but only Read is also bounded by memSize: after ChangeSize enlarges the
 * file, the position can pass the real bytes while reads stop at them. The copied name is the only
 * memory the object owns.
 */
#include "Source/Engine/Scaleform/GSFMemoryFile.h"

#include "Source/Engine/Memory/NewArray.h"

#include <cstring>

namespace Scaleform {

namespace {

char* CopyName(const char* name) {
    // A null name is stored as an empty string. If the allocation fails, filename stays null,
    // which the destructor checks for.
    if (!name) name = "";
    const unsigned long length = std::strlen(name) + 1;
    char* copy = NewArray<char>(Memory::GlobalHeapMain, eMemMgrTag_Scaleform, length);
    if (copy) std::memcpy(copy, name, length);
    return copy;
}

} // namespace

// memSize is worked out from fileSize, which relies on fileSize being declared before it.
GSFMemoryFile::GSFMemoryFile(const void* memory, int size, const char* name, int headerSize_)
    : filename(CopyName(name)), filemem(static_cast<const unsigned char*>(memory)), fileSize(size < 0 ? 0 : size),
      headerSize(headerSize_ < 0 ? 0 : headerSize_), memSize(memory ? fileSize : 0) {
    setValid(true);
}

GSFMemoryFile::GSFMemoryFile(const GSFMemoryFile& other)
    : GFile(), filename(CopyName(other.filename)), filemem(other.filemem), fileSize(other.fileSize), headerSize(other.headerSize),
      memSize(other.memSize) {
    setValid(true);
}

GSFMemoryFile::~GSFMemoryFile() {
    if (filename) DeleteArray(Memory::GlobalHeapMain, filename, std::strlen(filename) + 1);
}

int GSFMemoryFile::Available(int count, int end) const {
    if (count <= 0 || fileIndex >= end) return 0;
    // Comparing with the remainder avoids overflow in fileIndex + count. At position 90 of 100, a
    // request for 20 gives 10.
    return count < end - fileIndex ? count : end - fileIndex;
}

int GSFMemoryFile::Read(uint8_t* buffer, int count) {
    const int n = Available(count, fileSize < memSize ? fileSize : memSize);
    if (n != 0) {
        std::memcpy(buffer, filemem + fileIndex, static_cast<size_t>(n));
        fileIndex += n;
    }
    return n;
}

int GSFMemoryFile::SkipBytes(int count) {
    const int n = Available(count, fileSize);
    fileIndex += n;
    return n;
}

int GSFMemoryFile::Seek(int offset, int origin) {
    switch (origin) {
    case Seek_Set: fileIndex = offset < 0 ? 0 : (offset < fileSize ? offset : fileSize); break;
    case Seek_Cur:
        if (offset >= 0) fileIndex = offset < fileSize - fileIndex ? fileIndex + offset : fileSize;
        else fileIndex = -offset < fileIndex ? fileIndex + offset : 0;
        break;
    // The offset counts back from the end: 10 in a file of 100 gives 90. A negative or too large
    // offset goes to 0.
    case Seek_End: fileIndex = offset >= 0 && offset <= fileSize ? fileSize - offset : 0; break;
    default: break;
    }
    return fileIndex;
}

bool GSFMemoryFile::ChangeSize(int newSize) {
    if (newSize < 0) return false;
    fileSize = newSize;
    if (fileIndex > fileSize) fileIndex = fileSize;
    return true;
}

bool GSFMemoryFile::Close() {
    valid = false;
    return false;
}

// A file holding nothing but its header is not valid.
void GSFMemoryFile::setValid(bool on) { valid = on && filemem != nullptr && fileSize > headerSize; }

} // namespace Scaleform
