// vyrn-tool texture build: a PNG picture in, a texture file out that binds and decodes back to the
// picture (exactly, for colours each format holds).
#include "Platform/Console/GX/GX.h"
#include "Platform/Console/GX/GXTexFormat.h"
#include "Platform/Host/PngFile.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Gives each test a fresh folder under /tmp, so the fixed file names used below cannot meet those
// of another run.
class TextureCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/vyrn-texture-XXXXXX";
        // mkdtemp fills in the X's of the array itself, and that finished name becomes the folder.
        ASSERT_NE(mkdtemp(name), nullptr);
        dir_ = name;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    // A file that cannot be opened reads as empty, which the size check in the round trip then
    // catches.
    std::vector<uint8_t> Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string dir_;
};

struct Color {
    uint8_t r, g, b, a;
};

struct RoundTrip {
    const char* format;
    Color colors[4]; // the picture's quarters; each is held exactly by the format
};

// A 12 x 10 picture (no whole number of tiles in either direction) of four coloured quarters.
std::vector<uint8_t> Quarters(const Color (&c)[4], uint32_t w, uint32_t h) {
    std::vector<uint8_t> rgba(w * h * 4);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            // The lower half adds 2 and the right half adds 1. In a 12 x 10 picture, pixel (7, 2)
            // takes c[1] and pixel (7, 5) takes c[3].
            const Color& q = c[(y < h / 2 ? 0 : 2) + (x < w / 2 ? 0 : 1)];
            uint8_t* p = rgba.data() + 4 * (y * w + x);
            p[0] = q.r, p[1] = q.g, p[2] = q.b, p[3] = q.a;
        }
    return rgba;
}

TEST_F(TextureCommandTest, APictureBuiltIntoEachFormatDecodesBackToItsColours) {
    // The colours survive because each channel is a value its bit width expands to. Five bits of
    // 16 give 0x84, six bits of 32 give 0x82, four bits give multiples of 17, and RGB5A3's three
    // alpha bits of 6 give 0xDB. The intensity formats I8 and I4 decode to one value in all four
    // channels, alpha included. A new colour must obey the same rule or the exact comparison
    // fails.
    const RoundTrip cases[] = {
        {"RGBA8", {{1, 2, 3, 4}, {255, 128, 0, 255}, {9, 200, 77, 0}, {255, 255, 255, 254}}},
        {"RGB565", {{255, 0, 0, 255}, {0, 255, 0, 255}, {0x84, 0x82, 0x84, 255}, {0, 0, 0, 255}}},
        {"RGB5A3", {{255, 0, 255, 255}, {0x84, 0x84, 0x84, 255}, {0x11, 0x22, 0x33, 0x00}, {0xFF, 0xEE, 0xDD, 0xDB}}},
        {"I8", {{0, 0, 0, 0}, {1, 1, 1, 1}, {128, 128, 128, 128}, {255, 255, 255, 255}}},
        {"I4", {{0, 0, 0, 0}, {17, 17, 17, 17}, {136, 136, 136, 136}, {255, 255, 255, 255}}},
        {"IA8", {{5, 5, 5, 200}, {250, 250, 250, 0}, {0, 0, 0, 255}, {99, 99, 99, 99}}},
        {"IA4", {{17, 17, 17, 255}, {255, 255, 255, 0}, {68, 68, 68, 136}, {0, 0, 0, 17}}},
        {"CMPR", {{255, 0, 0, 255}, {0, 0, 255, 255}, {0, 255, 0, 255}, {255, 255, 255, 255}}},
    };
    constexpr uint32_t kWidth = 12, kHeight = 10;
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.format);
        // CMPR keeps a colour per 4 x 4 block: its quarters are whole blocks.
        const uint32_t w = std::string(c.format) == "CMPR" ? 16 : kWidth, h = std::string(c.format) == "CMPR" ? 8 : kHeight;
        // At 16 x 8 each quarter is 8 x 4, two whole CMPR blocks. A 12 x 10 picture has quarters
        // of 6 x 5, whose borders would cut through blocks and mix colours.
        const std::vector<uint8_t> picture = Quarters(c.colors, w, h);
        ASSERT_TRUE(Host::WritePngRgba(Path("in.png").c_str(), w, h, picture.data()));
        const ToolRun run({"vyrn-tool", "texture", "build", Path("in.png"), c.format, Path("out.tpl")});
        ASSERT_EQ(run.status, 0) << run.stderrText;
        const std::vector<uint8_t> file = Read("out.tpl");
        EXPECT_EQ(run.stdoutText, Path("out.tpl") + ": " + std::to_string(w) + "x" + std::to_string(h) + " " + c.format + ", " +
                                      std::to_string(file.size()) + " bytes\n");

        // The engine's 32-byte header (type 0, alpha scale 1.0, no anisotropy), then the palette.
        ASSERT_GT(file.size(), 32u);
        const std::vector<uint8_t> header(file.begin(), file.begin() + 32);
        std::vector<uint8_t> expectedHeader(32, 0);
        // 0x3F800000 is 1.0 as a big-endian float; its last two bytes are already zero.
        expectedHeader[4] = 0x3F, expectedHeader[5] = 0x80;
        EXPECT_EQ(header, expectedHeader);
        // Offsets in the palette count from here, not from the start of the file, so the image
        // data below is found from this pointer and the bound size leaves out the 32 bytes.
        const uint8_t* paletteBytes = file.data() + 32;
        TPLPalette palette;
        ASSERT_TRUE(TPLBind(&palette, paletteBytes, static_cast<uint32_t>(file.size() - 32), "out.tpl"));
        ASSERT_EQ(palette.imageCount, 1u);
        const TPLHeader* image = TPLGet(&palette, 0);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width.Get(), w);
        EXPECT_EQ(image->height.Get(), h);
        EXPECT_STREQ(GXTex::FormatName(image->format), c.format);
        std::vector<uint8_t> decoded(w * h * 4);
        GXTex::Decode(paletteBytes + image->dataOffset.Get(), w, h, static_cast<GXTexFmt>(image->format.Get()), decoded.data());
        EXPECT_EQ(decoded, picture);
    }
}

TEST_F(TextureCommandTest, BadPicturesFormatsAndUsesAreRefused) {
    const uint8_t pixel[4] = {1, 2, 3, 4};
    // The picture is a good one, so the format name is the only fault in this run.
    ASSERT_TRUE(Host::WritePngRgba(Path("one.png").c_str(), 1, 1, pixel));
    const ToolRun format({"vyrn-tool", "texture", "build", Path("one.png"), "RGB888", Path("out.tpl")});
    EXPECT_EQ(format.status, 1);
    EXPECT_EQ(format.stderrText, "vyrn-tool: unknown texture format 'RGB888' (I4, I8, IA4, IA8, RGB565, RGB5A3, RGBA8, CMPR)\n");

    // The file exists but holds no PNG, so the failure comes from its content; only the path is
    // looked for in the message.
    std::ofstream(Path("text.png")) << "not a picture";
    const ToolRun text({"vyrn-tool", "texture", "build", Path("text.png"), "I8", Path("out.tpl")});
    EXPECT_EQ(text.status, 1);
    EXPECT_NE(text.stderrText.find(Path("text.png")), std::string::npos) << text.stderrText;

    // One pixel past the width limit, at four bytes a pixel.
    const std::vector<uint8_t> wide(1025 * 4, 0);
    ASSERT_TRUE(Host::WritePngRgba(Path("wide.png").c_str(), 1025, 1, wide.data()));
    const ToolRun tooWide({"vyrn-tool", "texture", "build", Path("wide.png"), "I8", Path("out.tpl")});
    EXPECT_EQ(tooWide.status, 1);
    EXPECT_NE(tooWide.stderrText.find("at most 1024x1024"), std::string::npos) << tooWide.stderrText;
    // Checked after three refused builds that named this output: none of them may have created it.
    EXPECT_FALSE(std::filesystem::exists(Path("out.tpl")));

    // OUT is left off, which is a wrong use with status 2, not a failed build with status 1.
    const ToolRun usage({"vyrn-tool", "texture", "build", Path("one.png"), "I8"});
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.stderrText.find("texture build PNG FORMAT OUT"), std::string::npos);
}

} // namespace
