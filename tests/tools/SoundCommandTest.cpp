// vyrn-tool sound build: a description in, an event project out that the audio kit's reader accepts.
#include "Platform/Sound/SoundProject.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Gives each test a fresh folder under /tmp, filled through Write and read back through Read.
class SoundCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the name has to be a writable array.
        char name[] = "/tmp/vyrn-soundtool-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir_ = name;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // tool runs.
    void Write(const std::string& name, const std::string& text) const { std::ofstream(Path(name), std::ios::binary) << text; }
    std::vector<uint8_t> Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string dir_;
};

TEST_F(SoundCommandTest, BuildsTheProjectOfADescription) {
    Write("m.txt", "project MUSCs\ncategory music\ngroup Level\nevent Level/theme category=music loop stream ms=500\n");
    const ToolRun run({"vyrn-tool", "sound", "build", Path("m.txt"), Path("MUSCs.fev")});
    EXPECT_EQ(run.status, 0) << run.stderrText;
    const std::vector<uint8_t> project = Read("MUSCs.fev");
    // The expected byte count comes from the file itself, so the test holds the report to the real
    // size without fixing the format's length.
    EXPECT_EQ(run.stdoutText, Path("MUSCs.fev") + ": project MUSCs, 1 categories, 1 groups, 1 events, " +
                                  std::to_string(project.size()) + " bytes\n");
    Sound::ProjectView view{};
    const char* why = "";
    ASSERT_TRUE(Sound::SoundProjectCheck(project.data(), project.size(), project.size(), view, why)) << why;
    // Half a second at 8000 samples a second, 2 bytes each.
    EXPECT_EQ(uint32_t(view.events[0].sampleBytes), 8000u);
}

TEST_F(SoundCommandTest, BadDescriptionsAndUsesAreRefused) {
    Write("bad.txt", "project P\ngroup G\nevent G/e loud\n");
    // The unknown option `loud` stands on the third line, which the message must name, and no
    // project may be left behind.
    const ToolRun bad({"vyrn-tool", "sound", "build", Path("bad.txt"), Path("P.fev")});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.stderrText, "vyrn-tool: " + Path("bad.txt") + ":3: unknown or bad event option\n");
    EXPECT_FALSE(std::filesystem::exists(Path("P.fev")));
    // `check` is no form of the command, so it ends in the usage text and status 2, where a bad
    // description gives 1.
    const ToolRun usage({"vyrn-tool", "sound", "check", Path("bad.txt")});
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.stderrText.find("sound build DESC OUT"), std::string::npos);
}

} // namespace
