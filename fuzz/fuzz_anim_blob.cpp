// A compressed animation blob as the engine reads it: whatever the check accepts is evaluated at
// times before, inside and past the clip, into outputs sized by its own counts.
#include "Engine/Core/x/AnimDAE.h"
#include "Source/Engine/World/ComboAnimBlobAsset.h"
#include "Source/Engine/World/ComboAnimBlobCheck.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Placed on a multiple of 16, as a pack places a blob, and exactly as long as the input.
    std::vector<unsigned char> room(size + 16);
    unsigned char* at = room.data() + (16 - reinterpret_cast<uintptr_t>(room.data()) % 16) % 16;
    if (size) std::memcpy(at, data, size);
    World::ComboAnimBlobFault fault;
    if (!World::CheckComboAnimBlob(at, size, fault)) {
        if (fault.text[0] == '\0') __builtin_trap();
        return 0;
    }
    const auto& blob = *reinterpret_cast<const World::ComboAnimBlobAssetV2*>(at);
    std::vector<xVec3> translations(blob.jointCount), scales(blob.jointCount);
    std::vector<xQuat> rotations(blob.jointCount);
    std::vector<float> morphs(blob.morphCount);
    const float duration = blob.duration;
    for (float time : {-1.0f, 0.0f, duration * 0.37f, duration, 1e9f, NAN}) {
        xModelInstance::ModelVisibility vis{};
        AnimDAE::Eval(at, time, translations.data(), scales.data(), rotations.data(), morphs.data(), &vis);
        if (vis.visCount > xModelInstance::ModelVisibility::kMaxParts) __builtin_trap();
        std::vector<float> wide(4 * size_t{blob.jointCount});
        blob.RefEvalJoints(time, wide.data(), nullptr, wide.data(), 16);
    }
    return 0;
}
