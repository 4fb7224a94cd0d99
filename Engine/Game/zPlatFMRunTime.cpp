/*
 * Runs the timed channels of a free-motion platform. An event fills a channel's times, speed and
 * remaining change and sets its flag bit; the update then integrates the speed over the frame. The
 * model's matrix and the frame's accumulated matrix are split into scale, rotation and position,
 * take the same channel changes in channel order, and are put together again. Timers run down in a
 * second pass, after the matrices are stored, and a finished channel is cleared before its event
 * goes out.
 */
#include "Engine/Game/zPlatFMRunTime.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Game/zPlatform.h"
#include "Platform/Host/Harness.h"

#include <cmath>

namespace {

constexpr float kFMNeverEndsWithin = 0.00001f;
constexpr float kFMNeverEnds = 1e38f;
constexpr float kFMUnitTolerance = 0.00001f;

// Indexed by channel, so the order has to follow the channel numbers.
constexpr uint32_t kFMFinishedEvents[kPlatFMChannels] = {
    0x87618597, 0x98EF3BE8, 0xAA7CF239, 0x881B0C38, 0x99A8C289, 0xAB3678DA, 0xF08D55C6, 0x021B0C17, 0x13A8C268,
    0xF146DC67, 0x02D492B8, 0x14624909, 0x9D1A2E28, 0xB13E6748, 0x10880A6C, 0x2215C0BD, 0x33A3770E,
};

/// A matrix as row lengths, unit rows and position.
struct FMSplit {
    float s[3];
    xMat3x3 r;
    xVec3 p;
};

xVec3* FMRow(xMat3x3& m, int i) { return i == 0 ? &m.right : i == 1 ? &m.up : &m.at; }

FMSplit FMSplitOf(const xMat4x3& m) {
    FMSplit out{};
    out.r = m;
    out.p = m.pos;
    for (int i = 0; i < 3; ++i) {
        xVec3* row = FMRow(out.r, i);
        const float l2 = xVec3Dot(*row, *row);
        // The length is kept even for a vanishing row, which gets g_Y3 as its direction, so the
        // rebuilt row stays as short as it was. Row (2, 0, 0) splits into length 2 and (1, 0, 0).
        out.s[i] = std::sqrt(l2);
        if (l2 <= kFMUnitTolerance) *row = g_Y3;
        else if (std::fabs(l2 - 1.0f) > kFMUnitTolerance) *row = xVec3Scaled(*row, 1.0f / out.s[i]);
    }
    return out;
}

void FMRebuild(xMat4x3* m, const FMSplit& sp) {
    m->right = xVec3Scaled(sp.r.right, sp.s[0]);
    m->up = xVec3Scaled(sp.r.up, sp.s[1]);
    m->at = xVec3Scaled(sp.r.at, sp.s[2]);
    m->pos = sp.p;
}

// The integral of the profile (0 at t = T rising to 1 at A, 1 down to Dd, falling to 0 at t = 0) over [lo, hi].
float FMProfileIntegral(float lo, float hi, float T, float A, float Dd) {
    // Times are remaining times, so a frame longer than what is left is cut at 0 and the channel
    // cannot run past its change.
    if (lo < 0.0f) lo = 0.0f;
    if (hi <= lo) return 0.0f;
    float sum = 0.0f;
    // Each ramp is skipped when it has no length, which also avoids dividing by 0. With T 4, A 3
    // and Dd 1 the full integral is 0.5 + 2 + 0.5 = 3.
    if (Dd > 0.0f) {
        const float a = lo, b = std::fmin(hi, Dd);
        if (b > a) sum += (b * b - a * a) / (2.0f * Dd);
    }
    {
        const float a = std::fmax(lo, Dd), b = std::fmin(hi, A);
        if (b > a) sum += b - a;
    }
    if (T > A) {
        const float a = std::fmax(lo, A), b = std::fmin(hi, T);
        if (b > a) sum += ((T - a) * (T - a) - (T - b) * (T - b)) / (2.0f * (T - A));
    }
    return sum;
}

void FMRotate(xMat3x3* r, int axis, float angle, bool own) {
    xMat3x3 rot{};
    if (axis == 0) xMat3x3RotX(&rot, angle);
    else if (axis == 1) xMat3x3RotY(&rot, angle);
    else xMat3x3RotZ(&rot, angle);
    // Vectors are rows, so multiplying the turn in on the left rotates about the platform's own
    // axes, and on the right about the world's.
    if (own) xMat3x3Mul(r, &rot, r);
    else xMat3x3Mul(r, r, &rot);
}

// Multiplies the scale by new / old; a scale that has reached 0 has no ratio to take and stays.
void FMScale(float* s, float* s2, int axis, float now, float before) {
    if (before == 0.0f) return;
    const float k = now / before;
    for (int i = 0; i < 3; ++i) {
        if (axis >= 0 && i != axis) continue;
        s[i] *= k;
        s2[i] *= k;
    }
}

void FMApplyTimed(zPlatFMRunTime* rt, int ch, float c, FMSplit& m, FMSplit& acc) {
    // Channels 0 to 2 move along the unit rows, so the model's scale does not change the distance.
    if (ch <= 2) {
        m.p = xVec3Sum(m.p, xVec3Scaled(*FMRow(m.r, ch), c));
        acc.p = xVec3Sum(acc.p, xVec3Scaled(*FMRow(acc.r, ch), c));
    } else if (ch <= 5) {
        (&m.p.x)[ch - 3] += c;
        (&acc.p.x)[ch - 3] += c;
    } else if (ch <= 11) {
        // 6 to 8 turn about own axes, 9 to 11 about world axes; channel 10 gives axis 1, the
        // world's Y.
        const bool own = ch <= 8;
        FMRotate(&m.r, (ch - 6) % 3, c, own);
        FMRotate(&acc.r, (ch - 6) % 3, c, own);
    } else if (ch == kPlatFMOrientChannel) {
        xQuat q{};
        // The remaining change runs from 1 to 0, so blending from target to start begins at the
        // start and ends at the target. The result replaces the rotation, including turns that
        // lower channels made this frame.
        xQuatSlerp(&q, &rt->destQuat, &rt->startQuat, rt->dss[ch]);
        xQuatNormalize(&q, &q);
        xQuatToMat(&q, &m.r);
        acc.r = m.r;
    } else {
        // The caller has already taken c off the remaining change, so this is the scale reached
        // now and now - c the one before. With a total of 1, 0.5 left and c 0.1, the scale grows
        // by 1.5 / 1.4. Channel 13 scales all three rows, 14 to 16 one each.
        const float now = 1.0f + rt->total_change[ch] - rt->dss[ch];
        FMScale(m.s, acc.s, ch == 13 ? -1 : ch - 14, now, now - c);
    }
}

void FMApplyInstant(zPlatFMRunTime* rt, int ch, float k, FMSplit& m, FMSplit& acc) {
    if (ch <= 2) {
        m.p = xVec3Sum(m.p, xVec3Scaled(*FMRow(m.r, ch), k * m.s[ch]));
        acc.p = xVec3Sum(acc.p, xVec3Scaled(*FMRow(acc.r, ch), k * acc.s[ch]));
    } else if (ch <= 11) {
        FMApplyTimed(rt, ch, k, m, acc);
    } else if (ch == kPlatFMOrientChannel) {
        xQuat q = rt->destQuat;
        xQuatNormalize(&q, &q);
        xQuatToMat(&q, &m.r);
        acc.r = m.r;
    } else {
        FMScale(m.s, acc.s, ch == 13 ? -1 : ch - 14, 1.0f + k, 1.0f);
    }
}

// Nearest multiple of 0.01, halves away from zero.
float FMSnap(float x) {
    // The cast cuts towards zero, so the half is added away from it: 1.236 becomes 124.1, then
    // 124, then 1.24.
    const float scaled = x >= 0.0f ? 100.0f * x + 0.5f : 100.0f * x - 0.5f;
    return static_cast<float>(static_cast<long long>(scaled)) * 0.01f;
}

xVec3 FMSnapped(const xVec3& v) { return {FMSnap(v.x), FMSnap(v.y), FMSnap(v.z)}; }

// Zero-length rows have no direction to keep and stay as they are.
xVec3 FMUnit(const xVec3& v) {
    const float l = std::sqrt(xVec3Dot(v, v));
    return l > 0.0f ? xVec3Scaled(v, 1.0f / l) : v;
}

void FMSnapMatrix(xMat4x3* m) {
    // Lengths are taken before snapping, so the grid affects directions and position but not
    // scale.
    const float lens[] = {std::sqrt(xVec3Dot(m->right, m->right)), std::sqrt(xVec3Dot(m->up, m->up)), std::sqrt(xVec3Dot(m->at, m->at))};
    m->pos = FMSnapped(m->pos);
    const xVec3 right = FMUnit(FMSnapped(m->right));
    xVec3 up = FMSnapped(m->up);
    // Snapping bends the right angles. The right row is kept, up loses its part along right, and
    // at is rebuilt from both.
    up = FMUnit(xVec3Difference(up, xVec3Scaled(right, xVec3Dot(up, right))));
    xVec3 at{};
    at.cross(right, up);
    m->right = xVec3Scaled(right, lens[0]);
    m->up = xVec3Scaled(up, lens[1]);
    m->at = xVec3Scaled(at, lens[2]);
}

void FMTracePosition(const zPlatform* plat, const xMat4x3& m) {
    if (!Host::TraceOn(Host::Trace::Motion)) return;
    Host::TracePrint(Host::Trace::Motion, "motion 0x%016llX pos %.9g %.9g %.9g", static_cast<unsigned long long>(plat->id), m.pos.x, m.pos.y, m.pos.z);
}

} // namespace

uint32_t zPlatFM_FinishedEvent(int channel) { return channel >= 0 && channel < kPlatFMChannels ? kFMFinishedEvents[channel] : 0; }

xQuat zPlatFM_OrientationOf(const xMat3x3& m) {
    xMat4x3 full{};
    static_cast<xMat3x3&>(full) = m;
    const FMSplit sp = FMSplitOf(full);
    xQuat q{};
    xQuatFromMat(&q, &sp.r);
    xQuatNormalize(&q, &q);
    return q;
}

void zPlatFM_EventSetup(zPlatform* plat, const float* params, int ch, unsigned int flag) {
    zPlatFMRunTime* rt = plat->fmrt;
    if (!rt || ch < 0 || ch >= kPlatFMChannels) return;
    const bool orient = ch == kPlatFMOrientChannel;
    // The orientation channel's change is the fraction of the turn, so it is 1 and its parameters
    // start directly with the time.
    const float D = orient ? 1.0f : params[0];
    const float* p = orient ? params : params + 1;
    float T = p[0], a = p[1], d = p[2];
    // A time of about 0 means the channel runs on without end. A negative time stays negative, and
    // the next update applies the whole change at once.
    if (std::fabs(T) <= kFMNeverEndsWithin) T = kFMNeverEnds;
    a = a < 0.0f ? 0.0f : a;
    // Acceleration is served first and deceleration gets what is left: a time of 4 with 3 and 2
    // asked for runs with 3 and 1.
    a = a > T ? T : a;
    d = d < 0.0f ? 0.0f : d;
    d = d > T - a ? T - a : d;
    rt->tmrs[ch] = rt->ttms[ch] = T;
    rt->atms[ch] = T - a;
    rt->dtms[ch] = d;
    // Twice the area under the profile. A change of 6 over 4 seconds with ramps of 1 and 1 gives a
    // span of 6 and a cruise speed of 2; the profile's area of 3 times 2 is the 6 asked for.
    const float span = (T - a) + (T - d);
    rt->vms[ch] = span != 0.0f ? 2.0f * D / span : 0.0f;
    rt->dss[ch] = rt->total_change[ch] = D;
    rt->flags |= flag;
    // The turn starts from the pose at this moment; destQuat is not written here and has to be set
    // by whoever starts the turn.
    if (orient && plat->ogModel) rt->startQuat = zPlatFM_OrientationOf(*xModelMat(plat->ogModel));
}

void zPlatFM_Update(zPlatform* plat, xScene*, float dt) {
    zPlatFMRunTime* rt = plat->fmrt;
    if (!rt || !rt->flags || !plat->ogModel) return;
    xMat4x3* model = xModelMat(plat->ogModel);
    xMat4x3 accumStore = plat->frame ? plat->frame->accumRelMat : g_I3;
    FMSplit m = FMSplitOf(*model);
    FMSplit acc = FMSplitOf(accumStore);
    for (int ch = 0; ch < kPlatFMChannels; ++ch) {
        if (!(rt->flags & (1u << ch))) continue;
        if (plat->isDriving) plat->DriveMoved();
        const float r = rt->tmrs[ch];
        if (r > 0.0f) {
            const float c = rt->vms[ch] * FMProfileIntegral(r - dt, r, rt->ttms[ch], rt->atms[ch], rt->dtms[ch]);
            // Must come before the change is applied: scaling and orientation read the remaining
            // change.
            rt->dss[ch] -= c;
            FMApplyTimed(rt, ch, c, m, acc);
        } else {
            FMApplyInstant(rt, ch, rt->total_change[ch], m, acc);
        }
    }
    FMRebuild(model, m);
    FMRebuild(&accumStore, acc);
    if (plat->frame) plat->frame->accumRelMat = accumStore;
    bool finished = false;
    for (int ch = 0; ch < kPlatFMChannels; ++ch) {
        const uint32_t bit = 1u << ch;
        if (!(rt->flags & bit)) continue;
        if (rt->tmrs[ch] > 0.0f) rt->tmrs[ch] -= dt;
        if (rt->tmrs[ch] > 0.0f) continue;
        rt->tmrs[ch] = 0.0f;
        // The channel is cleared before its event is sent, so a handler that starts the same
        // channel again does not have its new values wiped.
        rt->flags &= ~bit;
        rt->ttms[ch] = rt->atms[ch] = rt->dtms[ch] = rt->vms[ch] = rt->dss[ch] = 0.0f;
        finished = true;
        zPlatform_SendSelf(plat, kFMFinishedEvents[ch]);
    }
    // Snapping waits for a finish, so the grid does not disturb a move frame by frame.
    if (finished) FMSnapMatrix(model);
    FMTracePosition(plat, *model);
}
