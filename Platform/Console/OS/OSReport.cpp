/*
 * Formats messages and passes them to the harness's debug output; a panic writes its location and
 * message first, then asks the harness to exit with code 1.
 */
#include "Platform/Console/OS/OS.h"

#include "Platform/Host/Harness.h"

#include <cstdio>

void OSVReport(const char* format, va_list args) {
    // Formatted on the stack: the report of a failed allocation must not allocate.
    char text[2048];
    int n = std::vsnprintf(text, sizeof text, format, args);
    if (n < 0) return;
    // vsnprintf returns the untruncated length: a 3000-character message is cut to 2047, the
    // buffer less its terminator.
    if (static_cast<size_t>(n) >= sizeof text) n = sizeof text - 1;
    Host::GetHarness().DebugWrite(text, static_cast<size_t>(n));
}

void OSReport(const char* format, ...) {
    va_list args;
    va_start(args, format);
    OSVReport(format, args);
    va_end(args);
}

void OSPanic(const char* file, int line, const char* format, ...) {
    OSReport("PANIC in %s:%d: ", file, line);
    va_list args;
    va_start(args, format);
    OSVReport(format, args);
    va_end(args);
    Host::GetHarness().Exit(Host::ExitKind::Panic, 1);
}
