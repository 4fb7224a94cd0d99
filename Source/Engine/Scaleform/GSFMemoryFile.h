#pragma once
// A movie kit file over bytes already in memory (a movie inside its asset): it reads them in place,
// never copying, with a read position of its own. Positions never leave [0, fileSize], and no read
// goes past the bytes the file was made over, whatever size it was changed to.

#include "Platform/UIMovie/GFile.h"

namespace Scaleform {

class GSFMemoryFile : public GFile {
public:
    /// Over `size` bytes at `memory`, named `name` (copied); `headerSize` bytes precede the payload.
    GSFMemoryFile(const void* memory, int size, const char* name, int headerSize);
    /// A fresh file over the same bytes, at position 0.
    explicit GSFMemoryFile(const GSFMemoryFile& other);
    ~GSFMemoryFile() override;

    const char* GetFilePath() override { return filename; }
    bool IsValid() override { return valid; }
    bool IsWritable() override { return false; }
    int Tell() override { return fileIndex; }
    int64_t LTell() override { return fileIndex; }
    int GetLength() override { return fileSize; }
    int64_t LGetLength() override { return fileSize; }
    int GetErrorCode() override { return 0; }
    int Write(const uint8_t*, int) override { return 0; }
    int Read(uint8_t* buffer, int count) override;
    int SkipBytes(int count) override;
    int BytesAvailable() override { return fileSize - fileIndex; }
    bool Flush() override { return true; }
    /// From the start, the current position or the end (origins 0, 1, 2), within [0, fileSize].
    int Seek(int offset, int origin) override;
    int64_t LSeek(int64_t offset, int origin) override { return Seek(static_cast<int>(offset), origin); }
    /// False for a negative size; else the size, the position kept within it.
    bool ChangeSize(int newSize) override;
    int CopyFromStream(GFile*, int) override { return 0; }
    bool Close() override;
    /// Readable only with bytes beyond the header.
    void setValid(bool on);

    char* filename = nullptr;
    const unsigned char* filemem = nullptr;
    int fileIndex = 0;
    int fileSize = 0;
    int headerSize = 0;
    bool valid = false;
    /// The bytes that exist at `filemem`.
    int memSize = 0;

protected:
    /// The bytes left from the position for a request of `count` (none for a negative count).
    int Available(int count, int end) const;
};

} // namespace Scaleform
