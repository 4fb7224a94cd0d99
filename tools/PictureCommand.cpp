// `picture pixels PNG [LEFT TOP RIGHT BOTTOM]`: the colours of a PNG picture as text, one
// "X Y R G B" line per pixel, row by row: what the command-line checks read from the game's dumped
// frames, printed by one program instead of a decode, a dump and a reformatting of every pixel.
#include "Platform/Host/PngFile.h"
#include "tools/ToolCommand.h"

#include <charconv>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The largest side of a picture read: four times a frame's width, and far above any dumped frame.
constexpr uint32_t kMaxPictureSide = 4096;

bool ParseBoxSide(const char* text, long& value) {
    const char* end = text + std::strlen(text);
    const auto [at, error] = std::from_chars(text, end, value);
    return error == std::errc() && at == end && at != text;
}

// Appends "X Y R G B\n" to the line being built.
void AppendPixelLine(std::string& line, uint32_t x, uint32_t y, const uint8_t* rgba) {
    char buffer[40];
    char* at = buffer;
    for (const uint32_t v : {x, y, uint32_t{rgba[0]}, uint32_t{rgba[1]}, uint32_t{rgba[2]}}) {
        at = std::to_chars(at, buffer + sizeof buffer, v).ptr;
        *at++ = ' ';
    }
    at[-1] = '\n';
    line.append(buffer, at);
}

int PrintPixels(int argc, char** argv, std::FILE* out, std::FILE* err) {
    long box[4] = {0, 0, kMaxPictureSide, kMaxPictureSide};
    if (argc == 5) {
        for (int i = 0; i < 4; ++i)
            if (!ParseBoxSide(argv[i + 1], box[i])) {
                std::fprintf(err, "vyrn-tool: '%s' is not a whole number\n", argv[i + 1]);
                return kToolUsageStatus;
            }
    } else if (argc != 1) {
        return kToolUsageStatus;
    }
    std::vector<uint8_t> rgba;
    uint32_t width = 0, height = 0;
    const char* why = "";
    if (!Host::ReadPngRgba(argv[0], kMaxPictureSide, rgba, width, height, why)) {
        std::fprintf(err, "vyrn-tool: '%s': %s (at most %ux%u pixels)\n", argv[0], why, kMaxPictureSide, kMaxPictureSide);
        return 1;
    }
    // The part of the box inside the picture; a box beside it prints nothing.
    const auto clamp = [](long v, uint32_t side) { return static_cast<uint32_t>(v < 0 ? 0 : v > long(side) ? side : v); };
    const uint32_t left = clamp(box[0], width), top = clamp(box[1], height), right = clamp(box[2], width), bottom = clamp(box[3], height);
    std::string line;
    for (uint32_t y = top; y < bottom; ++y) {
        line.clear();
        for (uint32_t x = left; x < right; ++x) AppendPixelLine(line, x, y, rgba.data() + 4 * (size_t(y) * width + x));
        if (std::fwrite(line.data(), 1, line.size(), out) != line.size()) {
            std::fprintf(err, "vyrn-tool: the pixels cannot be written\n");
            return 1;
        }
    }
    return 0;
}

} // namespace

int RunPictureCommand(int argc, char** argv, std::FILE* out, std::FILE* err) {
    if (argc < 2 || std::strcmp(argv[0], "pixels") != 0) return kToolUsageStatus;
    return PrintPixels(argc - 1, argv + 1, out, err);
}
