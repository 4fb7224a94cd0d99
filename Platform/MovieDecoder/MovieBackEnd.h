#pragma once
// The movie decoder's back ends: each reads one kind of movie file held in movie memory and decodes
// its frames into the caller's colour planes. The test-movie reader (TestMovie.h) is the only one;
// a decoder of the console's own movie files (over FFmpeg's libavcodec, optional) plugs in here: it
// recognises its files in ProbeMovie and is made by CreateBackEnd, in the same storage, taking any
// further memory through the decoder's memory callbacks (radmalloc).

#include <cstddef>
#include <cstdint>

namespace MovieDecoder {

/// What a movie holds.
struct MovieFormat {
    uint32_t width;
    uint32_t height;
    uint32_t frames;
    uint32_t frameRate;   ///< frames per rateDivisor seconds
    uint32_t rateDivisor;
    uint32_t trackCount;
    bool alpha;           ///< the frames carry an alpha plane
};

/// One colour plane to decode into: `width` x `height` bytes, rows `pitch` bytes apart.
struct PlaneTarget {
    uint8_t* buffer;
    uint32_t pitch;
    uint32_t width;
    uint32_t height;
};
/// The planes of one frame set; `a.buffer` is null without alpha.
struct FrameTargets {
    PlaneTarget y, cr, cb, a;
};

class MovieBackEnd {
public:
    virtual ~MovieBackEnd() = default;
    virtual const MovieFormat& Format() const = 0;
    /// Sound track id `index`, below the track count.
    virtual uint32_t TrackId(uint32_t index) const = 0;
    /// Decodes frame `index` (from 0, below the frame count) into the planes.
    virtual void DecodeFrame(uint32_t index, const FrameTargets& targets) = 0;
};

/// Bytes of the file's start that ProbeMovie looks at.
constexpr size_t kProbeBytes = 32;
/// Bytes of storage a back end is made in.
constexpr size_t kBackEndStorage = 96;

/// Whether a back end reads a file of `fileLength` bytes that starts with `head` (the first
/// kProbeBytes bytes, or all of a shorter file): the bytes of it that must be in memory, or 0 with
/// `why` when none reads it.
size_t ProbeMovie(const uint8_t* head, size_t headBytes, size_t fileLength, const char*& why);
/// The back end for a probed file whose needed bytes are in memory, made in `storage`
/// (kBackEndStorage bytes, aligned to 8); null with `why` when the file is not what it claimed.
MovieBackEnd* CreateBackEnd(const uint8_t* file, size_t size, void* storage, const char*& why);

} // namespace MovieDecoder
