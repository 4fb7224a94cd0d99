// `strings build DESC OUT`: a string table blob from its readable description
// (tools/StringTableWriter.h), to be put in a pack with `file`.
#include "Source/Engine/World/StringsAssetBlobEntity.h"
#include "tools/StringTableWriter.h"
#include "tools/ToolCommand.h"
#include "tools/WholeFile.h"

#include <cstring>
#include <string>
#include <vector>

int RunStringsCommand(int argc, char** argv, std::FILE* out, std::FILE* err) {
    if (argc != 3 || std::strcmp(argv[0], "build") != 0) return kToolUsageStatus;
    std::vector<unsigned char> text;
    if (!ReadToolInput(argv[1], text, err)) return 1;
    std::vector<unsigned char> blob;
    std::string error;
    if (!StringTableTool::BuildStringTable(std::string(text.begin(), text.end()), argv[1], blob, error)) {
        std::fprintf(err, "vyrn-tool: %s\n", error.c_str());
        return 1;
    }
    if (!WriteWholeFile(argv[2], blob)) {
        std::fprintf(err, "vyrn-tool: cannot write '%s'\n", argv[2]);
        return 1;
    }
    const uint32_t count = reinterpret_cast<const World::StringsBlobAsset*>(blob.data())->count;
    std::fprintf(out, "%s: a string table of %u entries\n", argv[2], count);
    return 0;
}
