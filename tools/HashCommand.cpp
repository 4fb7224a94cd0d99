/*
 * Prints names with their 32-bit hashes or event ids, one tab-separated pair a line.
 */
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "tools/ToolCommand.h"

int RunHashCommand(int argc, char** argv, std::FILE* out, std::FILE*) {
    if (argc < 1) return kToolUsageStatus;
    for (int i = 0; i < argc; ++i) std::fprintf(out, "%s\t0x%08X\n", argv[i], xStrHash(argv[i]));
    return 0;
}

int RunEventsCommand(int argc, char**, std::FILE* out, std::FILE*) {
    if (argc != 0) return kToolUsageStatus;
    unsigned int id = 0;
    // A null name ends the list; the same call sets the printed `id`.
    for (int i = 0; const char* name = xWMLTypesEventNameAt(i, &id); ++i) std::fprintf(out, "%s\t0x%08X\n", name, id);
    return 0;
}
