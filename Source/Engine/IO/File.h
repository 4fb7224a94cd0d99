#pragma once
// Synchronous files: a file is a handle on one open stream (a FileDevice) made by the first device
// factory, in priority order, that wants the path. Factories register during Startup stage 0 and
// the file module freezes their asking order in stage 1.

#include "Source/Engine/Util/PoolArray.h"

namespace IO {

/// Error report passed to every file operation; results alone tell success and failure.
class FileError {};

class FileDevice;

/// A synchronous file; a small value that callers keep on their stack.
class File {
public:
    /// 0 relative to the position, 1 back from the end (size minus offset), 2 from the start.
    enum SeekOrigin : int { SEEK_CURRENT = 0, SEEK_FROM_END = 1, SEEK_FROM_START = 2 };
    /// Open flags, passed unchanged to the factory and the device.
    enum OpenFlags : int { OPEN_READ = 0x01, OPEN_WRITE = 0x02, OPEN_MODE_A = 0x04, OPEN_MODE_B = 0x08, OPEN_PLAIN = 0x10,
                           OPEN_APPEND = 0x40 };

    /// Closes a held stream first (false, keeping it, when that fails), then asks the factories.
    bool Open(const char* path, int flags, FileError& err);
    /// True with no stream; otherwise the stream's close, which on success releases the stream.
    bool Close(FileError& err);

    /// The shared report for callers that do not look at errors.
    static FileError okay;

    FileDevice* stream = nullptr;
};

/// One open stream. A device made by a factory deletes itself when closed.
class FileDevice {
public:
    virtual ~FileDevice() = default;
    virtual bool Close(FileError& err) = 0;
    virtual bool Seek(long long offset, File::SeekOrigin origin, FileError& err) = 0;
    virtual long long Tell(FileError& err) = 0;
    virtual long long Size(FileError& err) = 0;
    /// Bytes a whole-file read must ask for: the size rounded up to the transfer granularity.
    virtual long long ReadSize(FileError& err) = 0;
    /// Alignment in bytes that a read buffer needs.
    virtual long long ReadAlign(FileError& err) = 0;
    /// Bytes read, negative on failure.
    virtual int Read(void* buffer, int count, FileError& err);
    virtual int Write(const void* buffer, int count, FileError& err);
};

/// Makes devices of one kind; one static instance per kind, owned by the module that registers it.
class FileDeviceFactory {
public:
    FileDeviceFactory(const char* factoryName, int factoryPriority) : name(factoryName), priority(factoryPriority) {}
    virtual ~FileDeviceFactory() = default;
    /// Whether this factory wants to open the path.
    virtual bool Compatible(const char* path, int flags) = 0;
    /// The new device, or null.
    virtual FileDevice* OpenDevice(const char* path, int flags, FileError& err) = 0;

    /// Puts this factory at the head of the registration list (Startup stage 0 only).
    void Register();
    /// Freezes the registered factories into `factories`, ascending priority, equal priorities in
    /// registration order.
    static void CommitRegistry();

    /// Temporary record of the sort.
    struct FactorySortValue {
        FileDeviceFactory* factory;
        int priority;
        int order; ///< registration index, first registered = 0
    };

    const char* name;
    int priority; ///< lower values are asked first
    FileDeviceFactory* registryNext = nullptr;

    static FileDeviceFactory* registryHead;
    static Util::PoolArray<FileDeviceFactory*> factories;
};

namespace FileNS {
/// Orders two FactorySortValue records for qsort.
int DeviceSortCompare(const void* a, const void* b);
} // namespace FileNS

/// Set when the file module shuts down; from then on no file opens.
extern bool g_FileSystemShuttingDown;

} // namespace IO
