// The test-movie format: its writer from a description and its reader, which refuses every file
// that is not exactly a test movie.
#include "Platform/MovieDecoder/TestMovie.h"
#include "Platform/MovieDecoder/TestMovieWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace MovieDecoder;

// Builds a movie that later code takes as good. A refused text is recorded as a failure with the
// writer's error, but the test runs on with whatever bytes came out.
std::vector<uint8_t> MovieOf(const std::string& text) {
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(BuildTestMovie(text.data(), text.size(), out, error)) << error;
    return out;
}

TEST(TestMovieTest, TheWriterLaysOutTheDocumentedBytes) {
    const std::vector<uint8_t> movie = MovieOf("size 64 48  # the picture\nrate 30 2\ntrack 1\n\ntrack 3\nframe 16 128 128\nrepeat 2 235 100 200\n");
    // Numbers are written high byte first. The 32-byte header holds the mark, version (2 bytes),
    // flags (2), then width, height, frame count, rate, divisor and track count at 4 bytes each.
    // Two 4-byte track ids and three 3-byte frames follow: 32 + 8 + 9 = 49 bytes. The comment and
    // the blank line in the text leave no bytes.
    const std::vector<uint8_t> expected = {
        'V', 'M', 'O', 'V', 0, 1, 0, 0, 0, 0, 0, 64, 0, 0, 0, 48, 0, 0, 0, 3, 0, 0, 0, 30, 0, 0, 0, 2, 0, 0, 0, 2,
        0, 0, 0, 1, 0, 0, 0, 3, 16, 128, 128, 235, 100, 200, 235, 100, 200};
    EXPECT_EQ(movie, expected);
    TestMovieInfo info;
    const char* why = "";
    ASSERT_TRUE(ReadTestMovie(movie.data(), movie.size(), info, why)) << why;
    EXPECT_EQ(info.width, 64u);
    EXPECT_EQ(info.height, 48u);
    EXPECT_EQ(info.frameCount, 3u);
    EXPECT_EQ(info.frameRate, 30u);
    EXPECT_EQ(info.rateDivisor, 2u);
    EXPECT_EQ(info.trackCount, 2u);
    EXPECT_FALSE(info.alpha);
    // Tracks count from 0, so index 1 is the second one, whose id is 3.
    EXPECT_EQ(TestMovieTrackId(movie.data(), 1), 3u);
    // Frames count from 0 too: frame 0 comes from the single `frame` line, frames 1 and 2 from the
    // `repeat`.
    const TestMovieColour c = TestMovieFrame(movie.data(), info, 2);
    EXPECT_EQ(c.y, 235);
    EXPECT_EQ(c.cr, 100);
    EXPECT_EQ(c.cb, 200);
    // A movie without alpha stores no fourth byte, and its colours read as fully opaque.
    EXPECT_EQ(c.a, 255);

    // With `alpha` given before the first frame, each frame takes four values. A rate without a
    // second number gets the divisor 1.
    const std::vector<uint8_t> alpha = MovieOf("size 1 1\nrate 60\nalpha\nframe 1 2 3 4\n");
    ASSERT_TRUE(ReadTestMovie(alpha.data(), alpha.size(), info, why)) << why;
    EXPECT_TRUE(info.alpha);
    EXPECT_EQ(info.rateDivisor, 1u);
    EXPECT_EQ(TestMovieFrame(alpha.data(), info, 0).a, 4);
}

TEST(TestMovieTest, MalformedDescriptionsNameTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"size 64 48\nrate 30\ntrack 0x3\nframe 0 0 0\n", "3: track takes one id"},
        {"size 0 48\n", "1: size takes W H"},
        {"size 4097 1\n", "1: size takes W H"},
        {"size 64 48\nsize 64 48\n", "2: size takes W H"},
        {"rate 0\n", "1: rate takes N [D]"},
        {"rate 30 1001\n", "1: rate takes N [D]"},
        {"size 8 8\nrate 30\nframe 0 0 0\nalpha\n", "4: alpha takes nothing"},
        {"size 8 8\nrate 30\nframe 0 0\n", "3: frame takes Y CR CB (alpha"},
        {"size 8 8\nrate 30\nalpha\nframe 0 0 0\n", "4: frame takes Y CR CB A"},
        {"size 8 8\nrate 30\nframe 0 256 0\n", "3: colour values go from 0 to 255"},
        {"size 8 8\nrate 30\nframe -1 0 0\n", "3: colour values"},
        {"size 8 8\nrate 30\nrepeat 0 0 0 0\n", "3: repeat takes a count"},
        {"size 8 8\nrate 30\nrepeat 1000000 0 0 0\nframe 0 0 0\n", "4: more than 1000000 frames"},
        {"size 8 8\nrate 30\njump\n", "3: unknown instruction 'jump'"},
        {"size 8 8\nrate 30\n", "2: a movie needs its size, its rate and at least one frame"},
        {"rate 30\nframe 0 0 0\n", "2: a movie needs"},
        {"size 8 8\nrate 30\ntrack 1\ntrack 1\ntrack 1\ntrack 1\ntrack 1\ntrack 1\ntrack 1\ntrack 1\ntrack 1\ntrack 1\ntrack 1\n"
         "track 1\ntrack 1\ntrack 1\ntrack 1\ntrack 1\ntrack 1\n",
         "19: more than 16 tracks"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_FALSE(BuildTestMovie(c.text, std::strlen(c.text), out, error)) << c.text;
        // `rfind` from position 0 matches only at the start, so the table needs just the opening
        // of each message.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " -> " << error;
    }
    const char nul[] = "size 8 8\nra\0te 30\n";
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_FALSE(BuildTestMovie(nul, sizeof nul - 1, out, error));
    EXPECT_EQ(error, "2: not a text line");
}

TEST(TestMovieTest, TheReaderRefusesAnythingButAWholeTestMovie) {
    // 45 bytes: the 32-byte header, one track id of 4 and three frames of 3. The offsets and size
    // changes below count on this.
    const std::vector<uint8_t> good = MovieOf("size 64 48\nrate 30\ntrack 1\nrepeat 3 16 128 128\n");
    struct Case {
        const char* what;
        size_t offset; // byte to set, or SIZE_MAX for none
        uint8_t value;
        int sizeChange;
        const char* why;
    };
    // Offsets point into the high-byte-first fields: 11 is the lowest byte of the width, 12 the
    // highest of the height, so a 1 there makes it over 16 million. Raising the track count to 2
    // asks for 49 bytes, and setting the alpha flag asks for 48, both more than the 45 present.
    const Case cases[] = {
        {"mark", 0, 'X', 0, "not a test movie (no 'VMOV' mark)"},
        {"version", 5, 2, 0, "unknown version"},
        {"flags", 7, 2, 0, "unknown flags"},
        {"zero width", 11, 0, 0, "width or height outside 1 to 4096"},
        {"huge height", 12, 1, 0, "width or height outside 1 to 4096"},
        {"no frames", 19, 0, 0, "frame count outside 1 to 1000000"},
        {"frames beyond the limit", 16, 0x7F, 0, "frame count outside 1 to 1000000"},
        {"zero rate", 23, 0, 0, "frame rate or divisor outside 1 to 1000"},
        {"zero divisor", 27, 0, 0, "frame rate or divisor outside 1 to 1000"},
        {"tracks beyond the limit", 31, 17, 0, "more than 16 tracks"},
        {"more tracks than bytes", 31, 2, 0, "shorter than its frames and tracks"},
        {"alpha without its bytes", 7, 1, 0, "shorter than its frames and tracks"},
        {"a byte short", SIZE_MAX, 0, -1, "shorter than its frames and tracks"},
        {"a byte more", SIZE_MAX, 0, 1, "longer than its frames and tracks"},
        {"only a header", SIZE_MAX, 0, -12, "shorter than its frames and tracks"},
        {"no header", SIZE_MAX, 0, -30, "shorter than the 32-byte header"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        if (c.offset != SIZE_MAX) bytes[c.offset] = c.value;
        bytes.resize(static_cast<size_t>(static_cast<int>(bytes.size()) + c.sizeChange));
        TestMovieInfo info;
        const char* why = "";
        EXPECT_FALSE(ReadTestMovie(bytes.data(), bytes.size(), info, why)) << c.what;
        EXPECT_STREQ(why, c.why) << c.what;
    }
    TestMovieInfo info;
    const char* why = "";
    EXPECT_FALSE(ReadTestMovie(nullptr, 0, info, why));
    // The unchanged movie passes, so each refusal above comes from its one change.
    EXPECT_TRUE(ReadTestMovie(good.data(), good.size(), info, why));
}

} // namespace
