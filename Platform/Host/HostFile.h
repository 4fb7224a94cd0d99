#pragma once
// A whole file read into host memory for the host side's own reading (option files, the tool's
// inputs): never into the console arenas, whose room belongs to the console.

#include <cstddef>

namespace Host {

class HostFile {
public:
    HostFile() = default;
    ~HostFile();
    HostFile(const HostFile&) = delete;
    HostFile& operator=(const HostFile&) = delete;

    /// Reads the file whole. False, with Why() naming the file and the reason, when it cannot be
    /// opened or read, is a folder, holds more than `limit` bytes or the host has no memory for it.
    bool Read(const char* path, size_t limit);

    /// The bytes read, followed by a NUL that is not counted.
    const char* Data() const { return data_ ? data_ : ""; }
    size_t Size() const { return size_; }
    /// Why the last Read failed: "cannot open 'PATH': REASON", "'PATH' is a folder, not a file", ...
    const char* Why() const { return why_; }

private:
    bool Fail(const char* format, ...) __attribute__((format(printf, 2, 3)));

    char* data_ = nullptr;
    size_t size_ = 0;
    char why_[4352] = "";
};

} // namespace Host
