/*
 * Abstract, reference-counted byte stream that a host implements for the kit to read through. It
 * holds no data itself; position, length and errors all belong to the implementation.
 */
#pragma once
// The movie kit's file interface: the kit reads movies through files its host's opener gives it.

#include "Platform/UIMovie/GRefCountBase.h"

#include <cstdint>

class GFile : public GRefCountBase {
public:
    /// Seek origins.
    enum Origin : int { Seek_Set = 0, Seek_Cur = 1, Seek_End = 2 };

    virtual const char* GetFilePath() = 0;
    virtual bool IsValid() = 0;
    virtual bool IsWritable() = 0;
    virtual int Tell() = 0;
    // The 64-bit twins of Tell, GetLength and Seek carry offsets that do not fit an int, so both
    // forms must report the same position.
    virtual int64_t LTell() = 0;
    virtual int GetLength() = 0;
    virtual int64_t LGetLength() = 0;
    virtual int GetErrorCode() = 0;
    virtual int Write(const uint8_t* buffer, int count) = 0;
    virtual int Read(uint8_t* buffer, int count) = 0;
    virtual int SkipBytes(int count) = 0;
    virtual int BytesAvailable() = 0;
    virtual bool Flush() = 0;
    virtual int Seek(int offset, int origin) = 0;
    virtual int64_t LSeek(int64_t offset, int origin) = 0;
    virtual bool ChangeSize(int newSize) = 0;
    virtual int CopyFromStream(GFile* source, int count) = 0;
    virtual bool Close() = 0;
};
