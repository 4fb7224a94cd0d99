#pragma once
// A gradient curve as the game's code reads it: its value over [0, 1].

namespace GradientCurve {

class zGradientCurve {
public:
    virtual ~zGradientCurve() = default;
    /// The curve's value at t in [0, 1].
    virtual float Evaluate(float t) const = 0;
};

} // namespace GradientCurve
