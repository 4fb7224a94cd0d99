/*
 * Connects the decoder to the test-movie format behind the MovieBackEnd interface. ProbeMovie
 * judges a file by its first bytes and length, and CreateBackEnd checks the loaded file and builds
 * the back end in the caller's storage. The back end keeps a pointer to the file's bytes, which
 * must stay in place as long as it lives.
 */
#include "Platform/MovieDecoder/MovieBackEnd.h"

#include "Platform/MovieDecoder/TestMovie.h"

#include <cstring>
#include <new>

namespace MovieDecoder {

namespace {

// A test movie: solid colours from its frame records.
class TestMovieBackEnd final : public MovieBackEnd {
public:
    TestMovieBackEnd(const uint8_t* file, const TestMovieInfo& info)
        : file_(file), info_(info),
          format_{info.width, info.height, info.frameCount, info.frameRate, info.rateDivisor, info.trackCount, info.alpha} {}

    const MovieFormat& Format() const override { return format_; }
    uint32_t TrackId(uint32_t index) const override { return TestMovieTrackId(file_, index); }
    void DecodeFrame(uint32_t index, const FrameTargets& t) override {
        const TestMovieColour c = TestMovieFrame(file_, info_, index);
        Fill(t.y, c.y);
        Fill(t.cr, c.cr);
        Fill(t.cb, c.cb);
        Fill(t.a, c.a);
    }

private:
    static void Fill(const PlaneTarget& p, uint8_t value) {
        if (!p.buffer) return;
        // Writes width bytes per row and steps by pitch, so any bytes between the two are left
        // alone.
        for (uint32_t row = 0; row < p.height; ++row) std::memset(p.buffer + static_cast<size_t>(row) * p.pitch, value, p.width);
    }

    const uint8_t* file_;
    TestMovieInfo info_;
    MovieFormat format_;
};
static_assert(sizeof(TestMovieBackEnd) <= kBackEndStorage);

} // namespace

size_t ProbeMovie(const uint8_t* head, size_t headBytes, size_t fileLength, const char*& why) {
    TestMovieInfo info;
    // Asks for the whole file, since track ids and frame records are read from memory later.
    return CheckTestMovieHeader(head, headBytes, fileLength, info, why) ? fileLength : 0;
}

MovieBackEnd* CreateBackEnd(const uint8_t* file, size_t size, void* storage, const char*& why) {
    TestMovieInfo info;
    if (!ReadTestMovie(file, size, info, why)) return nullptr;
    return new (storage) TestMovieBackEnd(file, info);
}

} // namespace MovieDecoder
