/*
 * Samples a blob's root rows at one time. The flags decide which channels a row holds and so its
 * length in floats; within a row the order is translation, yaw, rotation. Both size checks come
 * before any row is read, and a failed one leaves the caller with a default result. The two rows
 * around the time are then mixed with one shared fraction.
 */
#include "Engine/Core/x/xAnimRootMotion.h"

#include "Engine/Core/x/xMath.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/World/ComboAnimBlobAsset.h"

#include <algorithm>
#include <cmath>

namespace {

using Blob = World::ComboAnimBlobAssetV2;

// The remainder keeps the sign of its dividend, so a negative one is lifted by a full turn. 1.5 pi
// becomes 2.5 pi, then 0.5 pi, then -0.5 pi.
float WrapAngle(float a) {
    a = std::fmod(a + kPi, 2.0f * kPi);
    if (a < 0.0f) a += 2.0f * kPi;
    return a - kPi;
}

// Float k of root row `frame`.
float RowValue(const unsigned char* rows, uint64_t rowFloats, uint32_t frame, int k) {
    const auto* v = reinterpret_cast<const BE<float>*>(rows + (uint64_t{frame} * rowFloats + static_cast<uint64_t>(k)) * 4);
    return v->Get();
}

} // namespace

bool xAnimReadRootMotion(const World::ComboAnimBlobAssetV2* blob, uint64_t blobBytes, float time, xAnimRootMotion& out) {
    out = xAnimRootMotion{};
    if (blobBytes < sizeof(World::ComboAnimBlobAssetV2)) {
        OSReport("root motion: a blob of %llu bytes has no header\n", static_cast<unsigned long long>(blobBytes));
        return false;
    }
    const uint16_t flags = blob->flags.Get();
    out.hasTran = flags & Blob::kChannels3;
    out.hasYaw = flags & Blob::kChannels1;
    out.hasQuat = flags & Blob::kChannels4;
    const uint64_t rowFloats = (out.hasTran ? 3 : 0) + (out.hasYaw ? 1 : 0) + (out.hasQuat ? 4 : 0);
    const uint32_t last = blob->frameDuration.Get();
    const uint64_t rowsAt = blob->RootDataOffset();
    // The last frame index is itself a row, hence the + 1. With translation and yaw, 4 floats, and
    // a last index of 10, the rows take 11 * 4 * 4 = 176 bytes. The product is formed in 64 bits,
    // so a huge frame count cannot wrap past the test.
    if (rowsAt + (uint64_t{last} + 1) * rowFloats * 4 > blobBytes) {
        OSReport("root motion: the root rows of %u frames run past the blob's %llu bytes\n", last + 1, static_cast<unsigned long long>(blobBytes));
        out = xAnimRootMotion{};
        return false;
    }
    if (rowFloats == 0) return true;
    // A position that is not a number (bad frame rate) holds the first frame.
    const float position = time * blob->timeToFrames.Get();
    // The clamp would hand a NaN back unchanged, and converting that to an integer is undefined.
    const float at = std::isnan(position) ? 0.0f : std::clamp(position, 0.0f, static_cast<float>(last));
    const auto frame = static_cast<uint32_t>(at);
    // On the last frame both rows are the same one, so nothing is read beyond it.
    const uint32_t next = std::min(frame + 1, last);
    const float f = at - static_cast<float>(frame);
    const unsigned char* rows = reinterpret_cast<const unsigned char*>(blob) + rowsAt;
    const auto lerp = [&](int k) { return RowValue(rows, rowFloats, frame, k) + f * (RowValue(rows, rowFloats, next, k) - RowValue(rows, rowFloats, frame, k)); };
    int k = 0;
    if (out.hasTran) {
        out.tran = {lerp(0), lerp(1), lerp(2)};
        k = 3;
    }
    if (out.hasYaw) {
        const float a = RowValue(rows, rowFloats, frame, k), b = RowValue(rows, rowFloats, next, k);
        // From 3.0 to -3.0 the difference of -6.0 wraps to about 0.283, so a quarter of the way
        // gives 3.07 and not 1.5.
        out.yaw = WrapAngle(a + f * WrapAngle(b - a));
        ++k;
    }
    if (out.hasQuat) {
        const xQuat a{{RowValue(rows, rowFloats, frame, k), RowValue(rows, rowFloats, frame, k + 1), RowValue(rows, rowFloats, frame, k + 2)},
                      RowValue(rows, rowFloats, frame, k + 3)};
        const xQuat b{{RowValue(rows, rowFloats, next, k), RowValue(rows, rowFloats, next, k + 1), RowValue(rows, rowFloats, next, k + 2)},
                      RowValue(rows, rowFloats, next, k + 3)};
        xQuatSlerp(&out.quat, &a, &b, f);
    }
    return true;
}
