// The harness's text inputs: clock scripts and console settings files.
#include "Platform/Host/Harness.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Host::Harness& h = Host::GetHarness();
    const char* text = reinterpret_cast<const char*>(data);
    h.ParseClockScript(text, size, "fuzz");
    h.ParseSettings(text, size, "fuzz");
    return 0;
}
