#include "Platform/Console/VI/VI.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"

#include <atomic>

namespace {
std::atomic<bool> gPendingBlack{true};
std::atomic<bool> gBlack{true};
std::atomic<uint32_t> gRetraces{0};
std::atomic<VIRetraceCallback> gPostRetrace{nullptr};
} // namespace

void VIWaitForRetrace() {
    Host::GetHarness().WaitForRetrace();
    const uint32_t retraces = gRetraces.fetch_add(1) + 1;
    OSFireDueAlarms();
    if (const VIRetraceCallback callback = gPostRetrace.load()) callback(retraces);
}

VIRetraceCallback VISetPostRetraceCallback(VIRetraceCallback callback) { return gPostRetrace.exchange(callback); }

void VISetBlack(bool black) { gPendingBlack = black; }
void VIFlush() { gBlack = gPendingBlack.load(); }
bool VIIsBlack() { return gBlack; }
VITVFormat VIGetTvFormat() { return Host::GetHarness().Settings().pal ? VI_PAL : VI_NTSC; }
uint32_t VIGetRetraceCount() { return gRetraces; }
