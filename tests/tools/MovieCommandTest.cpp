// vyrn-tool movie build: a description in, a test movie out that the decoder's reader accepts.
#include "Platform/MovieDecoder/TestMovie.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Gives each test a scratch folder of its own under /tmp, which TearDown deletes with whatever the
// tool or the test left in it.
class MovieCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the name has to be a writable array
        // and is copied to dir_ only after the call.
        char name[] = "/tmp/vyrn-movie-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir_ = name;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // tool run opens the file.
    void Write(const std::string& name, const std::string& text) const { std::ofstream(Path(name), std::ios::binary) << text; }
    std::vector<uint8_t> Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string dir_;
};

TEST_F(MovieCommandTest, BuildsTheMovieOfADescription) {
    // The repeat line gives a count and then one frame's Y, CR and CB, so this single line
    // accounts for the 60 frames reported below.
    Write("intro.txt", "size 64 48\nrate 30\ntrack 1\nrepeat 60 16 128 128\n");
    const ToolRun run({"vyrn-tool", "movie", "build", Path("intro.txt"), Path("INTRO.BIK")});
    EXPECT_EQ(run.status, 0) << run.stderrText;
    EXPECT_EQ(run.stdoutText, Path("INTRO.BIK") + ": 64x48, 60 frames at 30/1 per second, 1 tracks, 216 bytes\n");
    const std::vector<uint8_t> movie = Read("INTRO.BIK");
    MovieDecoder::TestMovieInfo info;
    const char* why = "";
    // Reads the file back through the reader itself, so the test does not rest on the tool's own
    // summary. It asserts because info means nothing after a failed read.
    ASSERT_TRUE(MovieDecoder::ReadTestMovie(movie.data(), movie.size(), info, why)) << why;
    EXPECT_EQ(info.frameCount, 60u);
}

TEST_F(MovieCommandTest, BadDescriptionsAndUsesAreRefused) {
    // The third line has two values where a frame takes three, hence the ":3:" in the message.
    Write("bad.txt", "size 64 48\nrate 30\nframe 1 2\n");
    const ToolRun bad({"vyrn-tool", "movie", "build", Path("bad.txt"), Path("out.BIK")});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.stderrText, "vyrn-tool: " + Path("bad.txt") + ":3: frame takes Y CR CB (alpha comes before the frames)\n");
    EXPECT_FALSE(std::filesystem::exists(Path("out.BIK")));
    const ToolRun missing({"vyrn-tool", "movie", "build", Path("none.txt"), Path("out.BIK")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.stderrText, "vyrn-tool: cannot open '" + Path("none.txt") + "'\n");
    // One use lacks the output path, the other has an unknown verb. Wrong use exits with 2, a
    // failing input with 1.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"vyrn-tool", "movie", "build", Path("bad.txt")},
                                                 std::vector<std::string>{"vyrn-tool", "movie", "check", Path("a"), Path("b")}}) {
        const ToolRun usage(args);
        EXPECT_EQ(usage.status, 2);
        EXPECT_NE(usage.stderrText.find("movie build DESC OUT"), std::string::npos);
    }
}

} // namespace
