/*
 * Holds the steps that swings on a hanging partner are built from: testing for a start, claiming
 * the bird's point, approaching the hold and flying off along a parabola. BirdSwingStartCheck only
 * looks, and TakeBird then claims the point and sets the landing target, which must be in place
 * before FlyFrom builds the path. Movement is written into the player's frame as a pending move or
 * turn, not applied directly.
 */
#include "Engine/Game/zVYRNHumanPlayerActionSwing.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xMath.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zQuibDanglePoint.h"
#include "Engine/Game/zQuibPlayer.h"
#include "Engine/Game/zQuibPlayerDangle.h"
#include "Source/Engine/World/xOGModel.h"

#include <cmath>

namespace {

// A turn this near the facing counts as done.
constexpr float kSwingTurnDone = 0.00001f;
// The package's clip for a state, not one of its side variations.
constexpr int kSwingAnyVariation = -1;
// The hold under the bird: back along the point's direction and down from its start position, and
// how far from it a swing may start, squared.
constexpr float kBirdHoldBack = 0.3f;
constexpr float kBirdHoldBelow = 5.5f;
// This is 2.5 squared, compared with a squared length so that no root is needed.
constexpr float kBirdHoldReachSq = 6.25f;

// Yaw runs from +z toward +x in the range 0 to 2 pi: +x gives pi/2, and -x gives -pi/2, which is
// raised to 3 pi/2.
float SwingYaw(const xVec3& v) {
    const float yaw = std::atan2(v.x, v.z);
    return yaw < 0.0f ? yaw + 2.0f * kPi : yaw;
}

} // namespace

void zVYRNHumanPlayerSwing::Timestep(float) {
    if (waitForLand && player->IsFloorColliding()) waitForLand = false;
}

uint32_t zVYRNHumanPlayerSwing::anAttachedCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    // Only the swings' own states lead to their grab.
    const auto* swing = static_cast<const zVYRNHumanPlayerSwing*>(DestinationVYRNAction(transition));
    return swing && swing->attached;
}

void zVYRNHumanPlayerSwing::FlyFrom(const xVec3& from, float apex) {
    xParabola::GenerateParabolaThroughApex(path, from, target, kFlightGravity, apex, kFlightEarlyLanding);
    timePassed = 0.0f;
}

void zVYRNHumanPlayerSwing::FollowPath(xEntFrame* frame) const {
    if (!frame) return;
    // Adds the gap between the frame's position and the path to any move already there. The time
    // is only read, so the caller has to advance timePassed.
    frame->dpos = xVec3Sum(frame->dpos, xVec3Difference(path.PositionAt(timePassed), frame->mat.pos));
    frame->mode |= kFrameDpos;
}

float zVYRNHumanPlayerSwing::LayerTime(const xAnimSingle* single) const {
    if (single) return single->Time;
    const xAnimPlay* play = player->ogModel ? player->ogModel->Anim : nullptr;
    return play && play->NumSingle > 0 ? play->Single[0].Time : 0.0f;
}

uint32_t zVYRNHumanPlayerSwing::StateFlags() const {
    const xAnimState* state = player->CurrentAnimState();
    return state ? state->UserFlags : 0;
}

zQuibPlayerDangle* zVYRNHumanPlayerSwing::BirdDangle() const {
    zPlayer* bird = GetPlayerByName(player, PLAYER_QUIB);
    // Any other current action of the bird gives null, which passes through BirdDanglePoint and
    // makes the start test fail.
    if (!bird || bird->actionManager.GetCurrentActionID() != zQuibActionID::Dangle) return nullptr;
    // The bird's table holds its dangle at its id.
    return static_cast<zQuibPlayerDangle*>(bird->actionManager.GetAction(zQuibActionID::Dangle));
}

zQuibDanglePoint* zVYRNHumanPlayerSwing::BirdDanglePoint() const {
    const zQuibPlayerDangle* dangle = BirdDangle();
    zInteractionVYRN* device = dangle ? dangle->theInteraction : nullptr;
    return device && device->GetType() == zQuibDanglePoint::kInteractionType ? static_cast<zQuibDanglePoint*>(device) : nullptr;
}

bool zVYRNHumanPlayerSwing::BirdHoldPoint(zQuibDanglePoint* point, xVec3& hold, xVec3& facing) const {
    if (!point) return false;
    xVec3 at{};
    point->GetStartPosition(player, at);
    point->GetStartDirection(player, facing);
    // For a start position of (0, 10, 0) and a direction of (0, 0, 1), the hold is (0, 4.5, -0.3).
    hold = xVec3Difference(at, xVec3Scaled(facing, kBirdHoldBack));
    hold.y -= kBirdHoldBelow;
    return true;
}

bool zVYRNHumanPlayerSwing::BirdSwingStartCheck() {
    if (!IsEnabled() || !StartComboCheck(nullptr, nullptr) || waitForLand) return false;
    zQuibDanglePoint* point = BirdDanglePoint();
    xVec3 hold{}, facing{};
    if (!point || point->holding || !BirdHoldPoint(point, hold, facing)) return false;
    const xVec3 at = player->frame ? player->frame->mat.pos : player->Position();
    return xVec3Difference(at, hold).length2() <= kBirdHoldReachSq;
}

void zVYRNHumanPlayerSwing::TakeBird() {
    target = player->frame ? player->frame->mat.pos : player->Position();
    if (const zQuibPlayerDangle* dangle = BirdDangle()) dangle->GetLandingPos(player, target);
    waitForLand = true;
    attached = false;
    // From here on BirdSwingStartCheck refuses this point, until holding is cleared.
    if (zQuibDanglePoint* point = BirdDanglePoint()) point->holding = true;
}

// The object must be cast back to the interface type it was handed over as, and only then to
// zPlayer. A direct cast from void* would skip the pointer adjustment between base and derived
// class.
void zQuibSwingBE(xAnimPlay*, xAnimState* state, void* object) {
    if (!state || !object) return;
    // The animation player hands its owner over as the effect interface of the player's entity.
    auto* p = static_cast<zPlayer*>(static_cast<xEffectAttachIntf*>(object));
    const auto* bird = static_cast<const zQuibPlayer*>(GetPlayerByName(p, PLAYER_QUIB));
    zQuibDanglePoint* point = bird ? bird->dangleLink : nullptr;
    zAnimPackage* package = point ? point->GetAnimPackage(p->eName) : nullptr;
    if (void* data = package ? package->GetRawData(p->eName, state->ID, kSwingAnyVariation) : nullptr) xAnimSetRawData(state, data, 0);
}

bool zSwingTurnToward(xEntFrame* frame, const xVec3& facing, float rate, float dt) {
    if (!frame) return true;
    float turn = SwingYaw(facing) - SwingYaw(frame->mat.at);
    // Takes the shorter way round: from 350 to 10 degrees the difference is -340, which becomes
    // +20.
    if (turn > kPi) turn -= 2.0f * kPi;
    else if (turn < -kPi) turn += 2.0f * kPi;
    if (std::fabs(turn) <= kSwingTurnDone) return true;
    const float limit = rate * dt;
    // With a limit of 0.1, a turn of 0.25 takes steps of 0.1, 0.1 and 0.05, and the call after the
    // last one returns true. Only the angle is written; the rotation axis stays as the frame has
    // it.
    frame->drot.angle = std::fmax(-limit, std::fmin(limit, turn));
    frame->mode |= kFrameDrot;
    return false;
}

bool zSwingMoveToward(xEntFrame* frame, const xVec3& from, const xVec3& goal, float speed, float dt) {
    if (!frame) return true;
    const xVec3 delta = xVec3Difference(goal, from);
    const float distance = delta.length();
    const float step = speed * dt;
    // A distance of zero counts as reached for any step that is not negative, which avoids
    // dividing by it below. At speed 10 and dt 0.05 the step is 0.5: a gap of 2 is scaled by 0.25,
    // while a gap of 0.3 is covered whole and reported as reached in the same call.
    const bool reached = distance <= step;
    frame->dpos = xVec3Sum(frame->dpos, reached ? delta : xVec3Scaled(delta, step / distance));
    frame->mode |= kFrameDpos;
    return reached;
}
