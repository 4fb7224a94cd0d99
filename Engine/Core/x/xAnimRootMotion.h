#pragma once
// The motion an animation gives its character's root: per frame a translation, a yaw and a
// rotation (each present as the blob's flags say), read between the two frames around a time.

#include "Engine/Core/x/xQuat.h"
#include "Engine/Core/x/xVec3.h"

#include <cstdint>

namespace World {
struct ComboAnimBlobAssetV2;
}

struct xAnimRootMotion {
    xVec3 tran{0.0f, 0.0f, 0.0f};
    float yaw = 0.0f; ///< radians, within ±pi
    xQuat quat = g_IQ;
    bool hasTran = false, hasYaw = false, hasQuat = false;
};

/// The root motion of the `blobBytes`-byte blob at `time`: frame ⌊time × timeToFrames⌋ and the next
/// (at most frameDuration), the translation interpolated linearly, the yaw the shorter way round
/// and the rotation spherically. Times outside the clip hold its first or last frame. False, with a
/// report, when the blob is too short for its root rows.
bool xAnimReadRootMotion(const World::ComboAnimBlobAssetV2* blob, uint64_t blobBytes, float time, xAnimRootMotion& out);
