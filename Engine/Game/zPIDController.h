#pragma once
// Proportional-integral-derivative controllers over a ring of the last 16 errors and their time steps,
// with a feed-forward term added to every output: `zPIDController` for one float, `zPIDController3`
// (zPIDController3.h) for a vector, both through the one step below.

#include <cstdint>

/// Entries of a controller's error and time-step rings.
constexpr int kPIDHistory = 16;

/// The arithmetic the controller step asks of its value type; zPIDController3.h adds the vector's.
inline float zPIDSum(float a, float b) { return a + b; }
inline float zPIDDifference(float a, float b) { return a - b; }
inline float zPIDScaled(float v, float s) { return v * s; }

/// One controller step for a value type V (float, or a vector with the three operations above):
/// the correction for `current` chasing `target` over dt; records the error. The integral term is the
/// time-weighted mean error over the step and the 16 stored ones; the derivative needs a stored error.
template <typename V>
struct zPIDControllerState {
    V errorsArray[kPIDHistory]{};
    float dtArray[kPIDHistory]{};
    int32_t lastPos = -1; ///< the newest entry, -1 when empty
    float kP = 0.0f;
    float kI = 0.0f;
    float kD = 0.0f;
    V estimatedDestSpeed{}; ///< added to every output

    /// Stores the gains; clears both rings, the newest entry and the feed-forward term.
    void ResetState(float p, float i, float d) {
        *this = zPIDControllerState{};
        kP = p;
        kI = i;
        kD = d;
    }

    V Step(const V& target, const V& current, float dt) {
        const V e = zPIDDifference(current, target);
        V out = zPIDScaled(e, -kP);
        if (kI > 0.0f) {
            float weight = dt;
            V weighted = zPIDScaled(e, dt);
            for (int k = 0; k < kPIDHistory; ++k) {
                weight += dtArray[k];
                weighted = zPIDSum(weighted, zPIDScaled(errorsArray[k], dtArray[k]));
            }
            if (weight > 0.00001f) out = zPIDDifference(out, zPIDScaled(weighted, kI / weight));
        }
        if (kD > 0.0f && lastPos >= 0 && dt > 0.00001f) out = zPIDDifference(out, zPIDScaled(zPIDDifference(e, errorsArray[lastPos]), kD / dt));
        out = zPIDSum(out, estimatedDestSpeed);
        lastPos = lastPos + 1 == kPIDHistory ? 0 : lastPos + 1;
        errorsArray[lastPos] = e;
        dtArray[lastPos] = dt;
        return out;
    }
};

/// The scalar controller: the cinematic keeps its picture and the game's time in step with its sound.
class zPIDController : public zPIDControllerState<float> {
public:
    void Reset(float p, float i, float d) { ResetState(p, i, d); }
    void SetEstimatedDestSpeed(float speed) { estimatedDestSpeed = speed; }
    void Update(float& out, float target, float current, float dt) { out = Step(target, current, dt); }
};
