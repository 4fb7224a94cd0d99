// A movie file as the decoder reads it: probed from its first bytes, checked whole by its back end,
// and its first and last frames decoded into planes of the sizes the decoder asks for.
#include "Platform/MovieDecoder/MovieBackEnd.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Pictures larger than this are only checked, not decoded (it keeps each run fast).
constexpr uint64_t kMaxDecodedPixels = 1u << 20;

MovieDecoder::PlaneTarget Plane(std::vector<uint8_t>& bytes, uint32_t width, uint32_t height) {
    bytes.assign(static_cast<size_t>(width) * height, 0);
    return {bytes.data(), width, width, height};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* why = "";
    const size_t head = size < MovieDecoder::kProbeBytes ? size : MovieDecoder::kProbeBytes;
    const size_t needed = MovieDecoder::ProbeMovie(data, head, size, why);
    if (needed == 0) return 0;
    alignas(8) unsigned char storage[MovieDecoder::kBackEndStorage];
    MovieDecoder::MovieBackEnd* movie = MovieDecoder::CreateBackEnd(data, needed, storage, why);
    if (!movie) return 0;
    const MovieDecoder::MovieFormat& f = movie->Format();
    for (uint32_t t = 0; t < f.trackCount; ++t) movie->TrackId(t);
    if (static_cast<uint64_t>(f.width) * f.height <= kMaxDecodedPixels) {
        std::vector<uint8_t> y, cr, cb, a;
        const uint32_t cw = (f.width + 1) / 2, ch = (f.height + 1) / 2;
        MovieDecoder::FrameTargets targets{Plane(y, f.width, f.height), Plane(cr, cw, ch), Plane(cb, cw, ch),
                                           f.alpha ? Plane(a, f.width, f.height) : MovieDecoder::PlaneTarget{nullptr, 0, 0, 0}};
        movie->DecodeFrame(0, targets);
        movie->DecodeFrame(f.frames - 1, targets);
    }
    movie->~MovieBackEnd();
    return 0;
}
