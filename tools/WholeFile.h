#pragma once
// The files vyrn-tool is given (descriptions, packs, save files, the files a description names),
// read whole into memory.

#include <cstddef>
#include <cstdint>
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
/// Writes the bytes as the whole file; false when it cannot be created or written.
bool WriteWholeFile(const std::string& path, const std::vector<unsigned char>& bytes);
