#include "Engine/Core/x/xString.h"
#include "tools/ToolCommand.h"

int RunHashCommand(int argc, char** argv, std::FILE* out, std::FILE*) {
    if (argc < 1) return kToolUsageStatus;
    for (int i = 0; i < argc; ++i) std::fprintf(out, "%s\t0x%08X\n", argv[i], xStrHash(argv[i]));
    return 0;
}
