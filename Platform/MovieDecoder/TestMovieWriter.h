#pragma once
// Writes a test movie (TestMovie.h) from its readable description, one instruction per line; blank
// lines and everything after '#' are skipped:
//
//   size W H                 the picture, 1 to 4096 pixels each way (required, once)
//   rate N [D]               N frames per D seconds (D 1 when left out), each 1 to 1000 (required, once)
//   alpha                    the frames carry an alpha value (before the first frame)
//   track ID                 a sound track id, 0 to 4294967295 (at most 16, in order)
//   frame Y CR CB [A]        one frame of a solid colour, each value 0 to 255; A exactly with alpha
//   repeat N Y CR CB [A]     N frames of that colour (the movie holds 1 to 1000000 frames in all)
//
// Example, two seconds of black then one of white, with English and French tracks:
//
//   size 64 48
//   rate 30
//   track 1
//   track 3
//   repeat 60 16 128 128
//   repeat 30 235 128 128

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace MovieDecoder {

/// Builds the file from a description; false with `error` ("LINE: what is wrong") when it is malformed.
bool BuildTestMovie(const char* text, size_t length, std::vector<uint8_t>& out, std::string& error);

} // namespace MovieDecoder
