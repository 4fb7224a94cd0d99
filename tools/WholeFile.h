#pragma once
// The files vyrn-tool is given (descriptions, packs, save files, the files a description names),
// read whole into memory.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

/// What reading a whole file came to.
enum class FileRead : uint8_t {
    Ok,
    Unreadable, ///< it cannot be opened or read, or is a folder
    TooLarge,   ///< it holds more than the limit; nothing is kept
    Refused,    ///< its first bytes were refused (HeadCheck); nothing is kept
};

/// A look at an input's first `bytes` before the rest of it is read: an input that `accepts` refuses
/// is read no further. An input without a size (a pipe, a device) is otherwise only known to be too
/// large once the limit has been read.
struct HeadCheck {
    size_t bytes; ///< at most 1 MiB
    std::function<bool(const unsigned char* head)> accepts;
};

/// Reads the file into `bytes` (empty unless the result is Ok). A file with a size larger than
/// `limit` is refused before anything is read; an input without a size is read at most one byte
/// past the limit. An input shorter than the head check's bytes is not looked at.
FileRead ReadWholeFile(const std::string& path, std::vector<unsigned char>& bytes, size_t limit = SIZE_MAX, const HeadCheck* head = nullptr);
/// Reads a command's input (a description, or data to check) of at most 64 MiB into `bytes`; false,
/// with "vyrn-tool: cannot open 'PATH'" or "vyrn-tool: too large: 'PATH'" on `err`, when it cannot.
bool ReadToolInput(const char* path, std::vector<unsigned char>& bytes, std::FILE* err);
/// Writes the bytes as the whole file; false when it cannot be created or written.
bool WriteWholeFile(const std::string& path, const std::vector<unsigned char>& bytes);
