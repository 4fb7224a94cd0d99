/*
 * Serves reads from the header bytes first and then from the file's data, with one position
 * running across both.
 */
#include "Source/Engine/Scaleform/GTextureMemoryFile.h"

#include <cstring>

namespace Scaleform {

int GTextureMemoryFile::Read(uint8_t* buffer, int count) {
    // With 100 data bytes end is 118. From position 10, a request for 20 takes 8 header bytes,
    // then 12 from the start of filemem.
    const int end = (fileSize < memSize ? fileSize : memSize) + kHeaderBytes;
    const int n = Available(count, end);
    int done = 0;
    while (done < n && fileIndex < kHeaderBytes) buffer[done++] = headerInfo[fileIndex++];
    if (done < n) {
        std::memcpy(buffer + done, filemem + (fileIndex - kHeaderBytes), static_cast<size_t>(n - done));
        fileIndex += n - done;
    }
    return n;
}

bool GTextureMemoryFile::ChangeSize(int newSize) {
    if (newSize < 0) return false;
    fileSize = newSize + kHeaderBytes;
    if (fileIndex > fileSize) fileIndex = fileSize;
    return true;
}

} // namespace Scaleform
