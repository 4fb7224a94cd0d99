// `font build DESC OUT`: the glyph asset and the font record of a fixed-width bitmap font, as
// pack-description text, from its readable description (tools/FontDescription.h).
#include "tools/FontDescription.h"
#include "tools/ToolCommand.h"
#include "tools/WholeFile.h"

#include <cstring>
#include <string>
#include <vector>

int RunFontCommand(int argc, char** argv, std::FILE* out, std::FILE* err) {
    if (argc != 3 || std::strcmp(argv[0], "build") != 0) return kToolUsageStatus;
    std::vector<unsigned char> text;
    if (!ReadToolInput(argv[1], text, err)) return 1;
    std::string blobs, error;
    if (!FontTool::BuildFontBlobs(std::string(text.begin(), text.end()), argv[1], blobs, error)) {
        std::fprintf(err, "vyrn-tool: %s\n", error.c_str());
        return 1;
    }
    if (!WriteWholeFile(argv[2], std::vector<unsigned char>(blobs.begin(), blobs.end()))) {
        std::fprintf(err, "vyrn-tool: cannot write '%s'\n", argv[2]);
        return 1;
    }
    std::fprintf(out, "%s: the glyph asset and the font record of a font\n", argv[2]);
    return 0;
}
