// The movie decoder over test movies on the disc, with memory only from the callbacks it is given.
#include "Platform/MovieDecoder/Bink.h"

#include "Platform/Console/AX/AX.h"
#include "Platform/Console/DVD/DVD.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/MovieDecoder/TestMovieWriter.h"
#include "tests/Platform/Console/DVD/DiscTestSupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// A bump allocator over a fixed arena that records what it was asked.
struct MovieArena {
    // Blocks start at multiples of 32 from a base aligned to 32, so each block has that alignment
    // too.
    alignas(32) unsigned char bytes[64 * 1024];
    size_t used = 0;
    // A test lowers this to play a console short of memory. It must not fall below used, because
    // ArenaAlloc subtracts the two as unsigned values.
    size_t limit = sizeof bytes;
    int allocs = 0;
    std::vector<void*> freed;
} gArena;

// Counts each request, even one it refuses with null. Sizes are rounded up to 32: a request for 33
// bytes takes 64.
void* ArenaAlloc(uint32_t size) {
    ++gArena.allocs;
    const size_t rounded = (size + 31u) & ~size_t{31};
    if (rounded > gArena.limit - gArena.used) return nullptr;
    void* p = gArena.bytes + gArena.used;
    gArena.used += rounded;
    return p;
}
// Only records the block. Its memory is not given out again, so used never goes down within a
// test.
void ArenaFree(void* block) { gArena.freed.push_back(block); }

class BinkTest : public DiscTest {
protected:
    // The arena is a global shared by all tests, so its counters, limit and freed list are reset
    // here. The callbacks are set again as well, since one test replaces them with null.
    void SetUp() override {
        DiscTest::SetUp();
        gArena.used = gArena.allocs = 0;
        gArena.limit = sizeof gArena.bytes;
        gArena.freed.clear();
        BinkSetMemory(ArenaAlloc, ArenaFree);
    }
    // Builds the movie from a text description and puts it on the test disc. A bad description
    // fails the test with the builder's error.
    void WriteMovie(const std::string& name, const std::string& description) {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(MovieDecoder::BuildTestMovie(description.data(), description.size(), bytes, error)) << error;
        Write(name, std::string(bytes.begin(), bytes.end()));
    }
    static bool InArena(const void* p) {
        const auto* b = static_cast<const unsigned char*>(p);
        return b >= gArena.bytes && b < gArena.bytes + sizeof gArena.bytes;
    }
};

// Frame buffers of the caller: both frame sets, every plane in a vector of its own.
struct CallerBuffers {
    // The movie itself says how large the planes are and which ones it needs. This object must
    // live as long as the movie decodes, since the decoder writes into its planes and updates
    // desc.
    explicit CallerBuffers(HBINK movie) {
        BinkGetFrameBuffersInfo(movie, &desc);
        for (BINKFRAMEPLANESET& s : desc.Frames) {
            Give(s.YPlane, desc.YABufferWidth, desc.YABufferHeight);
            Give(s.cRPlane, desc.cRcBBufferWidth, desc.cRcBBufferHeight);
            Give(s.cBPlane, desc.cRcBBufferWidth, desc.cRcBBufferHeight);
            Give(s.APlane, desc.YABufferWidth, desc.YABufferHeight);
        }
    }
    void Give(BINKPLANE& p, uint32_t width, uint32_t height) {
        // A plane the movie does not ask for, such as alpha in a movie without it, keeps its null
        // buffer.
        if (!p.Allocate) return;
        // The 0xEE filling differs from the plane values the tests decode, so a byte the decoder
        // missed shows up.
        planes.emplace_back(static_cast<size_t>(width) * height, 0xEE);
        // Stays valid when planes grows: the inner vectors are moved, and their storage stays
        // where it is.
        p.Buffer = planes.back().data();
        p.BufferPitch = width;
    }
    BINKFRAMEBUFFERS desc{};
    std::vector<std::vector<uint8_t>> planes = std::vector<std::vector<uint8_t>>();
};

TEST_F(BinkTest, AMovieComesFromTheDiscIntoMemoryFromTheCallbacks) {
    WriteMovie("FMV/intro.BIK", "size 70 45\nrate 30\ntrack 0\ntrack 3\nrepeat 2 16 128 128\n");
    HBINK movie = BinkOpen("FMV/intro.BIK", BINK_OPEN_CALLER_FRAME_BUFFERS);
    ASSERT_NE(movie, nullptr) << BinkGetError();
    EXPECT_EQ(gArena.allocs, 1); // the movie and its file image in one block
    EXPECT_TRUE(InArena(movie));
    EXPECT_EQ(movie->Width, 70u);
    EXPECT_EQ(movie->Height, 45u);
    EXPECT_EQ(movie->Frames, 2u);
    // Frames are numbered from 1, so this is the first frame.
    EXPECT_EQ(movie->FrameNum, 1u);
    EXPECT_EQ(movie->FrameRate, 30u);
    EXPECT_EQ(movie->FrameRateDiv, 1u);
    EXPECT_EQ(movie->NumTracks, 2u);
    EXPECT_EQ(BinkGetTrackID(movie, 1), 3u);
    // Index 2 is past the two tracks and gives 0. That is also the ID of the first track, so 0
    // alone does not mean "no track".
    EXPECT_EQ(BinkGetTrackID(movie, 2), 0u);
    BinkClose(movie);
    EXPECT_EQ(gArena.freed, std::vector<void*>{movie});
    const size_t before = gArena.used;
    // radmalloc draws on the same callbacks: its block starts exactly where the movie's memory
    // ended.
    EXPECT_EQ(radmalloc(64), gArena.bytes + before);
}

TEST_F(BinkTest, AnOpenThatCannotSucceedSaysWhy) {
    WriteMovie("FMV/good.BIK", "size 8 8\nrate 30\nframe 0 0 0\n");
    Write("FMV/text.BIK", "not a movie at all, only some words of text");
    Write("FMV/empty.BIK", "");
    struct Case {
        const char* name;
        uint32_t flags;
        size_t memory;
        const char* error;
    };
    const uint32_t flags = BINK_OPEN_CALLER_FRAME_BUFFERS;
    const Case cases[] = {
        {"FMV/good.BIK", 0, sizeof gArena.bytes, "this decoder needs the caller's frame buffers"},
        {"FMV/none.BIK", flags, sizeof gArena.bytes, "cannot open the file"},
        {"FMV/text.BIK", flags, sizeof gArena.bytes, "not a test movie (no 'VMOV' mark)"},
        {"FMV/empty.BIK", flags, sizeof gArena.bytes, "the file is empty"},
        {"FMV/good.BIK", flags, 64, "the movie does not fit its memory"},
    };
    for (const Case& c : cases) {
        // Reset before the limit is lowered, so that used does not exceed it.
        gArena.used = 0;
        gArena.limit = c.memory;
        EXPECT_EQ(BinkOpen(c.name, c.flags), nullptr) << c.name;
        EXPECT_STREQ(BinkGetError(), c.error) << c.name;
        // ArenaFree does not lower used, so 0 means that no block was handed out at all, not that
        // one was given back.
        EXPECT_EQ(gArena.used, 0u) << c.name; // a failed open keeps no memory
    }
    gArena.limit = sizeof gArena.bytes;

    // A disc that does not deliver at once fails the open; the caller's test read deals with the disc.
    Disc().PlanDriveState(DVD_STATE_COVER_OPEN, 0);
    EXPECT_EQ(BinkOpen("FMV/good.BIK", flags), nullptr);
    EXPECT_STREQ(BinkGetError(), "the disc did not deliver the file");
    Disc().ClearDriveState();
    // Once the drive is ready the same open succeeds, so the failed one left nothing behind that
    // blocks a retry.
    EXPECT_NE(BinkOpen("FMV/good.BIK", flags), nullptr);

    BinkSetMemory(nullptr, nullptr);
    EXPECT_EQ(BinkOpen("FMV/good.BIK", flags), nullptr);
    EXPECT_STREQ(BinkGetError(), "no memory callbacks");
    EXPECT_EQ(radmalloc(32), nullptr);
}

TEST_F(BinkTest, FramesAreDecodedIntoTheCallersFrameSetsInTurn) {
    WriteMovie("FMV/m.BIK", "size 70 45\nrate 60\nalpha\nframe 10 20 30 40\nframe 50 60 70 80\nframe 1 2 3 4\n");
    HBINK movie = BinkOpen("FMV/m.BIK", BINK_OPEN_CALLER_FRAME_BUFFERS);
    ASSERT_NE(movie, nullptr);
    CallerBuffers b(movie);
    EXPECT_EQ(b.desc.TotalFrames, 2);
    // Planes are larger than the 70 by 45 picture. Widths are multiples of 32: 70 becomes 96, and
    // the half-width colour planes take 64, not 48. The heights are 48 and its half, 24.
    EXPECT_EQ(b.desc.YABufferWidth, 96u);
    EXPECT_EQ(b.desc.YABufferHeight, 48u);
    EXPECT_EQ(b.desc.cRcBBufferWidth, 64u);
    EXPECT_EQ(b.desc.cRcBBufferHeight, 24u);
    EXPECT_EQ(b.desc.Frames[1].APlane.Allocate, 1);
    EXPECT_EQ(BinkDoFrame(movie), -1); // nothing registered yet

    BinkRegisterFrameBuffers(movie, &b.desc);
    const uint8_t expected[3][4] = {{10, 20, 30, 40}, {50, 60, 70, 80}, {1, 2, 3, 4}};
    // Three frames over two sets: the third goes to set 0 again and overwrites the first, so each
    // frame is checked before the next is decoded.
    for (uint32_t f = 0; f < 3; ++f) {
        ASSERT_EQ(BinkDoFrame(movie), 0);
        const uint32_t set = f % 2;
        EXPECT_EQ(b.desc.FrameNum, set);
        const BINKFRAMEPLANESET& s = b.desc.Frames[set];
        const BINKPLANE* planes[] = {&s.YPlane, &s.cRPlane, &s.cBPlane, &s.APlane};
        // The full padded planes are compared, so the area outside the picture must be filled as
        // well.
        const uint32_t sizes[] = {96u * 48u, 64u * 24u, 64u * 24u, 96u * 48u};
        for (int p = 0; p < 4; ++p) {
            const auto* bytes = static_cast<const uint8_t*>(planes[p]->Buffer);
            EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + sizes[p]), std::vector<uint8_t>(sizes[p], expected[f][p])) << f << " " << p;
        }
        BinkNextFrame(movie);
    }
    // The loop called BinkNextFrame three times from frame 1, which would give 4 if the number
    // were not held at the last frame.
    EXPECT_EQ(movie->FrameNum, 3u); // not past the last
    EXPECT_EQ(BinkTestLastMovie().framesDecoded, 3u);

    // A plane narrower than its width is not taken.
    b.desc.Frames[1].cBPlane.BufferPitch = 63;
    ClearCaptured();
    BinkRegisterFrameBuffers(movie, &b.desc);
    EXPECT_EQ(Captured(), "Bink: frame buffers refused: a plane is missing or narrower than its width\n");
    // After the refusal decoding fails as it did before the first registration; it does not go on
    // with the earlier buffers.
    EXPECT_EQ(BinkDoFrame(movie), -1);
    BinkClose(movie);
}

TEST_F(BinkTest, TheFirstChosenTrackTheMovieHasPlaysWhenTheMixerRuns) {
    WriteMovie("FMV/m.BIK", "size 8 8\nrate 30\ntrack 0\ntrack 3\ntrack 5\nframe 0 0 0\n");
    const BinkSoundMemory memory = {ArenaAlloc, ArenaFree};
    // The order of this list decides, not the order in the movie: 7 is absent, so 5 plays,
    // although track 3 comes earlier in the file.
    const uint32_t chosen[] = {7, 5, 3};
    BinkSetSoundTrack(3, chosen);
    const uint32_t flags = BINK_OPEN_CALLER_FRAME_BUFFERS | BINK_OPEN_SOUND_TRACK;

    // Sound can be set up only after AXInit. Until then a movie still opens, but plays no track.
    EXPECT_FALSE(BinkSetSoundSystem(BinkOpenAX, &memory)); // the mixer does not run
    BinkClose(BinkOpen("FMV/m.BIK", flags));
    // The test record outlives BinkClose, so it can be read after the movie is gone. -1 means that
    // no track plays.
    EXPECT_EQ(BinkTestLastMovie().playingTrack, -1);

    AXInit();
    EXPECT_TRUE(BinkSetSoundSystem(BinkOpenAX, &memory));
    BinkClose(BinkOpen("FMV/m.BIK", BINK_OPEN_CALLER_FRAME_BUFFERS)); // sound not asked for
    EXPECT_EQ(BinkTestLastMovie().playingTrack, -1);
    HBINK movie = BinkOpen("FMV/m.BIK", flags);
    EXPECT_EQ(BinkTestLastMovie().playingTrack, 5);
    BinkSetVolume(movie, 3, 100); // not the playing track
    EXPECT_EQ(BinkTestLastMovie().volume, 0);
    BinkSetVolume(movie, 5, 16384);
    EXPECT_EQ(BinkTestLastMovie().volume, 16384);
    BinkSetVolume(movie, 5, 99999);
    // Volumes are clamped to 32768, so 99999 is cut down to that.
    EXPECT_EQ(BinkTestLastMovie().volume, 32768);
    BinkClose(movie);

    const uint32_t absent = 9;
    BinkSetSoundTrack(1, &absent);
    BinkClose(BinkOpen("FMV/m.BIK", flags));
    EXPECT_EQ(BinkTestLastMovie().playingTrack, -1);
    // The four opens are one before AXInit, one without the sound flag, one that plays track 5 and
    // this one.
    EXPECT_EQ(BinkTestLastMovie().opens, 4);
}

TEST_F(BinkTest, FramesArePacedOnTheConsoleClock) {
    WriteMovie("FMV/m.BIK", "size 8 8\nrate 30\nrepeat 4 0 0 0\n");
    HBINK movie = BinkOpen("FMV/m.BIK", BINK_OPEN_CALLER_FRAME_BUFFERS);
    ASSERT_NE(movie, nullptr);
    CallerBuffers b(movie);
    BinkRegisterFrameBuffers(movie, &b.desc);
    EXPECT_FALSE(BinkWait(movie)); // not started
    // At 30 frames a second one frame lasts a thirtieth of the clock's ticks per second.
    const int64_t frame = Host::Harness::TicksPerSecond() / 30;
    ASSERT_EQ(BinkDoFrame(movie), 0);
    // Taken right after the first decode, which starts the pacing; later frames are due at whole
    // multiples of frame from here.
    const OSTime start = OSGetTime();
    EXPECT_FALSE(BinkWait(movie)); // frame 1 is due at once
    EXPECT_FALSE(BinkShouldSkip(movie));
    BinkNextFrame(movie);
    ASSERT_EQ(BinkDoFrame(movie), 0);
    // Frame 2 is due a thirtieth of a second later: the virtual clock runs on to it.
    EXPECT_TRUE(BinkWait(movie));
    // BinkWait itself moved the virtual clock, by exactly one frame. The next call returns false
    // because the frame is now due.
    EXPECT_EQ(OSGetTime(), start + frame);
    EXPECT_FALSE(BinkWait(movie));
    // Far behind: frame 3 is already due when frame 2 is decoded.
    Host::GetHarness().AdvanceClock(frame);
    EXPECT_TRUE(BinkShouldSkip(movie));
    BinkNextFrame(movie);
    // The second call brings the movie from frame 3 to frame 4, its last.
    BinkNextFrame(movie);
    EXPECT_FALSE(BinkShouldSkip(movie)); // the last frame has no next one
    BinkClose(movie);
}

} // namespace
