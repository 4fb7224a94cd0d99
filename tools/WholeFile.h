#pragma once
// The files vyrn-tool is given (descriptions, packs, save files, the files a description names),
// read whole into memory.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

/// What reading a whole file came to.
enum class FileRead : uint8_t {
    Ok,
    Unreadable, ///< it cannot be opened or read, or is a folder
    TooLarge,   ///< it holds more than the limit; nothing is kept
};

/// Reads the file into `bytes` (empty unless the result is Ok).
FileRead ReadWholeFile(const std::string& path, std::vector<unsigned char>& bytes, size_t limit = SIZE_MAX);
/// Reads a command's input (a description, or data to check) of at most 64 MiB into `bytes`; false,
/// with "vyrn-tool: cannot open 'PATH'" or "vyrn-tool: too large: 'PATH'" on `err`, when it cannot.
bool ReadToolInput(const char* path, std::vector<unsigned char>& bytes, std::FILE* err);
/// Writes the bytes as the whole file; false when it cannot be created or written.
bool WriteWholeFile(const std::string& path, const std::vector<unsigned char>& bytes);
