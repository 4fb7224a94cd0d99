#include "Platform/Host/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace Host {

void AssertFailed(const char* condition, const char* file, int line) {
    // Straight to standard error: captured debug output would hide the message from the developer.
    std::fprintf(stderr, "vyrn: %s:%d: broken invariant: %s\n", file, line, condition);
    std::fflush(stderr);
    std::abort();
}

} // namespace Host
