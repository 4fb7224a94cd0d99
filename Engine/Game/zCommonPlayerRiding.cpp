// A character carried by the object it rides: each move of the driver moves the character with it,
// turns it with the driver's yaw when the link asks, keyframes its body along and tells the next
// frame's begin how far the ride moved it.
#include "Engine/Game/zCommonPlayer.h"

#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xModel.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"

namespace {

// While jumping or falling the character leaves what it rode.
constexpr uint32_t kRidingJumpAction = 5, kRidingFallAction = 6;

} // namespace

void zCommonPlayer::DriveCauseMove(xMat4x3* parent, xMat4x3*, xMat4x3* lastMat, xMat4x3*, bool translateOnly, bool rotate, float,
                                   float keyframeTime) {
    if (!frame) return;
    const uint32_t action = actionManager.GetCurrentActionID();
    if (action == kRidingJumpAction || action == kRidingFallAction || zPlayer::SkipCharacterProxyHavokUpdate()) return;

    // The driver's motion since its last move: its previous inverse first, then its new matrix.
    xMat4x3 delta{};
    xMat4x3Mul(&delta, lastMat, parent);
    const xVec3 from = frame->mat.pos;
    xVec3 carried{};
    xMat4x3ToWorld(&carried, &delta, &from);

    if (translateOnly && !rotate) {
        (transl ? transl : xEntDefaultTranslate)(this, nullptr, &delta);
    } else {
        frame->mat.pos = carried;
        if (rotate) {
            xMat4x3 previous{};
            xMat4x3Invert(&previous, lastMat);
            xMat3x3RMulRotY(&frame->mat, &frame->mat, xMat3x3GetYaw(*parent) - xMat3x3GetYaw(previous));
        }
        if (ogModel) *xModelMat(ogModel) = frame->mat;
    }
    xEntKeepRowLengths(frame->mat);
    xEntDriveBodies(this, keyframeTime);

    const xVec3& at = frame->mat.pos;
    if (pCharacterProxy) pCharacterProxy->setPosition({at.x, at.y, at.z});
    neoDriveDpos = {carried.x - from.x, carried.y - from.y, carried.z - from.z};
    neoMountMoved = true;
}

bool zCommonPlayer::MountCheck(const World::xOGEntity* device) {
    const uint32_t action = actionManager.GetCurrentActionID();
    if (action == kRidingJumpAction || action == kRidingFallAction) return false;
    return zPlayer::MountCheck(device);
}
