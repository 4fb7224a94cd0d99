/*
 * Turns a speed profile into a position on the current leg and leaves the step in the frame's
 * dpos. xEntMPReset places the entity on its starting point and chooses the first leg; from then
 * on xEntMPMove runs once a frame. It lets MovePointDataMove advance the travelled distance, maps
 * that distance to a point on the line or curve, and orients the entity if asked. When the
 * distance passes the end of the leg, xEntMPGetNext picks the next destination and the distance
 * starts again at 0. The travel record in speed_data is shared by all these steps.
 */
#include "Engine/Core/x/xEntMP.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xMath.h"
#include "Engine/Core/x/xMovePoint.h"
#include "Engine/Core/x/xSpline.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"

#include <cmath>

namespace {

constexpr unsigned int kEventOnDepart = 0x7BF15DE7;
constexpr unsigned int kEventOnStopAccelerate = 0xD64217F2;
constexpr unsigned int kEventOnStartDecelerate = 0x1F251163;
constexpr unsigned int kEventOnArrive = 0x6DDD7326;
constexpr float kMpTiny = 0.00001f;
constexpr uint32_t kTypePlatform = 73;
constexpr uint32_t kTypeSimpleObject = 77;

void MpTell(World::xOGEntity* owner, unsigned int event) {
    if (owner) zEntEvent(owner, event, nullptr);
}

float LegLength(const xMovePoint* a, const xMovePoint* b) {
    if (!a || !b) return 0.0f;
    xVec3 d;
    d.Sub(b->pos, a->pos);
    return d.length();
}

// The table holds running lengths, arcSample entries for each of the N segments, so the last entry
// is the whole length. With N = 3 and arcSample = 8 that is entry 23. Without a table the length
// is 0.
float SplineLength(const xSpline3* s) { return s->arcLength && s->N > 0 ? s->arcLength[s->N * s->arcSample - 1] : 0.0f; }

// A leg along a Bezier curve is as long as the curve, not as its chord: measured by the chord it
// would end before the curve does and jump to the end point.
float MotionLegLength(const xEntMotion* motion) {
    const MovePointData& d = motion->mp.speed_data;
    return motion->mp.spl ? SplineLength(motion->mp.spl) : LegLength(d.src, d.dest);
}

void SetRotation(xMat4x3* mat, const xMat3x3& r, const xVec3& scale) { xMat3x3MulScaleC(mat, &r, scale.x, scale.y, scale.z); }

} // namespace

void MovePointData::Setup(float base) {
    // Speeds come from the source point when it has a speed record of its own. Otherwise the whole
    // leg runs at `base`, and the zero accelerations keep both ramps from running.
    const Zozu::xMovePointAsset* a = src ? src->asset : nullptr;
    if (a && a->speed.type != 0) {
        speedStart = a->speed.SpeedStart.Get();
        speedLimit = a->speed.SpeedLimit.Get();
        acceleration = a->speed.Acceleration.Get();
        speedEnd = a->speed.SpeedEnd.Get();
        deceleration = a->speed.Deceleration.Get();
    } else {
        speedStart = speedLimit = speedEnd = base;
        acceleration = deceleration = 0.0f;
    }
    curdist = curdistBack = curdistStopAccelerate = curdistStartDecelerate = 0.0f;
}

void MovePointData::Reset() {
    dist = LegLength(src, dest);
    startedDecelerate = startedAccelerate = false;
}

void MovePointData::GetLinearPos(xVec3* out, float d, bool reversed) const {
    const xMovePoint* from = reversed ? dest : src;
    const xMovePoint* to = reversed ? src : dest;
    if (!from || !to) return;
    // The distance counts from the end the travel starts at, so `reversed` swaps the points and
    // not the fraction. A leg of no length stays at its start; with a point missing the output is
    // left untouched.
    const float t = dist != 0.0f ? d / dist : 0.0f;
    *out = {from->pos.x * (1 - t) + to->pos.x * t, from->pos.y * (1 - t) + to->pos.y * t, from->pos.z * (1 - t) + to->pos.z * t};
}

bool MovePointDataMove(MovePointData* data, xEntMotion* motion, float dt) {
    MovePointData& d = *data;
    if (!d.dest) return false;
    // The braking distance is found by running the braking backwards while the entity travels:
    // speedEnd climbs from the end speed by the deceleration, and curdistBack sums the way
    // covered. With an end speed of 0, a deceleration of 2 and a limit of 4 this takes about two
    // seconds and gives roughly 4 units. curdistStartDecelerate is then set and the climb ends.
    if (std::fabs(d.deceleration) > kMpTiny && d.curdistStartDecelerate < kMpTiny) {
        d.speedEnd += d.deceleration * dt;
        if (d.speedEnd > d.speedLimit) {
            // The overshoot past the limit is above 0 and serves later as the lowest braking
            // speed.
            d.threshold = d.speedEnd - d.speedLimit;
            d.speedEnd = d.speedLimit;
            d.curdistStartDecelerate = d.curdistBack;
        }
    }
    d.curdistBack += d.speedEnd * dt;
    if (d.curdistStartDecelerate > 0.0f && !d.startedDecelerate) {
        d.startedDecelerate = true;
        MpTell(d.owner, kEventOnStartDecelerate);
    }
    if (std::fabs(d.acceleration) > kMpTiny) {
        d.speedStart += d.acceleration * dt;
        if (d.speedStart > d.speedLimit) {
            d.speedStart = d.speedLimit;
            // Clearing the acceleration ends the ramp, so this branch and its event run once.
            d.acceleration = 0.0f;
            d.curdistStopAccelerate = d.curdist;
            MpTell(d.owner, kEventOnStopAccelerate);
        }
    }
    float v = d.speedStart;
    // Brakes once the way left is shorter than the braking distance, now stepping speedEnd down
    // again.
    if (d.curdistStartDecelerate > 0.0f && d.dist - d.curdist < d.curdistStartDecelerate) {
        d.speedEnd -= d.deceleration * dt;
        // The floor keeps the speed above 0, or rounding could bring the entity to rest just short
        // of the point and the leg would not end.
        if (d.speedEnd < 2.0f * d.threshold) d.speedEnd = 2.0f * d.threshold;
        v = d.speedEnd;
    }
    d.curdist += v * dt;
    // The end has to be passed, not just reached. The distance beyond it is dropped, as curdist
    // restarts at 0.
    if (!(d.curdist > d.dist)) return true;
    xMovePoint* oldSource = d.src;
    d.src = d.dest;
    if (!motion) {
        d.dest = d.src->numChildren > 0 ? d.src->children[0] : nullptr;
    } else {
        xEntMPGetNext(motion, oldSource, nullptr);
    }
    // Measured after the next leg is chosen, since xEntMPGetNext decides whether it runs along a
    // curve.
    d.dist = motion ? MotionLegLength(motion) : LegLength(d.src, d.dest);
    d.startedDecelerate = d.startedAccelerate = false;
    d.curdist = d.curdistBack = d.t = 0.0f;
    MpTell(d.owner, kEventOnArrive);
    return false;
}

void xEntMPGetNext(xEntMotion* motion, xMovePoint*, xScene*) {
    xEntMPData& mp = motion->mp;
    MovePointData& d = mp.speed_data;
    mp.spl = nullptr;
    d.curdist = 0.0f;
    xVec3 dir{0, 0, 0};
    d.dest = nullptr;
    d.dist = d.src ? d.src->GetRandomChildren(&d.dest, nullptr, &dir) : 0.0f;
    // A point without a way onward, or one leading back to itself, ends the motion through the
    // stopped flag.
    if (!d.dest || d.dest == d.src) {
        motion->ent_motion_flags |= kMotionStopped;
        return;
    }
    // Stores the present rotation and the one facing along the new leg; xEntMPMove blends between
    // them. The scale is removed first because the quaternion needs unit rows.
    if (motion->ent_motion_flags & kMotionOrient) {
        if (xMat4x3* model = motion->owner ? motion->owner->GetMat() : nullptr) {
            xMat3x3 unscaled;
            xMat3x3Normalize(&unscaled, model);
            xQuatFromMat(&mp.aquat, &unscaled);
        }
        xMat3x3 look;
        const xVec3 back{-dir.x, -dir.y, -dir.z};
        xMat3x3LookVec(&look, &back);
        xQuatFromMat(&mp.bquat, &look);
    }
    if (d.dest->spl) {
        mp.spl = d.dest->spl;
        // The leg ends where its control points do. A run of control points always ends, since a
        // loop made only of them loses its flags at set-up; the bound guards against bad networks.
        for (int i = 0; i < 4096 && d.dest->bezIndex != 0 && d.dest->numChildren > 0; ++i) d.dest = d.dest->children[0];
        // Replaces the distance that came with the chosen child, which does not follow the curve.
        d.dist = SplineLength(mp.spl);
    }
}

void xEntMPReset(xEntMotion* motion, xScene* scene) {
    xEntMPData& mp = motion->mp;
    MovePointData& d = mp.speed_data;
    const uint64_t start = motion->asset->MP()->StartingMovePoint.Get();
    xBase* found = start ? zSceneFindObject(start) : nullptr;
    // The type is checked before the cast. Without a valid starting point the motion stays as it
    // was.
    if (!found || !Util::RTTID_DerivesFrom(found->typeID, Util::RTTID_IndexOfName("MovePoint"))) return;
    d.src = static_cast<xMovePoint*>(found);
    d.curdist = d.acceleration = d.dest_speed = 0.0f;
    const float speed = std::fmax(0.0f, motion->asset->MP()->Speed.Get());
    d.speed = d.speedStart = speed;
    xEntMPGetNext(motion, nullptr, scene);
    if (xMat4x3* model = motion->owner ? motion->owner->GetMat() : nullptr) model->pos = d.src->pos;
    motion->tmr = 0.0f;
    d.owner = motion->owner;
    d.asset = motion->asset;
    // Setup reads the source point's speeds and clears the leg's distances, so it runs after the
    // source is set.
    d.Setup(speed);
    d.dist = MotionLegLength(motion);
    d.startedDecelerate = d.startedAccelerate = false;
}

void xEntMPAccelerate(xEntMotion* motion, float speed, float time, xEnt*) {
    MovePointData& d = motion->mp.speed_data;
    d.speedLimit = std::fmax(0.0f, speed);
    // Going from speed 2 to 6 in 2 seconds gives an acceleration of 2. A time of 0 changes only
    // the limit and leaves no acceleration.
    d.acceleration = time != 0.0f ? (speed - d.speed) / time : 0.0f;
}

bool xGetSplinePos(float dt, const xVec3* scale, xVec3* tgt, xMat4x3* mat, xEntMotion* motion, const xSpline3* spl, uint16_t motionFlags,
                   uint8_t use_banking) {
    const MovePointData& d = motion->mp.speed_data;
    float u = d.curdist;
    // With a length table the travelled distance is converted to the curve parameter; without one
    // it is used as the parameter directly.
    if (spl->arcLength) u = ArcEvalIterate(spl, d.curdist, 0, tgt, 0);
    else xSpline3_EvalSeg(spl, u, 0, tgt);
    if (!(motionFlags & kMotionOrient)) return false;
    const bool banking = use_banking == 2;
    xVec3 dv{0, 0, 0}, av{0, 0, 0};
    auto derivatives = [&](float at) {
        xSpline3_EvalSeg(spl, at, 1, &dv);
        if (banking) xSpline3_EvalSeg(spl, at, 2, &av);
    };
    derivatives(u);
    // The tangent vanishes where control points coincide, so it is taken 0.01 further on near the
    // start and 0.01 earlier elsewhere.
    if (dv.length2() < 0.000001f) derivatives(u < 0.1f ? u + 0.01f : u - 0.01f);
    xMat3x3 wanted;
    if (!banking) {
        const xVec3 back{-dv.x, -dv.y, -dv.z};
        xMat3x3LookVec(&wanted, &back);
    } else {
        const float g = globals.sceneCur ? globals.sceneCur->gravity : 0.0f;
        // For banking, the up direction is the curve's acceleration, scaled by speed, less
        // gravity. The part along the travel direction is then removed so that the three axes are
        // perpendicular.
        xVec3 n{av.x * 0.01f * d.speed, av.y * 0.01f * d.speed - g, av.z * 0.01f * d.speed};
        const float dl = dv.length();
        if (dl > 0.0f) dv *= 1.0f / dl;
        const float along = n.x * dv.x + n.y * dv.y + n.z * dv.z;
        n = {n.x - dv.x * along, n.y - dv.y * along, n.z - dv.z * along};
        const float nl = n.length();
        if (nl > 0.0f) n *= 1.0f / nl;
        xVec3 right;
        right.cross(n, dv);
        xMat3x3Init(&wanted, &right, &n, &dv);
    }
    xQuat qn, qo;
    xQuatFromMat(&qn, &wanted);
    xMat3x3 current;
    xMat3x3Normalize(&current, mat);
    xQuatFromMat(&qo, &current);
    float dot = xQuatDot(qn, qo);
    // A quaternion and its negative are the same rotation; flipping the sign makes the turn take
    // the short way.
    if (dot < 0.0f) {
        qn.v *= -1.0f;
        qn.s = -qn.s;
        dot = -dot;
    }
    // Rounding can push the dot product just above 1, where acos has no value.
    const float angle = 2.0f * std::acos(dot > 1.0f ? 1.0f : dot);
    // The turn is limited to half a revolution per second, which is 6 degrees in a step of 1/30
    // second. A smaller remaining angle is finished at once.
    if (angle <= kPi * dt) {
        SetRotation(mat, wanted, *scale);
        return true;
    }
    xQuat q;
    xQuatSlerp(&q, &qo, &qn, kPi * dt / angle);
    if (xQuatNormalize(&q, &q) == 0.0f) q = {{0, 0, 0}, 1};
    xMat3x3 turned;
    xQuatToMat(&q, &turned);
    SetRotation(mat, turned, *scale);
    return false;
}

void xEntMPMove(xEntMotion* motion, xScene*, float dt, xEntFrame* frame) {
    xEntMPData& mp = motion->mp;
    MovePointData& d = mp.speed_data;
    if (!d.dest || d.dest == d.src) return;
    // Waiting at a point uses up whole frames; travel resumes on the first call that finds the
    // timer at or below 0.
    if (motion->tmr > 0.0f) {
        motion->tmr -= dt;
        return;
    }
    frame->mode = kFrameDpos;
    if (!MovePointDataMove(&d, motion, dt)) {
        if (motion->asset->MP()->flags.Get() & Zozu::kMotionMPStopAtPoints) {
            motion->ent_motion_flags |= kMotionStopped;
            return;
        }
        // The source is by now the point just reached, so this is the delay of the arrival point.
        motion->tmr = d.src ? d.src->asset->delay.Get() : 0.0f;
    }
    // Choosing the next leg may have stopped the motion at a dead end.
    if (motion->ent_motion_flags & kMotionStopped) return;
    xVec3 scale;
    xMat3x3GetScale(&frame->mat, &scale);
    xVec3 target = frame->mat.pos;
    if (mp.spl) {
        if (xGetSplinePos(dt, &scale, &target, &frame->mat, motion, mp.spl, motion->ent_motion_flags, motion->asset->use_banking)) {
            frame->mode |= kFrameRotSet;
        }
    } else if (d.src && d.dest) {
        const float c = d.dist != 0.0f ? d.curdist / d.dist : 0.0f;
        target = {d.src->pos.x * (1 - c) + d.dest->pos.x * c, d.src->pos.y * (1 - c) + d.dest->pos.y * c, d.src->pos.z * (1 - c) + d.dest->pos.z * c};
        if ((motion->ent_motion_flags & kMotionOrient) &&
            !(mp.aquat.v.x == mp.bquat.v.x && mp.aquat.v.y == mp.bquat.v.y && mp.aquat.v.z == mp.bquat.v.z && mp.aquat.s == mp.bquat.s)) {
            xQuat q;
            // The turn is complete after the first sixth of the leg: at a tenth of the way the
            // blend is 0.6, and past a sixth it is held at 1.
            xQuatSlerp(&q, &mp.aquat, &mp.bquat, std::fmin(1.0f, 6.0f * c));
            xMat3x3 r;
            xQuatToMat(&q, &r);
            SetRotation(&frame->mat, r, scale);
            frame->mode |= kFrameRotSet;
        }
        if (motion->ent_motion_flags & kMotionFaceTarget) {
            xVec3 faced{0, 0, 0};
            xEnt* t = motion->target;
            if (t && t->frame && (xBaseIsA(t, kTypePlatform) || xBaseIsA(t, kTypeSimpleObject))) faced = t->frame->mat.pos;
            xVec3 v;
            v.Sub(faced, frame->mat.pos);
            xMat3x3 look;
            xMat3x3LookVec(&look, &v);
            SetRotation(&frame->mat, look, scale);
            frame->mode |= kFrameRotSet;
        }
        if (d.curdist < kMpTiny) {
            // At the start of a leg the speed reached on the last one becomes the base: the braked
            // speed if a braking distance was found, else the running speed. It applies when the
            // point has no speeds of its own.
            d.Setup(d.curdistStartDecelerate > kMpTiny ? d.speedEnd : d.speedStart);
            if (d.t < kMpTiny && !d.startedAccelerate) {
                d.startedAccelerate = true;
                MpTell(d.owner, kEventOnDepart);
            }
            d.t += dt;
        }
    }
    frame->dpos.Sub(target, frame->mat.pos);
}
