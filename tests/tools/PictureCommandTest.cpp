// vyrn-tool picture pixels: a PNG picture's colours as "X Y R G B" lines, whole or in a box.
#include "Platform/Host/PngFile.h"
#include "tools/ToolRun.h"
#include "tools/ToolScratchDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test gets a freshly written PNG of known colours in a scratch folder. No two pixels have
// the same colour, so a swapped row or column would show.
class PictureCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Three columns, two rows; alpha is not printed.
        const std::vector<uint8_t> rgba = {
            1, 2, 3, 0, 10, 20, 30, 255, 255, 254, 253, 7, //
            0, 0, 0, 0, 100, 0, 9, 255, 4, 5, 6, 128,       //
        };
        // The array holds 3 * 2 pixels of four bytes, row by row from the top. The first pixel has
        // alpha 0 but colour 1 2 3, which must come back unchanged and not be blanked or
        // multiplied by alpha.
        ASSERT_TRUE(Host::WritePngRgba(Png().c_str(), 3, 2, rgba.data()));
    }
    std::string Png() const { return dir_.Path("picture.png"); }
    ToolScratchDir dir_{"vyrn-picture-"};
};

// Columns run fastest and count from 0, so the fourth line is "0 1", the start of the second row.
TEST_F(PictureCommandTest, PrintsEveryPixelRowByRow) {
    ToolRun run({"vyrn-tool", "picture", "pixels", Png()});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.stderrText, "");
    EXPECT_EQ(run.stdoutText, "0 0 1 2 3\n1 0 10 20 30\n2 0 255 254 253\n0 1 0 0 0\n1 1 100 0 9\n2 1 4 5 6\n");
}

// A box is X0 Y0 X1 Y1 with its end excluded: 1 0 3 1 gives columns 1 and 2 of row 0. Parts
// outside are cut away, so -5 1 1 99 leaves the one pixel at column 0, row 1. A box with nothing
// inside prints nothing and still succeeds.
TEST_F(PictureCommandTest, ABoxPrintsThePixelsInsideItCutToThePicture) {
    const struct {
        std::vector<std::string> box;
        const char* lines;
    } cases[] = {
        {{"1", "0", "3", "1"}, "1 0 10 20 30\n2 0 255 254 253\n"},
        {{"1", "1", "2", "2"}, "1 1 100 0 9\n"},
        {{"-5", "1", "1", "99"}, "0 1 0 0 0\n"},
        {{"2", "0", "2", "2"}, ""},
        {{"3", "0", "9", "2"}, ""},
        {{"0", "-9", "3", "0"}, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"vyrn-tool", "picture", "pixels", Png()};
        args.insert(args.end(), c.box.begin(), c.box.end());
        ToolRun run(args);
        EXPECT_EQ(run.status, 0) << c.box[0] << " " << c.box[1];
        EXPECT_EQ(run.stdoutText, c.lines) << c.box[0] << " " << c.box[1] << " " << c.box[2] << " " << c.box[3];
    }
}

// Bad arguments give status 2, a picture that cannot be read gives 1. A box needs four whole
// numbers, so a missing one, "x", "1x" and an empty argument are refused alike.
TEST_F(PictureCommandTest, WrongUsesAndUnreadablePicturesAreRefused) {
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"pixels"}, 2},
        {{"pixel", Png()}, 2},
        {{"pixels", Png(), "0", "0", "1"}, 2},
        {{"pixels", Png(), "0", "0", "1", "x"}, 2},
        {{"pixels", Png(), "0", "0", "1", "1x"}, 2},
        {{"pixels", Png(), "0", "0", "1", ""}, 2},
        {{"pixels", dir_.Path("missing.png")}, 1},
    };
    ASSERT_TRUE(dir_.Write("text.png", "not a picture"));
    for (const auto& c : cases) {
        std::vector<std::string> args = {"vyrn-tool", "picture"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ToolRun run(args);
        EXPECT_EQ(run.status, c.status) << args.back();
        // No pixel may be printed before a refusal, since a script reading the output would take
        // it for a result.
        EXPECT_EQ(run.stdoutText, "") << args.back();
        EXPECT_NE(run.stderrText, "") << args.back();
    }
    // A file that exists but is no PNG counts as unreadable, like the missing one.
    ToolRun text({"vyrn-tool", "picture", "pixels", dir_.Path("text.png")});
    EXPECT_EQ(text.status, 1);
    EXPECT_EQ(text.stdoutText, "");
}

} // namespace
