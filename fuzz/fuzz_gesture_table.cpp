// Gesture tables (input mapping assets) as the scene set-up reads them, stored pointers counting from
// the blob's start: every count and offset against the bytes there.
#include "Engine/Game/zVYRNContextActionGestureAsset.h"
#include "Platform/Host/Harness.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    // Messages about skipped entries would drown the fuzzer's own output.
    Host::GetHarness().SetCapture(true);
    Host::GetHarness().ClearCaptured();
    GestureData map[Zozu::END_eContextActionID_ENUM] = {};
    zVyrnGestureTableRead(data, static_cast<uint32_t>(size), 0, "fuzz", map);
    return 0;
}
