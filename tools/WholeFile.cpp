#include "tools/WholeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Bytes asked of one read.
constexpr size_t kReadChunk = 1u << 20;

// Reads what the descriptor holds, at most `room` bytes, into `into`; the bytes read, 0 at the end,
// -1 when a read fails. Reads go straight to the descriptor so that nothing more is taken from a pipe.
ssize_t ReadSome(int fd, unsigned char* into, size_t room) {
    ssize_t n;
    do n = ::read(fd, into, room);
    while (n < 0 && errno == EINTR);
    return n;
}

// One byte past the limit tells an input that holds too much.
size_t Cap(size_t limit) { return limit == SIZE_MAX ? limit : limit + 1; }

// Reads a file of `size` bytes into `bytes`, which has room for them; the head, when there is a
// check, first and alone.
FileRead ReadSized(int fd, size_t size, size_t limit, std::vector<unsigned char>& bytes, const HeadCheck* head) {
    const size_t cap = Cap(limit);
    bool looked = head == nullptr;
    while (bytes.size() < cap) {
        const size_t at = bytes.size();
        // At the file's size one byte more tells whether it ends there, without growing the buffer.
        size_t room = at < size ? std::min(size - at, kReadChunk) : at == size ? 1 : std::min(cap - at, kReadChunk);
        if (!looked) room = std::min(room, head->bytes - at);
        bytes.resize(at + room);
        const ssize_t n = ReadSome(fd, bytes.data() + at, room);
        bytes.resize(at + (n > 0 ? static_cast<size_t>(n) : 0));
        if (n < 0) return FileRead::Unreadable;
        if (n == 0) break;
        if (!looked && bytes.size() >= head->bytes) {
            looked = true;
            if (!head->accepts(bytes.data())) return FileRead::Refused;
        }
    }
    return bytes.size() > limit ? FileRead::TooLarge : FileRead::Ok;
}

// Reads an input without a size (a pipe, a device) into blocks of its own, never cleared nor moved,
// so that refusing one that holds too much costs only its reading; they become `bytes` at its end.
FileRead ReadUnsized(int fd, size_t limit, std::vector<unsigned char>& bytes, const HeadCheck* head) {
    const size_t cap = Cap(limit);
    std::vector<std::unique_ptr<unsigned char[]>> blocks;
    size_t total = 0;
    size_t inLast = kReadChunk;
    bool looked = head == nullptr;
    while (total < cap) {
        if (inLast == kReadChunk) {
            blocks.emplace_back(new unsigned char[kReadChunk]);
            inLast = 0;
        }
        size_t room = std::min(kReadChunk - inLast, cap - total);
        // The head lies in the first block, read first and alone.
        if (!looked) room = std::min(room, head->bytes - total);
        const ssize_t n = ReadSome(fd, blocks.back().get() + inLast, room);
        if (n < 0) return FileRead::Unreadable;
        if (n == 0) break;
        inLast += static_cast<size_t>(n);
        total += static_cast<size_t>(n);
        if (!looked && total >= head->bytes) {
            looked = true;
            if (!head->accepts(blocks.front().get())) return FileRead::Refused;
        }
    }
    if (total > limit) return FileRead::TooLarge;
    bytes.reserve(total);
    for (size_t i = 0; i < blocks.size(); ++i) {
        const unsigned char* block = blocks[i].get();
        bytes.insert(bytes.end(), block, block + (i + 1 < blocks.size() ? kReadChunk : inLast));
    }
    return FileRead::Ok;
}

} // namespace

FileRead ReadWholeFile(const std::string& path, std::vector<unsigned char>& bytes, size_t limit, const HeadCheck* head) {
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return FileRead::Unreadable;
    struct stat st;
    FileRead read = FileRead::Unreadable;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        read = FileRead::Unreadable;
    } else if (!S_ISREG(st.st_mode)) {
        read = ReadUnsized(fd, limit, bytes, head);
    } else if (static_cast<unsigned long long>(st.st_size) > limit) {
        read = FileRead::TooLarge;
    } else {
        bytes.reserve(static_cast<size_t>(st.st_size) + 1);
        read = ReadSized(fd, static_cast<size_t>(st.st_size), limit, bytes, head);
    }
    ::close(fd);
    if (read != FileRead::Ok) {
        bytes.clear();
        bytes.shrink_to_fit();
    }
    return read;
}

bool ReadToolInput(const char* path, std::vector<unsigned char>& bytes, std::FILE* err) {
    constexpr size_t kMaxToolInputBytes = 64u << 20;
    const FileRead read = ReadWholeFile(path, bytes, kMaxToolInputBytes);
    if (read == FileRead::Ok) return true;
    std::fprintf(err, "vyrn-tool: %s '%s'\n", read == FileRead::TooLarge ? "too large:" : "cannot open", path);
    return false;
}

bool WriteWholeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && written;
}
