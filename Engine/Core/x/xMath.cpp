/*
 * Wraps angles into one turn, steps a value towards a target under limited acceleration and fills
 * the binomial table. The fast wrap makes a single correction and suits angles at most one turn
 * out; the fmod versions take larger ones.
 */
#include "Engine/Core/x/xMath.h"

int binom_triangle[kBinomEntries];

float xAngleClampFast(float a) {
    if (a < 0.0f) return a + kTwoPi;
    if (a >= kTwoPi) return a - kTwoPi;
    return a;
}

float xClampAngle0_2PI(float a) { return xAngleClampFast(a); }

// fmod keeps the sign of a, hence the correction for negative remainders.
float xAngleWrap(float a) {
    a = std::fmod(a, kTwoPi);
    return a < 0.0f ? a + kTwoPi : a;
}

float xDangleClamp(float a) {
    // The float 2*pi widened to double, so angles already in range come back unchanged.
    constexpr double kTwoPiD = 6.2831854820251465;
    double b = std::fmod(static_cast<double>(a), kTwoPiD);
    // The upper bound is exclusive, so kPi itself becomes -kPi.
    if (b >= static_cast<double>(kPi)) b -= kTwoPiD;
    else if (b < -static_cast<double>(kPi)) b += kTwoPiD;
    return static_cast<float>(b);
}

float xatan2(float y, float x) { return xAngleClampFast(xTrig::Atan2(y, x)); }

float xrmod(float a) {
    const float turns = a / kTwoPi;
    // For -0.25 turns ceil gives 0, leaving 0.75 of a turn.
    if (turns < 0.0f) return kTwoPi * (1.0f + turns - std::ceil(turns));
    if (turns >= 1.0f) return kTwoPi * (turns - std::floor(turns));
    return a;
}

namespace {
bool SameSign(float a, float b) { return (a < 0.0f) == (b < 0.0f); }
} // namespace

void xAccelMove(float& x, float& v, float a, float dt, float endx, float maxv) {
    const float offset = endx - x;
    const float oldv = v;
    // Compares the time to the target at the present speed with the time needed to stop; braking
    // starts when the first is shorter. A value at rest or moving away gets a huge time and so
    // accelerates. The caller passes a as a positive magnitude.
    const float t1 = (std::fabs(oldv) < 0.001f || !SameSign(oldv, offset)) ? 1e38f : offset / oldv;
    const float t2 = std::fabs(oldv / a);
    if (t1 < t2) a = -a;
    if (offset < 0.0f) a = -a;

    const float dv = a * dt;
    const float newv = oldv + dv;
    float e;
    if (std::fabs(newv) <= maxv) {
        v = newv;
        e = 0.5f * dv * dt;
    } else if (std::fabs(oldv) <= maxv) {
        const float clamped = newv > maxv ? maxv : (newv < -maxv ? -maxv : newv);
        v = clamped;
        const float change = clamped - oldv;
        e = clamped == oldv ? 0.0f : 0.5f * change * change / a;
    } else if (SameSign(dv, newv)) {
        e = 0.0f;
    } else {
        v = newv;
        e = 0.5f * dv * dt;
    }

    const float dx = oldv * dt + e;
    // When speeding up, overshooting ends the move on endx; when braking, a step that turns back
    // does.
    if (t1 > t2) {
        if (SameSign(dx, offset) && std::fabs(dx) > std::fabs(offset)) {
            x = endx;
            v = 0.0f;
            return;
        }
    } else if (!SameSign(dx, offset)) {
        x = endx;
        v = 0.0f;
        return;
    }
    x += dx;
}

void xBinomInit() {
    binom_triangle[0] = 1;
    for (int r = 1; r < 32; ++r) {
        int* row = binom_triangle + r * (r + 1) / 2;
        // Row r - 1 holds r entries. Row 4 starts at 10, its predecessor at 6, and row[2] = 3 + 3
        // = 6.
        const int* above = row - r;
        row[0] = 1;
        for (int k = 1; k < r; ++k) row[k] = above[k - 1] + above[k];
        row[r] = 1;
    }
}
