#pragma once
// PNG files through libpng: frame dumps, the texture tool's input and the tests' golden images.
// Written files carry no time or text chunk, so the same pixels always give the same bytes.

#include <cstdint>
#include <vector>

namespace Host {

/// Writes width x height pixels of (r, g, b); false when the file cannot be written.
bool WritePngRgb(const char* path, uint32_t width, uint32_t height, const uint8_t* rgb);
/// Writes width x height pixels of (r, g, b, a).
bool WritePngRgba(const char* path, uint32_t width, uint32_t height, const uint8_t* rgba);
/// Reads any PNG as (r, g, b, a) bytes; false with `why` set when it is not a readable PNG or is
/// larger than maxSide in either direction.
bool ReadPngRgba(const char* path, uint32_t maxSide, std::vector<uint8_t>& rgba, uint32_t& width, uint32_t& height, const char*& why);

} // namespace Host
