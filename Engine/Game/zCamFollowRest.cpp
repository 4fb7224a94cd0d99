/*
 * Maps the vertical rest parameter vOffset to elevation, distance and pitch offset through lines
 * whose slope changes at 0, and turns an elevation back into that parameter. The limit functions
 * narrow the parameter's range.
 */
#include "Engine/Game/zCamFollowRest.h"

#include "Engine/Game/zCameraTweak.h"

#include <algorithm>

namespace {

constexpr float kRestDegToRad = 3.1415927f / 180.0f;

// The centre and the degrees per unit of v below and above it.
struct RestLine {
    float centre, below, above;
    float At(float v) const { return centre + (v < 0.0f ? below : above) * v; }
};

constexpr RestLine kRestPhiNormal{13.0f, 20.0f, 56.0f};
constexpr RestLine kRestPhiCloseup{1.0f, 8.0f, 68.0f};
constexpr RestLine kRestDistNormal{8.0f, 4.5f, 0.5f};
// The negative lower slope makes the distance grow both ways from the centre: 3.5 at -1, 2.4 at 0,
// 8.5 at 1.
constexpr RestLine kRestDistCloseup{2.4f, -1.1f, 6.1f};
constexpr RestLine kRestPitchOffset{15.0f, 4.0f, -7.0f};

} // namespace

const zCamBlendValues zCamFollowNS::tweak::followBlendValues = {
    {0.3f, 15.0f},
    {0.4f, 0.3f, 0.5f, 0.1f, 2.0f, true},
    {0.1f, 1.0f, 0.02f, 0.039f, 0.05f, 4.0f, 30.0f, 0.1f, 1.0f},
    {0.5f, 1.0f, 0.0f},
    {0.01f},
    {0.6f, 0.6f, 0.8f, 0.3f, 1.2f, 0.5f},
};

float zCamFollowNS::getRestPhi(const zCamRestConfig& rest) {
    return (rest.doCloseup ? kRestPhiCloseup : kRestPhiNormal).At(rest.vOffset) * kRestDegToRad;
}

float zCamFollowNS::getCurrentDefaultDistance(const zCamRestConfig& rest, int) {
    if (rest.doCloseup) return kRestDistCloseup.At(rest.vOffset);
    return kRestDistNormal.At(rest.vOffset) + sCamTweakDistMultCur;
}

float zCamFollowNS::getRestPitchOffset(const zCamRestConfig& rest) { return kRestPitchOffset.At(rest.vOffset) * kRestDegToRad + sCamTweakPitchCur; }

void zCamFollowNS::adjustRestPosition(float phi, zCamRestConfig& rest) {
    const RestLine& line = rest.doCloseup ? kRestPhiCloseup : kRestPhiNormal;
    const float degrees = phi / kRestDegToRad - line.centre;
    // Inverts getRestPhi; the sign of the degrees can pick the slope because both elevation lines
    // rise throughout. Without closeup, 41 degrees gives 28 / 56 = 0.5.
    rest.vOffset = std::clamp(degrees / (degrees < 0.0f ? line.below : line.above), -1.0f, 1.0f);
    rest.holdStill = true;
}

// Only ever lowers the maximum, pulling the minimum along so the two never cross: limits -0.2 and
// 1 with v = -0.5 both become -0.5. The timer restarts even when neither moves.
void zCamFollowNS::adjustRestMaxOffset(float v, zCamRestConfig& rest) {
    rest.offsetReturnTimer = 0.0f;
    if (v < rest.vOffsetMax) {
        rest.vOffsetMax = v;
        if (v < rest.vOffsetMin) rest.vOffsetMin = v;
    }
}

void zCamFollowNS::adjustRestMinOffset(float v, zCamRestConfig& rest) {
    rest.offsetReturnTimer = 0.0f;
    if (v > rest.vOffsetMin) {
        rest.vOffsetMin = v;
        if (v > rest.vOffsetMax) rest.vOffsetMax = v;
    }
}
