// `wallnet build DESC OUT`: a wall net's record, as pack-description text, from the readable
// description of the net (tools/WallNetDescription.h).
#include "tools/ToolCommand.h"
#include "tools/WallNetDescription.h"
#include "tools/WholeFile.h"

#include <cstring>
#include <string>
#include <vector>

int RunWallNetCommand(int argc, char** argv, std::FILE* out, std::FILE* err) {
    if (argc != 3 || std::strcmp(argv[0], "build") != 0) return kToolUsageStatus;
    std::vector<unsigned char> text;
    if (!ReadToolInput(argv[1], text, err)) return 1;
    std::string blob, error;
    if (!WallNetTool::BuildWallNetBlob(std::string(text.begin(), text.end()), argv[1], blob, error)) {
        std::fprintf(err, "vyrn-tool: %s\n", error.c_str());
        return 1;
    }
    if (!WriteWholeFile(argv[2], std::vector<unsigned char>(blob.begin(), blob.end()))) {
        std::fprintf(err, "vyrn-tool: cannot write '%s'\n", argv[2]);
        return 1;
    }
    std::fprintf(out, "%s: the record of a wall net\n", argv[2]);
    return 0;
}
