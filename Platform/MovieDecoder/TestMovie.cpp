/*
 * Checks and reads the test-movie format straight from its bytes. The header check comes first and
 * fills the info from which the other functions work out offsets; the track and frame readers do
 * no checks of their own and rely on it.
 */
#include "Platform/MovieDecoder/TestMovie.h"

#include <cstring>

namespace MovieDecoder {

namespace {
size_t RecordBytes(const TestMovieInfo& info) { return info.alpha ? 4 : 3; }
size_t TracksOffset() { return sizeof(TestMovieHeader); }
// Track ids take 4 bytes each, so with 2 tracks the frames start at 32 + 8 = 40.
size_t FramesOffset(const TestMovieInfo& info) { return sizeof(TestMovieHeader) + 4u * info.trackCount; }
} // namespace

// `available` may be less than `length`: a probe has just the start of the file at hand. `info` is
// filled before its ranges are checked, so use it only after true.
bool CheckTestMovieHeader(const unsigned char* header, size_t available, size_t length, TestMovieInfo& info, const char*& why) {
    if (!header || available < sizeof(TestMovieHeader)) {
        why = "shorter than the 32-byte header";
        return false;
    }
    TestMovieHeader h;
    std::memcpy(&h, header, sizeof h);
    if (std::memcmp(h.magic, kTestMovieMagic, sizeof h.magic) != 0) {
        why = "not a test movie (no 'VMOV' mark)";
        return false;
    }
    if (h.version.Get() != kTestMovieVersion) {
        why = "unknown version";
        return false;
    }
    if ((h.flags.Get() & ~kTestMovieAlphaFlag) != 0) {
        why = "unknown flags";
        return false;
    }
    info = {h.width, h.height, h.frameCount, h.frameRate, h.rateDivisor, h.trackCount, (h.flags.Get() & kTestMovieAlphaFlag) != 0};
    if (info.width < 1 || info.width > kTestMovieMaxSide || info.height < 1 || info.height > kTestMovieMaxSide) {
        why = "width or height outside 1 to 4096";
        return false;
    }
    if (info.frameCount < 1 || info.frameCount > kTestMovieMaxFrames) {
        why = "frame count outside 1 to 1000000";
        return false;
    }
    if (info.frameRate < 1 || info.frameRate > kTestMovieMaxRate || info.rateDivisor < 1 || info.rateDivisor > kTestMovieMaxRate) {
        why = "frame rate or divisor outside 1 to 1000";
        return false;
    }
    if (info.trackCount > kTestMovieMaxTracks) {
        why = "more than 16 tracks";
        return false;
    }
    // The limits checked above keep this sum small. With 2 tracks and 10 frames with alpha it is
    // 40 + 4 * 10 = 80 bytes.
    const size_t expected = FramesOffset(info) + RecordBytes(info) * info.frameCount;
    if (length != expected) {
        why = length < expected ? "shorter than its frames and tracks" : "longer than its frames and tracks";
        return false;
    }
    return true;
}

bool ReadTestMovie(const unsigned char* bytes, size_t size, TestMovieInfo& info, const char*& why) {
    // The whole file is in memory, so its size serves as both lengths.
    return CheckTestMovieHeader(bytes, size, size, info, why);
}

uint32_t TestMovieTrackId(const unsigned char* bytes, uint32_t index) {
    return Shared::LoadBE<uint32_t>(bytes + TracksOffset() + 4u * index);
}

TestMovieColour TestMovieFrame(const unsigned char* bytes, const TestMovieInfo& info, uint32_t index) {
    const unsigned char* r = bytes + FramesOffset(info) + RecordBytes(info) * index;
    return {r[0], r[1], r[2], static_cast<uint8_t>(info.alpha ? r[3] : 255)};
}

} // namespace MovieDecoder
