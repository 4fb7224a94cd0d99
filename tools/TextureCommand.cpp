// `texture build PNG FORMAT OUT`: a texture file from a PNG picture: the engine's 32-byte header
// (type 0, alpha scale 1, no anisotropy) followed by a texture palette of one image
// (Platform/Console/GX/TPL.h), its texels encoded into one of the pipe's formats; checked by the
// engine's own texture loader before it is written.
#include "Platform/Console/GX/GXTexFormat.h"
#include "Platform/Console/GX/TPL.h"
#include "Platform/Host/PngFile.h"
#include "Source/Engine/Graphics/Texture.h"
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
    World::WiiTextureFileHeader header{};
    header.textureType = 0;
    header.alphaScale = 1.0f;
    std::vector<unsigned char> file(sizeof header + TPLSize(&image, 1));
    std::memcpy(file.data(), &header, sizeof header);
    TPLWrite(&image, 1, file.data() + sizeof header);
    GXTexObj objects[Graphics::Texture::kMaxImages];
    int readWidth = 0, readHeight = 0;
    const World::WiiTextureFileHeader* readHeader = nullptr;
    if (Graphics::LoadTexture(objects, &readWidth, &readHeight, file.data(), static_cast<int>(file.size()), &readHeader) != 1) {
        std::fprintf(err, "vyrn-tool: the texture built from '%s' does not read back\n", pngPath);
        return 1;
    }
    if (!WriteWholeFile(outPath, file)) {
        std::fprintf(err, "vyrn-tool: cannot write '%s'\n", outPath);
        return 1;
    }
    std::fprintf(out, "%s: %ux%u %s, %zu bytes\n", outPath, width, height, formatName, file.size());
    return 0;
}

} // namespace

int RunTextureCommand(int argc, char** argv, std::FILE* out, std::FILE* err) {
    if (argc != 4 || std::strcmp(argv[0], "build") != 0) return kToolUsageStatus;
    return Build(argv[1], argv[2], argv[3], out, err);
}
