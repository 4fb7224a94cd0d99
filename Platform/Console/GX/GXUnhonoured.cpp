/*
 * Prints one console line for each kind of unsupported setting, remembering in the pipe state
 * which were already reported.
 */
#include "Platform/Console/GX/GXUnhonoured.h"

#include "Platform/Console/GX/GXState.h"
#include "Platform/Console/OS/OS.h"

#include <cstdarg>
#include <cstdio>

namespace GXInternal {

void ReportUnhonoured(Unhonoured what, const char* format, ...) {
    // One bit per kind, so uint8_t holds eight at most.
    const uint8_t bit = static_cast<uint8_t>(1u << static_cast<unsigned>(what));
    if (Pipe().unhonouredReported & bit) return;
    Pipe().unhonouredReported |= bit;
    char line[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    OSReport("GX: %s\n", line);
}

} // namespace GXInternal
