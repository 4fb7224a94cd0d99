/*
 * Carries out synchronous file operations on the game disc through DVDWrap. The factory opens a
 * disc handle first and wraps it in a device once that has succeeded; the device then owns the
 * handle until Close. The position is kept in the handle's curPos, which Tell, Read and relative
 * seeks share.
 */
#include "Source/Engine/IO/LFDevice.h"

#include <new>

namespace IO {
namespace {
constexpr long long kTransferBytes = DVD_TRANSFER_ALIGN;
} // namespace

bool LFDeviceFactory::Compatible(const char*, int) { return true; }

FileDevice* LFDeviceFactory::OpenDevice(const char* path, int flags, FileError& err) {
    FileHandleData* handle = LFDevice::OpenHandle(path, flags, err);
    if (!handle) return nullptr;
    auto* device = new LFDevice(handle, this);
    if (!device) {
        DVDWrap::Close(handle);
        delete handle;
        return nullptr;
    }
    if (flags & File::OPEN_APPEND) device->Seek(device->Size(err), File::SEEK_FROM_START, err);
    return device;
}

FileHandleData* LFDevice::OpenHandle(const char* path, int flags, FileError&) {
    // With these flags 0x01 passes, 0x05 is refused, and 0x45 passes through its append bit;
    // OPEN_WRITE refuses any combination.
    const bool plainRead = (flags & File::OPEN_READ) && !(flags & (File::OPEN_MODE_A | File::OPEN_MODE_B));
    if ((flags & File::OPEN_WRITE) || !(plainRead || (flags & File::OPEN_APPEND))) return nullptr;
    auto* handle = new FileHandleData();
    if (!handle) return nullptr;
    if (!DVDWrap::Open(path, handle)) {
        delete handle;
        return nullptr;
    }
    return handle;
}

bool LFDevice::Close(FileError&) {
    if (!handle) return false;
    if (!DVDWrap::Close(handle)) return false;
    delete handle;
    handle = nullptr;
    // Must stay the last use of the object. Without an owner the device survives with a null
    // handle, and another Close returns false.
    if (owner) delete this;
    return true;
}

bool LFDevice::Seek(long long offset, File::SeekOrigin origin, FileError&) {
    long long position;
    switch (origin) {
    case File::SEEK_CURRENT: position = offset + handle->curPos; break;
    // In a file of 1000 bytes, offset 100 gives position 900.
    case File::SEEK_FROM_END: position = static_cast<long long>(handle->info.length) - offset; break;
    default: position = offset; break;
    }
    return DVDWrap::Seek(handle, static_cast<long>(position), false);
}

long long LFDevice::Tell(FileError&) { return handle->curPos; }
long long LFDevice::Size(FileError&) { return handle->info.length; }
// Adding one less than the unit makes the division round up; exact multiples and 0 stay as they
// are.
long long LFDevice::ReadSize(FileError& err) { return (Size(err) + kTransferBytes - 1) / kTransferBytes * kTransferBytes; }
long long LFDevice::ReadAlign(FileError&) { return kTransferBytes; }

int LFDevice::Read(void* buffer, int count, FileError&) {
    return static_cast<int>(DVDWrap::Read(handle, buffer, count, handle->curPos));
}

int LFDevice::Write(const void*, int, FileError&) { return -1; }

} // namespace IO
