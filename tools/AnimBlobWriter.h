#pragma once
// Writes an animation description (tools/AnimDescription.h) as a compressed animation blob, the
// record the engine's animation entities check and decode (Source/Engine/World/ComboAnimBlobAsset.h).
// One joint segment covers the clip: keyed rotations become single streams of packed quaternions,
// keyed translations and scales raw streams of floats, single values constants. The constant tables
// fall on multiples of 16 when the blob is placed on one, as packs place blobs.

#include "tools/AnimDescription.h"

#include <string>
#include <vector>

namespace AnimTool {

/// The blob of a description; false with a message when its keys do not fit one segment.
bool WriteAnimBlob(const AnimDescription& d, std::vector<unsigned char>& blob, std::string& error);

/// The three stored s16 of a unit quaternion (x, y, z, w): the largest component is left out and
/// recomputed by the decoder, the flag bits in the lowest bits say where it goes and its sign.
std::array<int16_t, 3> PackQuaternion(const std::array<double, 4>& q);

} // namespace AnimTool
