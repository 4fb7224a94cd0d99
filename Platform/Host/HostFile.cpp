/*
 * Reads a whole file or pipe into one heap block the object owns, growing it as bytes arrive and
 * giving up once the limit is passed. Each read first drops the previous contents, and every
 * failure leaves the object empty with a message.
 */
#include "Platform/Host/HostFile.h"

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace Host {

HostFile::~HostFile() { std::free(data_); }

// Frees the buffer before formatting, so no argument may point into it.
bool HostFile::Fail(const char* format, ...) {
    std::free(data_);
    data_ = nullptr;
    size_ = 0;
    va_list args;
    va_start(args, format);
    std::vsnprintf(why_, sizeof why_, format, args);
    va_end(args);
    return false;
}

bool HostFile::Read(const char* path, size_t limit) {
    std::free(data_);
    data_ = nullptr;
    size_ = 0;
    why_[0] = '\0';
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return Fail("cannot open '%s': %s", path, std::strerror(errno));
    struct stat st;
    const bool known = fstat(fileno(f), &st) == 0;
    if (known && S_ISDIR(st.st_mode)) {
        std::fclose(f);
        return Fail("'%s' is a folder, not a file", path);
    }
    const bool regular = known && S_ISREG(st.st_mode);
    if (regular && static_cast<unsigned long long>(st.st_size) > limit) {
        std::fclose(f);
        return Fail("'%s' is larger than %zu bytes", path, limit);
    }
    // Room for one byte more than allowed shows a file that grew or a pipe that runs on.
    const size_t most = limit < SIZE_MAX / 2 ? limit + 2 : SIZE_MAX / 2;
    // The two extra bytes hold the NUL and let the end show without growing: a 10-byte file gets
    // 12, the first fread asks for 11 and gets 10, the next asks for 1 and gets 0.
    size_t capacity = regular ? static_cast<size_t>(st.st_size) + 2 : (most < 65536 ? most : 65536);
    while (true) {
        if (!data_ || size_ + 1 == capacity) {
            if (data_) capacity = capacity < most / 2 ? capacity * 2 : most;
            char* grown = static_cast<char*>(std::realloc(data_, capacity));
            if (!grown) {
                std::fclose(f);
                return Fail("no host memory to read '%s'", path);
            }
            data_ = grown;
        }
        // One byte stays back for the NUL.
        const size_t n = std::fread(data_ + size_, 1, capacity - 1 - size_, f);
        size_ += n;
        if (size_ > limit) {
            std::fclose(f);
            return Fail("'%s' is larger than %zu bytes", path, limit);
        }
        if (n == 0) break;
    }
    const bool failed = std::ferror(f) != 0;
    // Kept before fclose, which may change errno.
    const int error = errno;
    std::fclose(f);
    if (failed) return Fail("cannot read '%s': %s", path, std::strerror(error));
    data_[size_] = '\0';
    return true;
}

} // namespace Host
