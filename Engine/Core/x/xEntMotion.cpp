/*
 * Runs an entity's motion by type: travel between move points is passed on, while curve following
 * and a state machine of slides, turns and scalings are done here. The calls build on each other:
 * xEntMotionInit copies the asset's settings, xEntMotionSetup resolves the curve or the angle to
 * turn, xEntMotionReset starts the run, and xEntMotionMove advances it each frame. Steps are
 * written to the frame as a displacement or a matrix, with mode telling which. The mechanical
 * motion keeps its phase in mech.state and the time within that phase in tmr.
 */
#include "Engine/Core/x/xEntMotion.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xEntMP.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xMath.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/CurveEntity.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityManager.h"

#include <cmath>

namespace {

constexpr float kMotionDegToRad = 0.017453292f;
constexpr float kMotionTiny = 0.00001f;

Zozu::xEntMotionMechAsset* MechOf(const xEntMotion* m) { return m->asset->Mech(); }

// Returns a reference, so callers write through it. Any axis other than 0 or 1 means the third
// one, here and in MotionComponent.
xVec3& MotionRow(xMat3x3& m, int axis) { return axis == 0 ? m.right : axis == 1 ? m.up : m.at; }
float& MotionComponent(xVec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

float MotionAssetScale(const xEnt* ent, int axis) {
    if (!ent->asset || axis < 0 || axis > 2) return 1.0f;
    return ent->asset->Scale[axis].Get();
}

// For use in divisors: a value too close to 0 counts as 1.
float NonZeroOrOne(float v) { return v >= -kMotionTiny && v <= kMotionTiny ? 1.0f : v; }

// Values 0 to 2 cover one axis, 3 to 5 cover two by leaving out z, y or x in that order, and 6
// covers all three. Any other value covers none.
bool ScaleCovers(uint8_t scaleAxis, int axis) {
    switch (scaleAxis) {
    case 0: return axis == 0;
    case 1: return axis == 1;
    case 2: return axis == 2;
    case 3: return axis != 2;
    case 4: return axis != 1;
    case 5: return axis != 0;
    case 6: return true;
    default: return false;
    }
}

// Edits the asset itself. The durations are later used as divisors, so tiny ones become 1, and
// ramps that do not fit are cut to half the duration: 3 + 3 in a duration of 4 becomes 2 + 2, with
// no cruise between.
void SanitiseMech(Zozu::xEntMotionMechAsset* a) {
    if (a->SlideDuration.Get() < kMotionTiny) a->SlideDuration = 1.0f;
    if (a->SlideAccelTime.Get() + a->SlideDecelTime.Get() > a->SlideDuration.Get()) {
        a->SlideAccelTime = 0.5f * a->SlideDuration.Get();
        a->SlideDecelTime = 0.5f * a->SlideDuration.Get();
    }
    if (a->RotationDuration.Get() < kMotionTiny) a->RotationDuration = 1.0f;
    if (a->ScaleDuration.Get() < kMotionTiny) a->ScaleDuration = 1.0f;
    // Type 2 slides and turns together, so both share one duration. It is set before the rotation
    // ramps are checked against it below.
    if (a->MechType == 2) a->RotationDuration = a->SlideDuration.Get();
    if (a->MechType == 6) a->SlideDuration = a->ScaleDuration.Get();
    if (a->RotationAccelTime.Get() + a->RotationDecelTime.Get() > a->RotationDuration.Get()) {
        a->RotationAccelTime = 0.5f * a->RotationDuration.Get();
        a->RotationDecelTime = 0.5f * a->RotationDuration.Get();
    }
}

void DriveMovedIfDriven(xEnt* ent) {
    if (ent && ent->isDriving) ent->DriveMoved();
}

void MotionSetSldData(xEntMotion* m) {
    const Zozu::xEntMotionMechAsset* a = MechOf(m);
    xMat4x3* model = m->owner->GetMat();
    if (!model) return;
    const int axis = a->SlideAxis <= 2 ? a->SlideAxis : 2;
    // The direction is a copy of the model's row at this moment, so it has to be taken again when
    // a rotation changes the rows, as RotMove does for type 4.
    m->mech.direction = MotionRow(*model, axis);
    const float s = NonZeroOrOne(model->right.length()) * NonZeroOrOne(MotionAssetScale(m->owner, axis));
    m->mech.current_diff = {0, 0, 0};
    m->mech.destination_diff = m->mech.direction;
    m->mech.destination_diff *= a->SlideDistance.Get() / s;
}

// The return phases use the same movement code with negative speeds, so each change of direction
// has to flip them.
void NegateSpeeds(xEntMotion* m) {
    m->mech.sliding_speed = -m->mech.sliding_speed;
    m->mech.rotation_speed = -m->mech.rotation_speed;
}

void LessIterations(xEntMotion* m) {
    if (m->mech.num_iterations > 0) --m->mech.num_iterations;
}

// One speed segment of a ramp over [0, D]: accelerating for A, cruising until `decelAt`, then
// decelerating for A'. Integrates up to the end of the segment; h and the speed over it.
float RampSpeed(float v, float T, float dt, float D, float A, float decelAt, float A2, float& h) {
    if (T < A) {
        // The step is cut at the end of the segment; the caller hands the rest of the time to the
        // next one.
        h = std::fmin(dt, A - T);
        // The speed at the middle of the step gives the exact distance under constant
        // acceleration. With v = 10, A = 2, T = 0 and h = 0.5 it is 1.25, a distance of 0.625.
        return A > 0.0f ? v * (T + 0.5f * h) / A : v;
    }
    if (T < decelAt) {
        h = std::fmin(dt, decelAt - T);
        return v;
    }
    h = dt;
    return A2 > 0.0f ? v * (D - T - 0.5f * h) / A2 : v;
}

bool SldMove(xEntMotion* m, float dt, xEntFrame* frame, float& remaining) {
    const Zozu::xEntMotionMechAsset* a = MechOf(m);
    const int axis = a->SlideAxis <= 2 ? a->SlideAxis : 2;
    // Type 6 slides while it scales, so for it the growing phase 8 counts as forward too.
    const bool forward = m->mech.state == 0 || (m->mech.state == 8 && a->MechType == 6);
    const float T = m->tmr, D = a->SlideDuration.Get();
    const float axisScale = MotionAssetScale(m->owner, axis);
    if (T + dt >= D) {
        xVec3 step;
        if (forward) {
            // The last step is whatever is left to the destination, so the rounding of the earlier
            // steps does not add up. On the way back it is the whole remaining displacement
            // reversed, which ends exactly at the start.
            step.Sub(m->mech.destination_diff, m->mech.current_diff);
            MotionComponent(frame->accumRelMat.pos, axis) = axisScale != 0.0f ? m->mech.num_iterations * a->SlideDistance.Get() / axisScale : 0.0f;
        } else {
            step = m->mech.current_diff;
            step *= -1.0f;
            MotionComponent(frame->accumRelMat.pos, axis) = 0.0f;
        }
        frame->dpos.x += step.x;
        frame->dpos.y += step.y;
        frame->dpos.z += step.z;
        m->mech.current_diff.x += step.x;
        m->mech.current_diff.y += step.y;
        m->mech.current_diff.z += step.z;
        frame->mode |= kFrameDpos;
        // Time beyond the end goes to the next phase: 0.9 elapsed plus a step of 0.2 in a duration
        // of 1 leaves 0.1.
        remaining = T + dt - D;
        return true;
    }
    float h = dt;
    // The way back mirrors the way out, so the two ramp times trade places.
    float speed = forward ? RampSpeed(m->mech.sliding_speed, T, dt, D, a->SlideAccelTime.Get(), m->mech.sliding_forth_decel_time, a->SlideDecelTime.Get(), h)
                          : RampSpeed(m->mech.sliding_speed, T, dt, D, a->SlideDecelTime.Get(), m->mech.sliding_back_decel_time, a->SlideAccelTime.Get(), h);
    remaining = dt - h;
    // The running scale only matters when scaling acts on the slide's axis. A divisor of 0 leaves
    // the speed undivided.
    const float divisor = ScaleCovers(a->ScaleAxis, axis) ? axisScale * m->mech.current_scale : axisScale;
    if (divisor != 0.0f) speed /= divisor;
    xVec3 step = m->mech.direction;
    step *= speed * h;
    frame->dpos.x += step.x;
    frame->dpos.y += step.y;
    frame->dpos.z += step.z;
    m->mech.current_diff.x += step.x;
    m->mech.current_diff.y += step.y;
    m->mech.current_diff.z += step.z;
    // The relative matrix records the slide in the entity's own axes, while dpos and current_diff
    // hold it along the world direction.
    MotionComponent(frame->accumRelMat.pos, axis) += speed * h;
    frame->mode |= kFrameDpos;
    return false;
}

void ApplyRotation(xEntMotion* m, xEntFrame* frame, float delta) {
    const Zozu::xEntMotionMechAsset* a = MechOf(m);
    xMat3x3 own, base;
    // The rotation is rebuilt from the angles on each step instead of being multiplied onto the
    // old matrix, so it does not drift. Only accumRelMat takes the change as a product.
    xMat3x3Euler(&own, &m->our_rotation);
    xMat3x3Euler(&base, &frame->rot.axis);
    xMat3x3Mul(&frame->mat, &own, &base);
    const int axis = a->RotationAxis <= 2 ? a->RotationAxis : 2;
    xMat3x3 turn;
    xMat3x3RotC(&turn, axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f, delta);
    xMat3x3 accumulated;
    xMat3x3Mul(&accumulated, &frame->accumRelMat, &turn);
    frame->accumRelMat.right = accumulated.right;
    frame->accumRelMat.up = accumulated.up;
    frame->accumRelMat.at = accumulated.at;
    // Scaled last, because the matrices built from angles have unit rows.
    xMat3x3MulScaleC(&frame->mat, &frame->mat, MotionAssetScale(m->owner, 0), MotionAssetScale(m->owner, 1), MotionAssetScale(m->owner, 2));
    frame->mode |= kFrameRotSet;
}

bool RotMove(xEntMotion* m, float dt, xEntFrame* frame, float& remaining, bool forward) {
    const Zozu::xEntMotionMechAsset* a = MechOf(m);
    // Types without a turn have no angle to change and so do not finish here.
    if (!m->mech.entity_rotation_angle) return false;
    float& angle = *m->mech.entity_rotation_angle;
    const float T = m->tmr, D = a->RotationDuration.Get();
    const float old = angle;
    bool finished = false;
    if (T + dt >= D) {
        if (forward) {
            angle = m->mech.destination_rotation;
            // A motion that neither returns nor stops goes on from where it ended. With a distance
            // of 90 degrees the targets are 90, 180 and so on, wrapped to the angle range.
            if (!(a->flags & (Zozu::kMechReturns | Zozu::kMechStopsAtEnds))) {
                m->mech.original_rotation = angle;
                m->mech.destination_rotation = xAngleWrap(angle + a->RotationDistance.Get() * kMotionDegToRad);
            }
        } else {
            angle = m->mech.original_rotation;
        }
        remaining = T + dt - D;
        finished = true;
    } else {
        float h = dt;
        const float speed = forward ? RampSpeed(m->mech.rotation_speed, T, dt, D, a->RotationAccelTime.Get(), m->mech.rotation_forth_decel_time,
                                                a->RotationDecelTime.Get(), h)
                                    : RampSpeed(m->mech.rotation_speed, T, dt, D, a->RotationDecelTime.Get(), m->mech.rotating_back_decel_time,
                                                a->RotationAccelTime.Get(), h);
        remaining = dt - h;
        angle = xAngleWrap(angle + speed * h);
    }
    // Wrapping may make this difference a full turn off, which is the same rotation.
    ApplyRotation(m, frame, angle - old);
    // Type 4 slides after turning, so its direction and destination are taken again.
    if (finished && a->MechType == 4) MotionSetSldData(m);
    return finished;
}

bool ScaleMove(xEntMotion* m, float dt, xEntFrame* frame, float& remaining) {
    const Zozu::xEntMotionMechAsset* a = MechOf(m);
    xMat4x3* model = m->owner->GetMat();
    if (!model) return false;
    // The scale runs linearly between 1 and the amount. With an amount of 3 it is 2 at half time,
    // in phase 8 on the way up and in phase 9 on the way down.
    float u = (m->tmr + dt) / a->ScaleDuration.Get();
    bool finished = false;
    if (u > 1.0f) {
        remaining = m->tmr + dt - a->ScaleDuration.Get();
        u = 1.0f;
        finished = true;
    }
    const float amount = a->ScaleAmount.Get();
    const float s = m->mech.state == 8 ? amount * u + (1.0f - u) : amount * (1.0f - u) + u;
    // From a scale of 0 there is nothing to divide: the rows are rebuilt at the new scale from the
    // entity's unscaled pose instead.
    const bool rebuild = m->mech.current_scale == 0.0f;
    // The rows already carry the old scale, so they are multiplied by the ratio: going from 2 to
    // 2.5 means a factor of 1.25.
    const float k = rebuild ? 0.0f : s / m->mech.current_scale;
    m->mech.current_scale = s;
    xMat3x3 pose;
    if (rebuild) xMat3x3Euler(&pose, &frame->rot.axis);
    for (int axis = 0; axis < 3; ++axis) {
        if (!ScaleCovers(a->ScaleAxis, axis)) continue;
        if (rebuild) {
            xVec3 row = MotionRow(pose, axis);
            row *= s * MotionAssetScale(m->owner, axis);
            MotionRow(*model, axis) = row;
            MotionRow(frame->mat, axis) = row;
            xVec3 unit = axis == 0 ? g_X3 : axis == 1 ? g_Y3 : g_Z3;
            unit *= s;
            MotionRow(frame->accumRelMat, axis) = unit;
        } else {
            MotionRow(*model, axis) *= k;
            MotionRow(frame->mat, axis) *= k;
            MotionRow(frame->accumRelMat, axis) *= k;
        }
    }
    return finished;
}

// The state after a forward slide or rotation that ends the forward run.
int AtFarEnd(xEntMotion* m, bool rotation) {
    const Zozu::xEntMotionMechAsset* a = MechOf(m);
    // Returning is tested before stopping, so an asset with both flags goes back first and stops
    // at the start.
    if (a->flags & Zozu::kMechReturns) {
        NegateSpeeds(m);
        return 2;
    }
    if (a->flags & Zozu::kMechStopsAtEnds) return 6;
    // A turn without a delay goes straight into the next one, without the waiting phase and its
    // reset.
    if (rotation && a->EndCycleDelay.Get() == 0.0f) return 1;
    return 5;
}

// Runs one phase for up to w seconds. The states are 0 slide forth, 1 turn forth, 2 wait before
// returning, 3 slide back, 4 turn back, 5 wait before the next cycle, 6 stopped at the far end, 7
// stopped at the start, 8 scale forth and 9 scale back. True tells the caller to restart the phase
// timer; `remaining` is the time not used.
bool DoMechMove(xEntMotion* m, xScene* scene, float w, xEntFrame* frame, float& remaining) {
    const Zozu::xEntMotionMechAsset* a = MechOf(m);
    remaining = 0.0f;
    int& state = m->mech.state;
    const int before = state;
    bool turnedAgain = false;
    switch (state) {
    case 0: {
        const bool finished = SldMove(m, w, frame, remaining);
        // The turn runs only for the time the slide used, so the two stay in step. Its result is
        // ignored, because the slide decides when the phase ends.
        if (a->MechType == 2) {
            float unused = 0.0f;
            RotMove(m, w - remaining, frame, unused, true);
        }
        if (finished) state = a->MechType == 3 ? 1 : AtFarEnd(m, false);
        break;
    }
    case 1:
        if (RotMove(m, w, frame, remaining, true)) {
            // Type 4 turns first and slides second, so it counts its slide here and not at the
            // reset.
            if (a->MechType == 4) {
                state = 0;
                ++m->mech.num_iterations;
            } else {
                state = AtFarEnd(m, true);
            }
            // A turn that ends in the same state starts the next turn: its phase timer starts
            // again, or the rest of the frame would finish turn after turn at once.
            turnedAgain = state == 1;
        }
        break;
    case 2:
        if (m->tmr > a->ReturnDelay.Get()) {
            // The test looks at the time before this step, so the excess of earlier frames is
            // handed on too. With a delay of 1, a timer of 1.05 and a step of 0.05, the next phase
            // receives 0.1.
            remaining = m->tmr + w - a->ReturnDelay.Get();
            if (a->MechType == 0 || a->MechType == 2 || a->MechType == 4) {
                state = 3;
                LessIterations(m);
            } else if (a->MechType == 5 || a->MechType == 6) {
                state = 9;
            } else {
                state = 4;
            }
        }
        break;
    case 3: {
        const bool finished = SldMove(m, w, frame, remaining);
        if (a->MechType == 2) {
            float unused = 0.0f;
            RotMove(m, w - remaining, frame, unused, false);
        }
        // Type 4 undoes its slide first and still has to turn back; type 3 does the reverse,
        // through state 4 and then 3.
        if (finished) state = a->MechType == 4 ? 4 : (a->flags & Zozu::kMechStopsAtEnds) ? 7 : 5;
        break;
    }
    case 4:
        if (RotMove(m, w, frame, remaining, false)) {
            if (a->MechType == 3) {
                state = 3;
                LessIterations(m);
            } else {
                state = (a->flags & Zozu::kMechStopsAtEnds) ? 7 : 5;
            }
        }
        break;
    case 5:
        if (m->tmr > a->EndCycleDelay.Get()) {
            remaining = m->tmr + w - a->EndCycleDelay.Get();
            // The reset chooses the first state of the new cycle and reloads the asset's flags.
            // The stopped flag is cleared afterwards, or an asset that begins stopped would halt
            // after each cycle.
            xEntMotionReset(m, scene);
            m->ent_motion_flags &= static_cast<uint16_t>(~kMotionStopped);
        }
        break;
    case 8:
    case 9: {
        const bool finished = ScaleMove(m, w, frame, remaining);
        if (a->MechType == 6) {
            float unused = 0.0f;
            // In state 9 SldMove takes the backward branch, so the slide shrinks back together
            // with the scale.
            SldMove(m, w - remaining, frame, unused);
        }
        if (finished) {
            if (state == 8) {
                if (a->flags & Zozu::kMechReturns) {
                    m->mech.scale_speed = -m->mech.scale_speed;
                    m->mech.sliding_speed = -m->mech.sliding_speed;
                    state = 2;
                } else {
                    state = (a->flags & Zozu::kMechStopsAtEnds) ? 6 : 5;
                }
            } else {
                state = (a->flags & Zozu::kMechStopsAtEnds) ? 7 : 5;
            }
        }
        break;
    }
    default:
        // The stopped states 6 and 7 use up the whole step without moving; xEntMechForward and
        // xEntMechReverse lead out of them.
        return false;
    }
    // Every moving step tells the drive links, the one that ends at a stop included.
    DriveMovedIfDriven(m->owner);
    return state != before || turnedAgain;
}

void MechMove(xEntMotion* m, xScene* scene, float dt, xEntFrame* frame) {
    // Cleared once per frame and not per phase, so the flags of all phases run in this frame add
    // up.
    frame->mode = 0;
    float w = dt;
    // A phase change hands the rest of the frame time to the next phase; a bound keeps a record of
    // zero-length phases from spinning.
    for (int guard = 0; w > 0.0f && guard < 64; ++guard) {
        float remaining = 0.0f;
        const bool changed = DoMechMove(m, scene, w, frame, remaining);
        // Without a phase change, time can still remain when a speed ramp ended inside the step.
        // With a step of 0.1 and 0.04 left of the acceleration, one pass uses 0.04 and the next
        // 0.06 at cruising speed.
        if (changed) m->tmr = 0.0f;
        else m->tmr += w - remaining;
        w = remaining;
    }
}

void MechReset(xEntMotion* m) {
    const Zozu::xEntMotionMechAsset* a = MechOf(m);
    m->mech.current_scale = 1.0f;
    if (!m->owner->frame || !m->owner->GetMat()) return;
    MotionSetSldData(m);
    // Each ramp covers half the distance it would at full speed, so half of its time is taken off.
    // A distance of 6 in a duration of 4 with two ramps of 1 gives 6 / 3 = 2: the ramps cover 1
    // each and the cruise covers 4.
    const float slideCruise = a->SlideDuration.Get() - 0.5f * (a->SlideAccelTime.Get() + a->SlideDecelTime.Get());
    m->mech.sliding_speed = slideCruise != 0.0f ? a->SlideDistance.Get() / slideCruise : 0.0f;
    m->mech.sliding_forth_decel_time = a->SlideDuration.Get() - a->SlideDecelTime.Get();
    m->mech.sliding_back_decel_time = a->SlideDuration.Get() - a->SlideAccelTime.Get();
    // Starts from the present angle, so a new cycle continues the turn instead of jumping back.
    // xEntMotionReallyReset is what sets the angles to 0.
    if (m->mech.entity_rotation_angle) m->mech.original_rotation = *m->mech.entity_rotation_angle;
    const float R = a->RotationDistance.Get() * kMotionDegToRad;
    m->mech.destination_rotation = xAngleWrap(m->mech.original_rotation + R);
    const float rotationCruise = a->RotationDuration.Get() - 0.5f * (a->RotationAccelTime.Get() + a->RotationDecelTime.Get());
    m->mech.rotation_speed = rotationCruise != 0.0f ? R / rotationCruise : 0.0f;
    m->mech.rotation_forth_decel_time = a->RotationDuration.Get() - a->RotationDecelTime.Get();
    m->mech.rotating_back_decel_time = a->RotationDuration.Get() - a->RotationAccelTime.Get();
    // Types 0, 2 and 3 begin with a slide and count it here, types 5 and 6 begin with scaling, and
    // the others with a turn.
    switch (a->MechType) {
    case 0:
    case 2:
    case 3:
        m->mech.state = 0;
        ++m->mech.num_iterations;
        break;
    case 5:
    case 6: m->mech.state = 8; break;
    default: m->mech.state = 1; break;
    }
    m->tmr = 0.0f;
}

void SplineReset(xEntMotion* m) {
    xEntSplineData& s = m->spl;
    if (m->owner->frame) xQuatFromMat(&s.current_orient, &m->owner->frame->mat);
    s.speed_data.acceleration = 0.0f;
    s.speed_data.dest_speed = 0.0f;
    s.speed_data.speed = m->asset->Spl()->Speed.Get();
    s.arrived = false;
    s.arrivedSent = false;
    s.position_blend_v = 0.0f;
    s.orient_blend_v = 0.0f;
    // Without a curve the entity stays where it is.
    if (!s.spline) return;
    s.u = 0.0f;
    const Math::Vector3 p = s.spline->spline.GetPoint(0.0f);
    const xVec3 start{p.x, p.y, p.z};
    if (m->owner->frame) {
        m->owner->frame->mat.pos = start;
        // The previous matrix is moved as well, so that the jump to the start does not show as
        // motion between the two.
        m->owner->frame->oldmat.pos = start;
    }
    if (xMat4x3* model = m->owner->GetMat()) model->pos = start;
}

xVec3 FromMath(const Math::Vector3& v) { return {v.x, v.y, v.z}; }

xVec3 UnitOr(const xVec3& v, const xVec3& fallback) {
    const float length = v.length();
    // Dividing by a tiny length would give a useless direction, so the fallback takes its place.
    if (length < kMotionTiny) return fallback;
    return {v.x / length, v.y / length, v.z / length};
}

void SplineOrient(xEntMotion* m, float dt, xEntFrame* frame) {
    xEntSplineData& s = m->spl;
    const float lean = m->asset->Spl()->lean_modifier.Get();
    xVec3 lengths;
    xMat3x3GetScale(&frame->mat, &lengths);
    const xVec3 accel = FromMath(s.spline->spline.GetAcceleration(s.u));
    // The up direction is the vertical, tilted by the curve's acceleration times speed and lean.
    // With a lean of 0 it stays upright.
    xVec3 n{lean * s.speed_data.speed * accel.x, 1.0f + lean * s.speed_data.speed * accel.y, lean * s.speed_data.speed * accel.z};
    n = UnitOr(n, {0, 0, 0});
    xVec3 fwd = UnitOr(FromMath(s.spline->spline.GetVelocity(s.u)), frame->mat.at);
    // With a negative speed the entity runs the curve backwards and faces the way it goes.
    if (s.speed_data.speed < 0.0f) fwd *= -1.0f;
    const float along = xVec3Dot(n, fwd);
    // Only the part perpendicular to the travel direction is kept. If nothing is left, as on a
    // vertical stretch without lean, the current up row is used.
    n = UnitOr({n.x - fwd.x * along, n.y - fwd.y * along, n.z - fwd.z * along}, frame->mat.up);
    xVec3 right;
    right.cross(n, fwd);
    xMat3x3 rows;
    xMat3x3Init(&rows, &right, &n, &fwd);
    xQuat target;
    xQuatFromMat(&target, &rows);
    const xQuat& q = s.current_orient;
    float dot = xQuatDot(q, target);
    dot = dot < -1.0f ? -1.0f : (dot > 1.0f ? 1.0f : dot);
    // The absolute value treats a quaternion and its negative as one rotation and so measures the
    // shorter way.
    const float a = std::fabs(std::acos(std::fabs(dot)));
    if (a < 0.001f) {
        s.current_orient = target;
        s.orient_blend_v = 0.0f;
    } else {
        constexpr float omega = 5.0f;
        const float e = std::exp(-omega * dt);
        const float c = omega * a + s.orient_blend_v;
        // This is a critically damped spring on the angle, which closes in on the target without
        // swinging. With an angle of 0.4, no velocity and a step of 0.1, c is 2 and the new angle
        // about 0.364, so the slerp keeps 0.91 of the way from the target.
        const float next = (a + c * dt) * e;
        s.orient_blend_v = c * e - omega * next;
        // A positive velocity would move the orientation away from the target again.
        if (s.orient_blend_v > 0.0f) s.orient_blend_v = 0.0f;
        if (next <= 0.0f) s.current_orient = target;
        else xQuatSlerp(&s.current_orient, &target, &s.current_orient, next / a);
    }
    frame->mode |= kFrameMatSet;
    xQuatToMat(&s.current_orient, &frame->mat);
    // The quaternion holds no scale, so the row lengths measured at the start are put back.
    xMat3x3MulScaleC(&frame->mat, &frame->mat, lengths.x, lengths.y, lengths.z);
}

void SplineMove(xEntMotion* m, float dt, xEntFrame* frame) {
    xEntSplineData& s = m->spl;
    if (s.arrived || !s.spline) return;
    MovePointData& v = s.speed_data;
    if (std::fabs(v.acceleration) > kMotionTiny) {
        v.speed += v.acceleration * dt;
        // The speed can cross its goal from either side, so the test depends on the sign of the
        // acceleration. It then settles exactly on dest_speed.
        if ((v.acceleration > 0.0f && v.speed >= v.dest_speed) || (v.acceleration < 0.0f && v.speed <= v.dest_speed)) {
            v.speed = v.dest_speed;
            v.acceleration = 0.0f;
        }
    }
    float next = s.u;
    // A curve without speed here ends the following, as its end does.
    if (!s.spline->AdvanceU(s.u, v.speed * dt, true, next, -1.0f, -1.0f)) {
        // At the end a looping motion starts again at 0; any other is marked as arrived, which
        // turns later calls into no-ops. The position is still set for this last step.
        if (m->ent_motion_flags & kMotionLoop) next = 0.0f;
        else s.arrived = true;
    }
    s.u = next;
    const xVec3 p = FromMath(s.spline->spline.GetPoint(s.u));
    frame->dpos.Sub(p, frame->mat.pos);
    frame->mode |= kFrameDpos;
    if (m->ent_motion_flags & kMotionOrient) SplineOrient(m, dt, frame);
}

void TracePosition(const xEntMotion* m, const xEntFrame* frame) {
    if (!Host::TraceOn(Host::Trace::Motion) || !m->owner) return;
    const xVec3& p = frame->mat.pos;
    // dpos is added because the frame's position does not contain this step yet.
    Host::TracePrint(Host::Trace::Motion, "motion 0x%016llX pos %.9g %.9g %.9g", static_cast<unsigned long long>(m->owner->id),
                     static_cast<double>(p.x + frame->dpos.x), static_cast<double>(p.y + frame->dpos.y), static_cast<double>(p.z + frame->dpos.z));
}

} // namespace

void xEntMotionInit(xEntMotion* motion, xEnt* ent, Zozu::xEntMotionAsset* asset) {
    motion->asset = asset;
    motion->type = asset->type;
    motion->ent_motion_flags = asset->MotionFlags.Get();
    motion->owner = ent;
    motion->target = nullptr;
    // The correction has to come before the reset, which derives speeds and ramp times from these
    // values.
    if (motion->type == Zozu::kMotionMech) SanitiseMech(asset->Mech());
    if (ent->frame) {
        ent->frame->accumRelMat.right = g_X3;
        ent->frame->accumRelMat.up = g_Y3;
        ent->frame->accumRelMat.at = g_Z3;
    }
    // Stays null until the setup finds a curve; the reset and the movement both test for that.
    if (motion->type == Zozu::kMotionSpl) motion->spl.spline = nullptr;
}

void xEntMotionSetup(xEntMotion* motion, xScene*) {
    if (motion->type == Zozu::kMotionSpl) {
        const uint64_t curve = motion->asset->Spl()->StartingCurve.Get();
        const World::EntityManager* manager = World::GetEntityManager();
        World::EntityHandleBase* handle = curve && manager ? manager->FindHandle(curve) : nullptr;
        // Only a curve entity can be followed.
        if (handle && handle->entity && Util::RTTID_DerivesFrom(handle->entity->typeID, Util::RTTID_IndexOfName("Curve"))) {
            motion->spl.spline = static_cast<World::CurveEntity*>(handle->entity);
        }
    } else if (motion->type == Zozu::kMotionMech) {
        const Zozu::xEntMotionMechAsset* a = MechOf(motion);
        motion->mech.current_scale = 1.0f;
        if (a->MechType >= 1 && a->MechType <= 4) {
            // The angle about x is held in our_rotation.y and the one about y in our_rotation.x.
            // ApplyRotation picks its turning axis from the same RotationAxis, so the two choices
            // have to agree.
            motion->mech.entity_rotation_angle = a->RotationAxis == 0 ? &motion->our_rotation.y
                                                 : a->RotationAxis == 1 ? &motion->our_rotation.x
                                                                        : &motion->our_rotation.z;
            motion->mech.original_rotation = *motion->mech.entity_rotation_angle;
        }
    }
}

void xEntMotionReset(xEntMotion* motion, xScene* scene) {
    DriveMovedIfDriven(motion->owner);
    // Reloading the flags also undoes a stop set while running, unless the asset itself starts
    // stopped.
    motion->ent_motion_flags = motion->asset->MotionFlags.Get();
    motion->t = 0.0f;
    switch (motion->type) {
    case Zozu::kMotionMP: xEntMPReset(motion, scene); break;
    case Zozu::kMotionSpl: SplineReset(motion); break;
    case Zozu::kMotionMech: MechReset(motion); break;
    default: break;
    }
}

// Clears what xEntMotionReset carries over from cycle to cycle. MechReset reads the angle and
// raises the iteration count, so this has to run before it to affect the new run.
void xEntMotionReallyReset(xEntMotion* motion, xScene*) {
    motion->our_rotation = {0, 0, 0};
    if (motion->type == Zozu::kMotionMech) motion->mech.num_iterations = 0;
}

bool xEntMotionMove(xEntMotion* motion, xScene* scene, float dt, xEntFrame* frame) {
    // A stopped motion does not age either: its time stays as it is until the flag is cleared.
    if (motion->ent_motion_flags & kMotionStopped) return false;
    bool moved = true;
    switch (motion->type) {
    case Zozu::kMotionMP: xEntMPMove(motion, scene, dt, frame); break;
    case Zozu::kMotionSpl: SplineMove(motion, dt, frame); break;
    case Zozu::kMotionMech: MechMove(motion, scene, dt, frame); break;
    case Zozu::kMotionCB:
    case Zozu::kMotionTeet:
    case Zozu::kMotionFM: moved = false; break;
    default:
        frame->mode = 0;
        moved = false;
        break;
    }
    motion->t += dt;
    if (moved) TracePosition(motion, frame);
    return moved;
}

void xEntMechForward(xEntMotion* m) {
    const Zozu::xEntMotionMechAsset* a = MechOf(m);
    m->ent_motion_flags &= static_cast<uint16_t>(~kMotionStopped);
    switch (m->mech.state) {
    case 3:
        NegateSpeeds(m);
        m->mech.state = 0;
        // The timer is mirrored so that the entity turns round on the spot. One second into a
        // return of 4 seconds is the place it had 3 seconds into the way out, since the ramps are
        // mirrored too.
        m->tmr = a->SlideDuration.Get() - m->tmr;
        ++m->mech.num_iterations;
        break;
    case 4:
        NegateSpeeds(m);
        m->mech.state = 1;
        m->tmr = a->RotationDuration.Get() - m->tmr;
        break;
    // At rest at the start there is no phase to mirror, so a full forward run begins in the type's
    // first phase.
    case 7:
        NegateSpeeds(m);
        m->tmr = 0.0f;
        if (a->MechType == 0 || a->MechType == 2 || a->MechType == 3) {
            m->mech.state = 0;
            ++m->mech.num_iterations;
        } else if (a->MechType == 5 || a->MechType == 6) {
            m->mech.state = 8;
        } else {
            m->mech.state = 1;
        }
        break;
    // Phases that already run forward, the waits and the stop at the far end keep their state;
    // only the stopped flag was cleared.
    default: break;
    }
}

// The counterpart of xEntMechForward: forward phases are mirrored into their return phase, and a
// stop at the far end begins a full return.
void xEntMechReverse(xEntMotion* m) {
    const Zozu::xEntMotionMechAsset* a = MechOf(m);
    m->ent_motion_flags &= static_cast<uint16_t>(~kMotionStopped);
    switch (m->mech.state) {
    case 0:
        NegateSpeeds(m);
        m->mech.state = 3;
        m->tmr = a->SlideDuration.Get() - m->tmr;
        // The slide was counted when it began, so taking it back lowers the count, which does not
        // go below 0.
        LessIterations(m);
        break;
    case 1:
        NegateSpeeds(m);
        m->mech.state = 4;
        m->tmr = a->RotationDuration.Get() - m->tmr;
        break;
    case 8:
        m->mech.scale_speed = -m->mech.scale_speed;
        m->mech.sliding_speed = -m->mech.sliding_speed;
        m->mech.state = 9;
        m->tmr = a->ScaleDuration.Get() - m->tmr;
        break;
    case 6:
        NegateSpeeds(m);
        m->tmr = 0.0f;
        if (a->MechType == 0 || a->MechType == 2 || a->MechType == 4) {
            m->mech.state = 3;
            LessIterations(m);
        } else if (a->MechType == 5 || a->MechType == 6) {
            m->mech.state = 9;
        } else {
            // What is left are the types that turned last, 1 and 3, so the return begins with the
            // turn.
            m->mech.state = 4;
        }
        break;
    default: break;
    }
}

// Turns the stored slide vectors along with the entity, so that a slide under way continues in the
// new direction. Only the matrix's rotation rows apply, as these are directions and not positions.
// Other motion types keep no such vectors here.
void xEntMotionTranslate(xEntMotion* motion, const xVec3*, const xMat4x3* mat) {
    if (!mat || motion->type != Zozu::kMotionMech) return;
    xMat3x3RMulVec(&motion->mech.destination_diff, mat, &motion->mech.destination_diff);
    xMat3x3RMulVec(&motion->mech.current_diff, mat, &motion->mech.current_diff);
    xMat3x3RMulVec(&motion->mech.direction, mat, &motion->mech.direction);
}
