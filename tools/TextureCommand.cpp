// `texture build PNG FORMAT OUT`: a texture palette of one image (Platform/Console/GX/TPL.h) from a
// PNG picture, its texels encoded into one of the pipe's formats; checked by the palette's own reader
// before it is written.
#include "Platform/Console/GX/GXTexFormat.h"
#include "Platform/Console/GX/TPL.h"
#include "Platform/Host/PngFile.h"
#include "tools/ToolCommand.h"
#include "tools/WholeFile.h"

#include <cstring>
#include <vector>

namespace {

// The largest side a texture of the pipe has.
constexpr uint32_t kMaxSide = 1024;

int Build(const char* pngPath, const char* formatName, const char* outPath, std::FILE* out, std::FILE* err) {
    GXTexFmt format;
    if (!GXTex::FormatFromName(formatName, format)) {
        std::fprintf(err, "vyrn-tool: unknown texture format '%s' (I4, I8, IA4, IA8, RGB565, RGB5A3, RGBA8, CMPR)\n", formatName);
        return 1;
    }
    std::vector<uint8_t> rgba;
    uint32_t width = 0, height = 0;
    const char* why = "";
    if (!Host::ReadPngRgba(pngPath, kMaxSide, rgba, width, height, why)) {
        std::fprintf(err, "vyrn-tool: '%s': %s (at most %ux%u pixels)\n", pngPath, why, kMaxSide, kMaxSide);
        return 1;
    }
    const TPLImageSource image = {rgba.data(), static_cast<uint16_t>(width), static_cast<uint16_t>(height), format, GX_REPEAT, GX_REPEAT, GX_LINEAR};
    std::vector<unsigned char> palette(TPLSize(&image, 1));
    TPLWrite(&image, 1, palette.data());
    TPLPalette check;
    if (!TPLBind(&check, palette.data(), static_cast<uint32_t>(palette.size()), outPath)) {
        std::fprintf(err, "vyrn-tool: the texture built from '%s' does not read back\n", pngPath);
        return 1;
    }
    if (!WriteWholeFile(outPath, palette)) {
        std::fprintf(err, "vyrn-tool: cannot write '%s'\n", outPath);
        return 1;
    }
    std::fprintf(out, "%s: %ux%u %s, %zu bytes\n", outPath, width, height, formatName, palette.size());
    return 0;
}

} // namespace

int RunTextureCommand(int argc, char** argv, std::FILE* out, std::FILE* err) {
    if (argc != 4 || std::strcmp(argv[0], "build") != 0) return kToolUsageStatus;
    return Build(argv[1], argv[2], argv[3], out, err);
}
