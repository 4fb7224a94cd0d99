#include "tools/WholeFile.h"

#include <cstdio>
#include <sys/stat.h>

FileRead ReadWholeFile(const std::string& path, std::vector<unsigned char>& bytes, size_t limit) {
    bytes.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return FileRead::Unreadable;
    struct stat st;
    const bool regular = fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
    if (regular && static_cast<unsigned long long>(st.st_size) > limit) {
        std::fclose(f);
        return FileRead::TooLarge;
    }
    // A regular file is taken at its size in one read; anything else (a pipe) as it comes.
    if (regular) bytes.reserve(static_cast<size_t>(st.st_size));
    unsigned char chunk[65536];
    size_t n;
    while (bytes.size() <= limit && (n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) {
        bytes.clear();
        return FileRead::Unreadable;
    }
    if (bytes.size() > limit) {
        bytes.clear();
        return FileRead::TooLarge;
    }
    return FileRead::Ok;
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
