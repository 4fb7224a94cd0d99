/*
 * Opens files through the first device factory that accepts the path and flags. Register links
 * factories into a list, and CommitRegistry turns that list into the sorted array File::Open
 * searches, so a later registration has no effect until the next commit. Lower priority values are
 * tried first.
 */
#include "Source/Engine/IO/File.h"

#include "Source/Engine/Memory/GlobalHeap.h"

#include <cstdlib>

namespace IO {

FileError File::okay;
bool g_FileSystemShuttingDown = false;
FileDeviceFactory* FileDeviceFactory::registryHead = nullptr;
Util::PoolArray<FileDeviceFactory*> FileDeviceFactory::factories;

int FileDevice::Read(void*, int, FileError&) { return 0; }
int FileDevice::Write(const void*, int, FileError&) { return 0; }

bool File::Open(const char* path, int flags, FileError& err) {
    if (stream) {
        // A failed close keeps the old stream attached and abandons the new open.
        if (!stream->Close(err)) return false;
        stream = nullptr;
    }
    Util::PoolArray<FileDeviceFactory*>& list = FileDeviceFactory::factories;
    for (int i = 0; i < list.size; ++i) {
        if (g_FileSystemShuttingDown) {
            stream = nullptr;
            return false;
        }
        if (list[i]->Compatible(path, flags)) {
            // The first compatible factory decides: if it returns null, the open fails and later
            // factories are not tried.
            stream = list[i]->OpenDevice(path, flags, err);
            return stream != nullptr;
        }
    }
    return false;
}

bool File::Close(FileError& err) {
    if (!stream) return true;
    if (!stream->Close(err)) return false;
    stream = nullptr;
    return true;
}

void FileDeviceFactory::Register() {
    registryNext = registryHead;
    registryHead = this;
}

void FileDeviceFactory::CommitRegistry() {
    int n = 0;
    for (FileDeviceFactory* f = registryHead; f; f = f->registryNext) ++n;
    factories = {};
    if (n == 0) return;

    Util::StackPoolArray<FactorySortValue> sorted(n);
    // Register prepends, so the list runs newest first; filling from the end restores registration
    // order. After registering A, B, C, the walk meets C, B, A and gives them orders 2, 1, 0.
    int slot = n;
    for (FileDeviceFactory* f = registryHead; f; f = f->registryNext) {
        --slot;
        sorted[slot] = {f, f->priority, slot};
    }
    std::qsort(sorted.pool, static_cast<size_t>(n), sizeof(FactorySortValue), FileNS::DeviceSortCompare);

    auto* pool = static_cast<FileDeviceFactory**>(
        Memory::AllocGlobalHeap(sizeof(FileDeviceFactory*) * static_cast<unsigned long>(n), Memory::GlobalHeapMain, eMemMgrTag_IO, false));
    // If the allocation fails, the list stays empty and File::Open finds no device.
    if (pool) {
        factories.pool = pool;
        factories.size = factories.poolSize = n;
        for (int i = 0; i < n; ++i) pool[i] = sorted[i].factory;
    }
}

namespace FileNS {

int DeviceSortCompare(const void* a, const void* b) {
    const auto* x = static_cast<const FileDeviceFactory::FactorySortValue*>(a);
    const auto* y = static_cast<const FileDeviceFactory::FactorySortValue*>(b);
    // qsort is not stable, so equal priorities are settled by registration order.
    if (x->priority != y->priority) return x->priority < y->priority ? -1 : 1;
    return x->order < y->order ? -1 : (x->order > y->order ? 1 : 0);
}

} // namespace FileNS

} // namespace IO
