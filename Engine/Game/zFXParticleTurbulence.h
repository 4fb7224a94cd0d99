#pragma once
// A particle system's turbulence: particles are pushed through a small tiled lattice of random
// vectors taken from one field of 250 vectors that every system shares, each instance at its own
// drifting offset into the field.

#include "Engine/Core/x/xVec3.h"

#include <cstdint>

namespace FX::Particles::MotionSystems {

class Turbulence {
public:
    /// Vectors of the shared field.
    static constexpr int kFieldSize = 250;
    /// Largest lattice cells per axis.
    static constexpr uint32_t kMaxDim = 5;

    /// Joins the shared field's users; the first user makes the field.
    Turbulence();
    /// Leaves the users; the last one frees the field.
    ~Turbulence();
    Turbulence(const Turbulence&) = delete;
    Turbulence& operator=(const Turbulence&) = delete;

    /// Strength, largest field-offset step per frame, the tiling period in world units and the
    /// lattice points per axis (capped at kMaxDim). A range of 0 or less tiles nothing: every
    /// particle sits in the first cell.
    void CreateImpl(float strengthMax, unsigned int updateRate, float range, unsigned int numPoints);
    /// Adds the field's push at the particle's position over dt, the field read from offset `base`.
    void UpdateParticle(const xVec3& loc, xVec3& dir, float dt, int base) const;
    /// An instance's next field offset: `current` advanced by a random step below mUpdateRate.
    int NextFieldOffset(int current) const;

    /// A random field offset for a newly registered instance.
    static int RandomFieldOffset();
    /// The per-frame renewal: advances sNextAdd and replaces that vector; nothing without a field.
    static void RenewFieldVector();

    float mStrengthMax = 0.0f;
    uint32_t mUpdateRate = 0;
    uint32_t mDim = 0;
    float mInvRange = 0.0f;

    static xVec3* sTurbulenceField;
    static int sNumTurbulence;
    static int sNextAdd;
};

} // namespace FX::Particles::MotionSystems
