// A fuzz target whose input "PANIC" ends its program through the console's panic, as a broken
// invariant of a loader would: the test of how a fuzzing run reports a panic.
#include "Platform/Console/OS/OS.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size >= 5 && std::memcmp(data, "PANIC", 5) == 0) OSPanic(__FILE__, __LINE__, "the probe was asked to panic\n");
    return 0;
}
