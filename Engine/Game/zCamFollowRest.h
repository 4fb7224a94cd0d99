#pragma once
// The follow camera's tuning and its vertical rest parameter: v = `vOffset` (-1 to 1) selects the
// rest elevation, the default distance and the pitch offset; the camera tweaks add their share.

#include "Engine/Game/zCamDriver.h"

namespace zCamFollowNS {
namespace tweak {
extern const zCamBlendValues followBlendValues;
} // namespace tweak

/// The rest elevation of v (radians): 13 + 20v degrees below 0, 13 + 56v above; in close-up 1 + 8v
/// and 1 + 68v.
float getRestPhi(const zCamRestConfig& rest);
/// 8 + 4.5v below 0, 8 + 0.5v above, plus the distance tweak; in close-up 2.4 - 1.1v and 2.4 + 6.1v.
/// The viewport is not used.
float getCurrentDefaultDistance(const zCamRestConfig& rest, int viewport);
/// 15 + 4v degrees below 0, 15 - 7v above, plus the pitch tweak (radians).
float getRestPitchOffset(const zCamRestConfig& rest);
/// v from an elevation (the inverse of getRestPhi, clamped to [-1, 1]); the camera holds still.
void adjustRestPosition(float phi, zCamRestConfig& rest);
/// Narrows the bounds `vOffset` returns within: the upper one down to v (the lower too when v is
/// below it), or the lower one up to v.
void adjustRestMaxOffset(float v, zCamRestConfig& rest);
void adjustRestMinOffset(float v, zCamRestConfig& rest);
} // namespace zCamFollowNS
