#pragma once
// The test-movie format: a small movie file of our own that the movie decoder plays in place of the
// console's movie files, so that tests and the demo need no real movie. Every frame is one solid
// colour in the decoder's colour planes (Y, cR, cB and, when the movie has one, alpha); sound tracks
// are ids only (the console's mixer is not there to play them).
//
// File layout, big-endian, no padding:
//
//   Offset  Size  Field
//   0       4     magic "VMOV"
//   4       2     version, 1
//   6       2     flags: bit 0 set when the frames carry an alpha value; the other bits are 0
//   8       4     width in pixels, 1 to 4096
//   12      4     height in pixels, 1 to 4096
//   16      4     frame count, 1 to 1,000,000
//   20      4     frame rate: frames per `rate divisor` seconds, 1 to 1000
//   24      4     rate divisor, 1 to 1000
//   28      4     track count, 0 to 16
//   32      4 x T the sound track ids, in order
//   ...     R x F the frames in order, R bytes each: Y, cR, cB (0 to 255), and A with the alpha flag
//
// The file holds exactly these bytes; anything else is refused. `vyrn-tool movie build DESC OUT`
// writes such a file from a description (TestMovieWriter.h).

#include "Source/Shared/ByteOrder.h"

#include <cstddef>
#include <cstdint>

namespace MovieDecoder {

/// The fixed part of a test movie.
struct TestMovieHeader {
    char magic[4];
    BE<uint16_t> version;
    BE<uint16_t> flags;
    BE<uint32_t> width;
    BE<uint32_t> height;
    BE<uint32_t> frameCount;
    BE<uint32_t> frameRate;
    BE<uint32_t> rateDivisor;
    BE<uint32_t> trackCount;
};
static_assert(sizeof(TestMovieHeader) == 32);
static_assert(offsetof(TestMovieHeader, width) == 8 && offsetof(TestMovieHeader, frameCount) == 16 &&
              offsetof(TestMovieHeader, trackCount) == 28);

constexpr char kTestMovieMagic[4] = {'V', 'M', 'O', 'V'};
constexpr uint16_t kTestMovieVersion = 1;
constexpr uint16_t kTestMovieAlphaFlag = 1;
constexpr uint32_t kTestMovieMaxSide = 4096;
constexpr uint32_t kTestMovieMaxFrames = 1000000;
constexpr uint32_t kTestMovieMaxRate = 1000;
constexpr uint32_t kTestMovieMaxTracks = 16;

/// What a test movie holds, read from its header.
struct TestMovieInfo {
    uint32_t width;
    uint32_t height;
    uint32_t frameCount;
    uint32_t frameRate;
    uint32_t rateDivisor;
    uint32_t trackCount;
    bool alpha;
};

/// One frame's colour.
struct TestMovieColour {
    uint8_t y, cr, cb, a;
};

/// Checks a test movie's header (the first `available` bytes of the file) and that the file's `length`
/// is the one the header gives; false with `why` naming the fault.
bool CheckTestMovieHeader(const unsigned char* header, size_t available, size_t length, TestMovieInfo& info, const char*& why);
/// Checks a whole test movie held in memory; false with `why` naming the fault.
bool ReadTestMovie(const unsigned char* bytes, size_t size, TestMovieInfo& info, const char*& why);
/// Track id `index` of a checked movie (index below its track count).
uint32_t TestMovieTrackId(const unsigned char* bytes, uint32_t index);
/// The colour of frame `index` (from 0, below the frame count) of a checked movie; A is 255 without alpha.
TestMovieColour TestMovieFrame(const unsigned char* bytes, const TestMovieInfo& info, uint32_t index);

} // namespace MovieDecoder
