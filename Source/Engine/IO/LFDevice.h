#pragma once
// The disc file device: reads files of the game disc for synchronous files, through the disc access
// wrapper. Its factory accepts every path and refuses writing.

#include "Source/Engine/IO/DVDWrap.h"
#include "Source/Engine/IO/File.h"

namespace IO {

class LFDeviceFactory;

class LFDevice : public FileDevice {
public:
    LFDevice(FileHandleData* fileHandle, LFDeviceFactory* factory) : handle(fileHandle), owner(factory) {}

    /// A new disc handle for a plain read or an append open, or null (writes are refused).
    static FileHandleData* OpenHandle(const char* path, int flags, FileError& err);

    /// Closes the disc file and, when a factory made the device, deletes the device. A failed disc
    /// close keeps both, so that the caller may try again.
    bool Close(FileError& err) override;
    bool Seek(long long offset, File::SeekOrigin origin, FileError& err) override;
    long long Tell(FileError& err) override;
    long long Size(FileError& err) override;
    long long ReadSize(FileError& err) override;
    long long ReadAlign(FileError& err) override;
    int Read(void* buffer, int count, FileError& err) override;
    int Write(const void* buffer, int count, FileError& err) override;

    FileHandleData* handle;
    LFDeviceFactory* owner;
};

class LFDeviceFactory : public FileDeviceFactory {
public:
    LFDeviceFactory() : FileDeviceFactory("LFDevice", 100) {}
    bool Compatible(const char* path, int flags) override;
    FileDevice* OpenDevice(const char* path, int flags, FileError& err) override;
};

} // namespace IO
