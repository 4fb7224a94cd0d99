#pragma once
// The files vyrn-tool is given (descriptions, packs, save files, the files a description names),
// read whole into memory.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// Reads the file into `bytes`, stopping once more than `limit` bytes have come (a larger file shows as
/// more than `limit` bytes); false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& bytes, size_t limit = SIZE_MAX);
/// Writes the bytes as the whole file; false when it cannot be created or written.
bool WriteWholeFile(const std::string& path, const std::vector<unsigned char>& bytes);
