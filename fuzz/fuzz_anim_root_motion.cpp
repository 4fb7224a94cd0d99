// Animation blobs as the root-motion reader takes them from the disc.
#include "Engine/Core/x/xAnimRootMotion.h"
#include "Source/Engine/World/ComboAnimBlobAsset.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto* blob = reinterpret_cast<const World::ComboAnimBlobAssetV2*>(data);
    const float times[] = {-1.0f, 0.0f, 0.37f, 1e30f};
    xAnimRootMotion motion;
    for (float t : times) xAnimReadRootMotion(blob, size, t, motion);
    return 0;
}
