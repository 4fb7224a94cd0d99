// The flight step: the arena's bound, banking turns, stall and ceiling, weapon chases, special moves
// along a curve, autopilot turns and bounces steer the goals; the controllers integrate them into a
// new attitude; speed and position follow.
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xMath.h"
#include "Engine/Game/zBiplaneCurve.h"
#include "Engine/Game/zBiplanePlayer.h"
#include "Engine/Game/zCamBiplaneGlide.h"
#include "Platform/Physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

using namespace zCamBiplaneGlideNS;

namespace {

// Lengths, components and signs at or below this count as zero, which keeps short vectors out of
// divisions.
constexpr float kFlightZero = 0.00001f;
// Used twice: on the shorter horizontal side of the world box for the turn-back radius, and on its
// height for the ceiling. A box 1000 by 600 gives a radius of 240.
constexpr float kFlightArenaShare = 0.4f;
constexpr float kFlightTurnBackAngle = 1.9198622f; // 110 degrees
constexpr float kFlightTurnBackShare = 0.05f;
constexpr float kFlightCeiling = 800.0f;
constexpr float kFlightBankThreshold = 0.17453292f; // 10 degrees
constexpr float kFlightAutoLevelSeconds = 5.0f;
// Half a turn in the units of `roll`: 2.4 times 75 degrees is 180.
constexpr float kFlightHalfRollTurn = 2.4f;
constexpr float kFlightSmSpeedAccel = 20.0f, kFlightSmSpeedMax = 40.0f;
constexpr float kFlightCruiseRelax = 20.0f;
constexpr float kFlightEngineBoost = 0.99f, kFlightEngineBrake = 0.01f, kFlightEngineCruise = 0.45f;
constexpr float kFlightBounceLift = 10.0f;

float FlightSign(float v) { return v > 0.0f ? 1.0f : v < 0.0f ? -1.0f : 0.0f; }
// Unlike `FlightSign`, this has a dead band, so tiny rounding residue gives 0 instead of a full
// left or right command.
float FlightSignOrZero(float v) { return v > kFlightZero ? 1.0f : v < -kFlightZero ? -1.0f : 0.0f; }
float FlightClampUnit(float v) { return std::clamp(v, -1.0f, 1.0f); }

xMat3x3 FlightAxes(const xQuat& q) {
    xMat3x3 m;
    xQuatToMat(&q, &m);
    return m;
}

// (x, z) normalised; zero when it is too short to have a direction.
xVec2 FlightFlatUnit(float x, float z) {
    const float length = std::sqrt(x * x + z * z);
    if (length <= kFlightZero) return {0.0f, 0.0f};
    return {x / length, z / length};
}

// Flat vectors hold world z in their `y`, so both arguments must be built from (x, z).
float FlightFlatDot(xVec2 a, xVec2 b) { return a.x * b.x + a.y * b.y; }

// Whole turns of `turn` added or taken away until v lies in [low, low + turn).
float FlightWrap(float v, float low, float turn) {
    while (v < low) v += turn;
    while (v >= low + turn) v -= turn;
    // The range is half open: with low -1.2 and turn 4.8, a value of 4.8 comes back as 0, and 3.6
    // becomes -1.2.
    return v;
}

bool FlightInFlyAndShoot(zBiplanePlayer* plane) {
    return plane->actionManager.GetCurrentActionID() == zBiplanePlayerNS::kFlyAndShootAction;
}

} // namespace

// One frame of flight. The goals are chosen first, the controllers move pitch, roll and heading
// toward them, `BuildRotation` turns those into quaternions, and only then does the position
// advance along the new nose. Does nothing without a plane, and the helpers below rely on that
// check.
void zCamBiplaneGlide::UpdateFlightTransfrom(float dt) {
    zBiplanePlayer* plane = Plane(player);
    if (!plane) return;
    firstFrame = false;
    prevFlightOrientation = flightOrientation;
    prevPitchedOrientation = pitchedOrientation;
    prevFlightCamOrientation = flightCamOrientation;
    prevFlightPos = flightPos;

    // The default turn follows the bank goal. A weapon chase or the autopilot may overwrite it
    // further down, so this has to come first.
    goalYaw = -goalRoll;
    if (goalPitch > 0.95f) goalPitch = 1.0f;
    else if (goalPitch < -0.95f) goalPitch = -1.0f;

    // Outside the bound the turn-back owns the attitude, so steering and `BuildRotation` are
    // skipped. Speed and position still advance below, which carries the plane back in.
    if (!TurnBackAtBound()) {
        float headingChange = 0.0f;
        const xMat3x3 flight = FlightAxes(flightOrientation);
        const float bank = xTrig::Asin(FlightClampUnit(flight.right.y));
        if (std::fabs(bank) >= kFlightBankThreshold) {
            // A banked plane turns even without stick. The curve is quadratic in the height of the
            // wing: just past 10 degrees it adds about 0.02 to the yaw goal, and with the wings
            // vertical the full 0.2.
            const float t = (std::fabs(flight.right.y) - 0.1f) / 0.9f;
            goalYaw += 0.2f * (flight.right.y < 0.0f ? 1.0f : -1.0f) * (0.9f * t * t + 0.1f);
        }
        const PhysicsKit::PhysicsWorld* world = xHavok_GetWorld();
        const float ceiling =
            world ? std::min(kFlightCeiling, kFlightArenaShare * (world->info().boxMax.y - world->info().boxMin.y)) : kFlightCeiling;
        // `mat` is the camera's matrix from the last placement. Once the view points more than 30
        // degrees below the horizon (`at.y` under -0.5), the dive is established and normal
        // steering resumes even if the plane is still slow or high.
        if ((speed <= 1.0f || mat.pos.y >= ceiling) && mat.at.y >= -0.5f) {
            // Stalled or too high: the nose goes straight down and the pilot's input waits.
            roll = yaw = 0.0f;
            // One quarter turn is straight down. Braking is dropped so that `StepSpeed` can build
            // speed again instead of holding the brake speed.
            pitch = 1.0f;
            braking = false;
        } else {
            // The order is a priority: a weapon chase shuts out the special move, and the
            // autopilot runs only when neither has claimed the goals.
            if (!StepWeaponChase(dt, headingChange) && !StepSpecialMove(headingChange)) StepAutopilot();
            // A bounce edits pitch, roll and heading directly, so it comes after the goals and
            // before the integration that continues from those values.
            StepBounce(headingChange);
            // Tested again here because `StepSpecialMove` may just have ended the move; ordinary
            // flight then takes over in the same frame.
            if (perfSpecialMove) IntegrateSpecialMove(dt, headingChange);
            else IntegrateFlight(dt, headingChange);
        }
        BuildRotation(headingChange);
    }
    StepSpeed(dt);
    const xMat3x3 flight = FlightAxes(flightOrientation);
    flightPos = xVec3Sum(flightPos, xVec3Scaled(flight.at, (perfSpecialMove ? smSpeed : speed) * dt));
}

// Returns true while the plane is outside a vertical cylinder around the centre of the world box,
// and then steers it itself. Height plays no part here, and without a world there is no bound.
bool zCamBiplaneGlide::TurnBackAtBound() {
    const PhysicsKit::PhysicsWorld* world = xHavok_GetWorld();
    if (!world) return false;
    const PhysicsKit::WorldInfo& box = world->info();
    const float cx = 0.5f * (box.boxMin.x + box.boxMax.x), cz = 0.5f * (box.boxMin.z + box.boxMax.z);
    const float radius = kFlightArenaShare * std::min(box.boxMax.x - box.boxMin.x, box.boxMax.z - box.boxMin.z);
    const float dx = flightPos.x - cx, dz = flightPos.z - cz;
    if (dx * dx + dz * dz <= radius * radius) return false;
    const xVec2 out = FlightFlatUnit(dx, dz);
    const xMat3x3 flight = FlightAxes(flightOrientation);
    // The wing that points outward decides which way round the plane turns. 110 degrees off the
    // outward direction is 20 degrees past the circle's tangent, so the goal heading always leans
    // inward.
    const float sense = flight.right.x * out.x + flight.right.z * out.y > 0.0f ? -1.0f : 1.0f;
    xVec3 turned;
    const xVec3 outward{out.x, 0.0f, out.y};
    xVec3RotateOnAxis(&turned, &outward, &g_Y3, sense * kFlightTurnBackAngle);
    xMat3x3 look;
    xMat3x3LookVec5(&look, turned.x, 0.0f, turned.z, &g_Y3);
    xQuat goal;
    xQuatFromMat(&goal, &look);
    // A fixed twentieth of the remaining angle per call, not scaled by `dt`. The goal is level, so
    // pitch and bank fade out along with the turn.
    xQuatSlerp(&flightOrientation, &flightOrientation, &goal, kFlightTurnBackShare);
    // The heading the attitude is rebuilt from turns with it, or the plane would swing straight back
    // out once inside.
    xQuatSlerp(&flightCamOrientation, &flightCamOrientation, &goal, kFlightTurnBackShare);
    xQuat qPitch;
    xQuatFromAxisAngleC(&qPitch, 1.0f, 0.0f, 0.0f, pitch * (kPi / 2.0f));
    // `BuildRotation` does not run on this path, yet the chase camera reads `pitchedOrientation`,
    // so it is rebuilt here from the turned heading and the unchanged pitch.
    xQuatMul(&pitchedOrientation, &flightCamOrientation, &qPitch);
    return true;
}

// Flies the chase in two stages: a loop begun toward the goal position, then a recovery onto
// `swFinalDirection`. Returns true while the chase holds the goals, including the frame in which
// it ends.
bool zCamBiplaneGlide::StepWeaponChase(float dt, float& headingChange) {
    zBiplanePlayer* plane = Plane(player);
    if (!chasingSpecWeap || !FlightInFlyAndShoot(plane)) return false;
    const bool tennis = currentSWType == SW_TENNIS_BALL;
    const xVec2 right{playerMat.right.x, playerMat.right.z};
    const xVec2 forward{playerMat.at.x, playerMat.at.z};
    // The recovery counts as done only with the nose level and no yaw left to fly. `swYawDir` is
    // still last frame's value at this point.
    if (swStage2 && std::fabs(playerMat.at.y) < 0.002f && FlightSignOrZero(swYawDir) == 0.0f) {
        if (swRollOut) {
            // Renames an inverted attitude as the upright one facing the other way, without moving
            // the plane. Pitch -1.999 becomes -0.001, roll moves by half a turn, and the heading
            // takes the other half turn. All three must change together or the plane would visibly
            // flip.
            pitch = FlightSign(pitch) * (2.0f - std::fabs(pitch));
            roll += roll < 0.0f ? kFlightHalfRollTurn : -kFlightHalfRollTurn;
            headingChange = kPi;
            swRollOut = false;
        }
        if (swChaseTime > 4.0f) {
            chasingSpecWeap = swStage2 = false;
            return true;
        }
    }
    if (!swStage2) {
        goalRoll = 0.0f;
        goalPitch = tennis ? 2.0f : -2.0f;
        goalYaw = FlightSignOrZero(FlightFlatDot(right, {swGoalPos.x - flightPos.x, swGoalPos.y - flightPos.z}));
        // Past a quarter turn the nose has gone through the vertical, and the way out of the loop
        // is chosen once, here.
        if (std::fabs(pitch) > 1.0f) {
            swStage2 = true;
            swChaseTime = 0.0f;
            // The tennis ball loops nose down and the others nose up, so at the vertical the
            // plane's up axis leans the opposite way. The comparison with `tennis` reverses the
            // test to match.
            swRollOut = (FlightFlatDot({playerMat.up.x, playerMat.up.z}, swFinalDirection) < 0.0f) != tennis;
            const xVec2 d = swRollOut ? xVec2{-swFinalDirection.x, -swFinalDirection.y} : swFinalDirection;
            swYawDir = FlightSignOrZero(FlightFlatDot(right, d));
        }
    }
    if (swStage2) {
        swChaseTime += dt;
        if (swRollOut) {
            goalRoll = kFlightHalfRollTurn;
            goalPitch = tennis ? 2.0f : -2.0f;
        } else {
            goalPitch = goalRoll = 0.0f;
        }
        const float along = FlightFlatDot(forward, swFinalDirection);
        if (swYawDir != 0.0f && along < 0.0f && GetYawDirAt(playerMat.at, swFinalDirection) == FlightSign(swYawDir)) {
            goalYaw = swYawDir;
        } else if (along > 0.0f) {
            // Clearing `swYawDir` also opens the finish test at the top of this method, which
            // waits for it to be zero.
            goalYaw = swYawDir = 0.0f;
        }
    }
    return true;
}

// Feeds the current curve stage to the goals and moves on when all channels have arrived. Returns
// true whenever a move was active on entry, so the autopilot waits even on the frame that ends it.
bool zCamBiplaneGlide::StepSpecialMove(float& headingChange) {
    if (!perfSpecialMove) return false;
    zBiplaneCurveGoals goals{};
    if (!zBiplaneCurveStageGoals(currentMove, currentMoveStage, &goals)) currentMoveStage = -1;
    if (currentMoveStage == -1) {
        perfSpecialMove = false;
        currentMove = nullptr;
        // Both cosines are negative when pitch is past the vertical and roll is upside down, as
        // with pitch 2 and roll 2.4. That becomes pitch 0 and roll 4.8, which the wrap below turns
        // into 0.
        if (xTrig::Cos(pitch * (kPi / 2.0f)) < 0.0f && xTrig::Cos(roll * kRollUnit) < 0.0f) {
            // Ended upside down past the vertical: the same attitude the right way up, facing back.
            pitch = 2.0f - pitch;
            roll += kFlightHalfRollTurn;
            headingChange = kPi;
        }
        // Removes whole loops and rolls, four pitch units or 4.8 roll units each. Otherwise a
        // finished loop at pitch 4 would be flown backward to reach a goal near 0.
        pitch = FlightWrap(pitch, -1.0f, 4.0f);
        roll = FlightWrap(roll, -1.2f, 4.8f);
        return true;
    }
    goalYawPos = goals.yawPos;
    goalPitch = goals.pitch;
    goalRoll = goals.roll;
    goalSpeed = goals.speed;
    // Yaw, pitch, roll and speed must all be in stopping range before the stage advances, so no
    // channel enters the next stage with ground to make up.
    if (!StoppingRange(yawPos, goalYawPos) || !StoppingRange(pitch, goalPitch) || !StoppingRange(roll, goalRoll) ||
        !StoppingRange(smSpeed, goalSpeed))
        return true;
    ++currentMoveStage;
    // The camera's present pose becomes the start of its next blend. It must be stored before
    // `CalculateGoalCamOrient`, which reads the start orientation and `lastCamTheta`.
    smCamStartOrientation = smCamCurrentOrientation;
    lastCamYPos = mat.pos.y - flightPos.y;
    lastCamTheta = currentCamTheta;
    if (zBiplaneCurveStageGoals(currentMove, currentMoveStage, &goals)) {
        CalculateGoalCamOrient();
        return true;
    }
    // After the last stage `perfSpecialMove` stays set until the next call sees stage -1.
    // Meanwhile the camera starts its own blend back to the chase offset.
    currentMoveStage = -1;
    camFinishingSM = true;
    currentCamMoveFrame = 0;
    goalCamDist = std::sqrt(camOffset.x * camOffset.x + camOffset.z * camOffset.z);
    lastCamDist = std::sqrt(smCamCurrentPos.x * smCamCurrentPos.x + smCamCurrentPos.z * smCamCurrentPos.z);
    // -1 marks a camera that starts on the plane's vertical axis, where a ratio would divide by
    // zero. `PlaceSpecialMoveCamera` then grows the distance from 0.
    goalCamDistRatio = std::fabs(lastCamDist) <= kFlightZero ? -1.0f : goalCamDist / lastCamDist;
    return true;
}

void zCamBiplaneGlide::StepAutopilot() {
    zBiplanePlayer* plane = Plane(player);
    if (!plane->turningTowards || !FlightInFlyAndShoot(plane)) return;
    const xVec3 toward = xVec3Difference(plane->turnToDest, flightPos);
    const float length = std::sqrt(xVec3Dot(toward, toward));
    // A target on the plane itself gives no direction to turn to.
    if (length <= kFlightZero) return;
    const xVec3 d = xVec3Scaled(toward, 1.0f / length);
    const xMat3x3& axes = plane->frame ? static_cast<const xMat3x3&>(plane->frame->mat) : static_cast<const xMat3x3&>(playerMat);
    // Above about 64 degrees of climb or dive the horizontal part is too short to steer by, so
    // only pitch is used.
    if (std::fabs(d.y) > 0.9f) {
        goalPitch = d.y > 0.0f ? -1.0f : 1.0f;
        goalYaw = 0.0f;
    } else {
        // The elevation in quarter turns, negated because positive is nose down: `d.y` 0.5 is 30
        // degrees up and gives -0.333.
        goalPitch = -xTrig::Asin(d.y) * 57.29578f / 90.0f;
        const float side = FlightFlatDot(FlightFlatUnit(axes.right.x, axes.right.z), FlightFlatUnit(d.x, d.z));
        const bool ahead = axes.at.x * d.x + axes.at.z * d.z >= 0.0f;
        // `side` is the sine of the horizontal angle and shrinks again behind the plane, so a
        // target there gets a full-rate turn instead.
        goalYaw = ahead ? side : FlightSign(side);
    }
    goalRoll = -goalYaw;
    // A cosine of 0.95 is about 18 degrees; inside that cone the turn is considered finished.
    if (xVec3Dot(axes.at, d) > 0.95f) plane->turningTowards = false;
}

void zCamBiplaneGlide::StepBounce(float& headingChange) {
    zBiplanePlayer* plane = Plane(player);
    if (!plane->bouncing) return;
    const xVec3 n = plane->bounceNormal;
    const xMat3x3& axes = plane->frame ? static_cast<const xMat3x3&>(plane->frame->mat) : static_cast<const xMat3x3&>(playerMat);
    if (std::fabs(n.y) > kFlightZero) {
        // Mirrors the pitch about the surface. On a floor (`n.y` 1) with the nose 30 degrees down,
        // delta is -2 * 30 / 90 = -0.667, taking pitch from 0.333 to -0.333. Under a ceiling the
        // raw value can be -3.333; adding a full turn of 4 gives the short way, 0.667.
        float delta = -2.0f * (xTrig::Acos(FlightClampUnit(n.y)) - xTrig::Asin(FlightClampUnit(axes.at.y))) / (kPi / 2.0f);
        if (delta > 2.0f) delta -= 4.0f;
        else if (delta < -2.0f) delta += 4.0f;
        pitch += delta;
    } else if (std::fabs(n.x) > kFlightZero || std::fabs(n.z) > kFlightZero) {
        // For a vertical wall, the angle between nose and wall plus 0.2 radians. Meeting it at 30
        // degrees gives 0.524 + 0.2, a turn of about 41 degrees, which leaves the plane slightly
        // off parallel.
        float s = xTrig::Asin(FlightClampUnit(FlightFlatDot(FlightFlatUnit(n.x, n.z), FlightFlatUnit(axes.at.x, axes.at.z)))) - 0.2f;
        if (n.x * axes.right.x + n.z * axes.right.z > 0.0f) s = -s;
        headingChange += s;
        roll = s > 0.0f ? 1.0f : -1.0f;
    }
    playerMat.pos = xVec3Sum(playerMat.pos, xVec3Scaled(n, kFlightBounceLift));
    plane->bouncing = false;
}

void zCamBiplaneGlide::IntegrateFlight(float dt, float& headingChange) {
    xAccelMove(yaw, yawVel, kYawAccel, dt, goalYaw, kYawMax);
    // Levelling means the goal asks for no steeper a pitch than the present one, as when the stick
    // is released. A weapon chase is exempt so that its loop keeps full pitch speed.
    const bool levelling = (std::fabs(goalPitch) <= kFlightZero || std::fabs(goalPitch - pitch) <= std::fabs(pitch)) && !chasingSpecWeap &&
                           std::fabs(goalPitch) <= std::fabs(pitch);
    float limit = kPitchMax;
    if (levelling) {
        // The pitch speed limit ramps up from zero over five seconds, so the nose drifts back
        // gently. After 2.5 seconds at pitch 0.5 the limit is 0.5.
        limit = std::max(std::fabs(pitch), 1.0f) * std::min(autoLevelTime / kFlightAutoLevelSeconds, 1.0f);
        if (autoLevelTime < kFlightAutoLevelSeconds) autoLevelTime += dt;
    } else {
        autoLevelTime = 0.0f;
    }
    // Speed carried over from a hard pull is cut to the limit when it already heads for the goal
    // or the nose is nearly level. Speed in the other direction is left for the controller to
    // reverse.
    if (std::fabs(pitchVel) > limit && (FlightSign(pitchVel) == FlightSign(goalPitch - pitch) || std::fabs(pitch) < 0.1f))
        pitchVel = FlightSign(pitchVel) * limit;
    xAccelMove(pitch, pitchVel, kPitchAccel, dt, goalPitch, limit);
    xAccelMove(roll, rollVel, kRollAccel, dt, goalRoll, kRollMax);
    // `yaw` is a rate, not an angle: 1 means 60 degrees of heading per second.
    headingChange += dt * yaw * (kPi / 3.0f);
}

void zCamBiplaneGlide::IntegrateSpecialMove(float dt, float& headingChange) {
    // Each channel steps on its own; then all are held to the slowest, so that they arrive together.
    struct Channel {
        float* value;
        float goal, old, next;
    };
    // The controllers step the `next` copies; the members keep their old values until the common
    // pace is known.
    Channel channels[4] = {{&yawPos, goalYawPos, yawPos, yawPos}, {&pitch, goalPitch, pitch, pitch}, {&roll, goalRoll, roll, roll},
                           {&smSpeed, goalSpeed, smSpeed, smSpeed}};
    xAccelMove(channels[0].next, yawVel, kYawAccel, dt, goalYawPos, kYawMax);
    xAccelMove(channels[1].next, pitchVel, kPitchAccel, dt, goalPitch, kPitchMax);
    xAccelMove(channels[2].next, rollVel, kRollAccel, dt, goalRoll, kRollMax);
    xAccelMove(channels[3].next, accel, kFlightSmSpeedAccel, dt, goalSpeed, kFlightSmSpeedMax);
    float ratios[4];
    float most = 0.0f;
    for (int c = 0; c < 4; ++c) {
        const Channel& ch = channels[c];
        // The share of the way still left after this step. A channel already in range reports 0,
        // which avoids dividing by a tiny distance and never holds the others back.
        ratios[c] = StoppingRange(ch.old, ch.goal) ? 0.0f : (ch.next - ch.goal) / (ch.old - ch.goal);
        if (c == 0 || ratios[c] > most) most = ratios[c];
    }
    for (int c = 0; c < 4; ++c) {
        const Channel& ch = channels[c];
        // A ratio above 1 means a channel is still moving away from its goal, so only such
        // channels move and the rest wait. Otherwise all take the slowest share: ratios 0.9 and
        // 0.8 make both cover a tenth of their remaining way.
        if (most > 1.0f) *ch.value = ratios[c] > 1.0f ? ch.next : ch.old;
        else *ch.value = ch.old + (1.0f - most) * (ch.goal - ch.old);
    }
    // Only the change is passed on, because `BuildRotation` adds the heading to what has been
    // accumulated.
    headingChange += yawPos - channels[0].old;
}

// Heading accumulates in `flightCamOrientation`, while pitch and roll are applied afresh from
// their absolute values. The three products must stay in this order: heading alone, then with
// pitch for the chase camera, then with roll for the plane.
void zCamBiplaneGlide::BuildRotation(float headingChange) {
    xQuat qYaw, qPitch, qRoll;
    xQuatFromAxisAngleC(&qYaw, 0.0f, 1.0f, 0.0f, headingChange);
    xQuatFromAxisAngleC(&qPitch, 1.0f, 0.0f, 0.0f, pitch * (kPi / 2.0f));
    xQuatFromAxisAngleC(&qRoll, 0.0f, 0.0f, 1.0f, roll * kRollUnit);
    xQuatMul(&flightCamOrientation, &flightCamOrientation, &qYaw);
    xQuatMul(&pitchedOrientation, &flightCamOrientation, &qPitch);
    xQuatMul(&flightOrientation, &pitchedOrientation, &qRoll);
}

void zCamBiplaneGlide::StepSpeed(float dt) {
    zBiplanePlayer* plane = Plane(player);
    const zBiplaneSpeeds speeds = zBiplaneSpeedsOf(plane->modelType);
    float engine = kFlightEngineCruise;
    // Boost is tested first and clears the brake, so it wins when both are set. Both speeds apply
    // at once, without a ramp.
    if (boosting) {
        speed = speeds.boost;
        braking = false;
        engine = kFlightEngineBoost;
    } else if (braking) {
        speed = speeds.brake;
        boosting = false;
        engine = kFlightEngineBrake;
    } else {
        // Settles at cruise from either side: the change is 20 per second at standstill, 0 at
        // cruise, and -60 per second at twice cruise.
        speed += dt * kFlightCruiseRelax * (1.0f - speed * speed / (speeds.cruise * speeds.cruise));
    }
    plane->engineSound.parameter.mGoal = engine;
}
