/*
 * Pushes particles about with random vectors read from one field shared by the users of this
 * class. The constructor and destructor count those users, and the field lives from the first to
 * the last. CreateImpl must set the lattice before UpdateParticle has any effect, since strength
 * starts at zero. Motion comes from two sources: the caller's drifting base offset, and the
 * renewal of one field vector per call.
 */
#include "Engine/Game/zFXParticleTurbulence.h"

#include "Engine/Core/x/xMath.h"
#include "Engine/Core/x/xrand.h"
#include "Source/Engine/Memory/NewArray.h"

#include <cmath>

namespace FX::Particles::MotionSystems {

xVec3* Turbulence::sTurbulenceField = nullptr;
int Turbulence::sNumTurbulence = 0;
int Turbulence::sNextAdd = 0;

namespace {

// Three draws in [-1, 1): z first, then y, then x.
xVec3 TurbulenceRandomVector() {
    xVec3 v;
    v.z = 2.0f * xrand_GenRandFloatLessThanOne() - 1.0f;
    v.y = 2.0f * xrand_GenRandFloatLessThanOne() - 1.0f;
    v.x = 2.0f * xrand_GenRandFloatLessThanOne() - 1.0f;
    return v;
}

// (bits & 0xFFFF) * n >> 16: a value in [0, n) from the low half of one draw.
uint32_t TurbulenceScaledDraw(uint32_t n) { return static_cast<uint32_t>((static_cast<uint64_t>(xrand_GenRandInt32() & 0xFFFFu) * n) >> 16); }

} // namespace

Turbulence::Turbulence() {
    // The count rises even if the allocation fails, so it stays paired with the destructor; a
    // later user then tries the allocation again.
    ++sNumTurbulence;
    if (sTurbulenceField) return;
    sTurbulenceField = NewArray<xVec3>(Memory::GlobalHeapMain, eMemMgrTag_Particle, kFieldSize);
    if (!sTurbulenceField) return;
    for (int i = 0; i < kFieldSize; ++i) sTurbulenceField[i] = TurbulenceRandomVector();
}

Turbulence::~Turbulence() {
    if (--sNumTurbulence > 0) return;
    sNumTurbulence = 0;
    if (sTurbulenceField) DeleteArray(Memory::GlobalHeapMain, sTurbulenceField, kFieldSize);
    sTurbulenceField = nullptr;
}

void Turbulence::CreateImpl(float strengthMax, unsigned int updateRate, float range, unsigned int numPoints) {
    mStrengthMax = strengthMax;
    mUpdateRate = updateRate;
    // A zero or negative period would divide by zero or fold space backwards: one cell instead.
    mInvRange = range > 0.0f ? 1.0f / range : 0.0f;
    // At 5 points per axis the largest lattice index is 4 + 20 + 100 = 124, well inside the field.
    mDim = numPoints < kMaxDim ? numPoints : kMaxDim;
}

void Turbulence::UpdateParticle(const xVec3& loc, xVec3& dir, float dt, int base) const {
    if (!sTurbulenceField) return;
    const int dim = static_cast<int>(mDim);
    const float coords[3] = {loc.x, loc.y, loc.z};
    int lo[3], hi[3];
    float t[3];
    for (int a = 0; a < 3; ++a) {
        const float scaled = coords[a] * mInvRange;
        // Taking the floor keeps negative positions tiling: with range 10, x = -3 gives f = 0.7,
        // and 5 points then give cell 3 with t = 0.5.
        float f = scaled - std::floor(scaled);
        if (!(f >= 0.0f && f < 1.0f)) f = 0.0f; // not a number, or rounded up to 1
        const float g = static_cast<float>(dim) * f;
        int i = static_cast<int>(g);
        if (dim > 0 && i >= dim) i = dim - 1;
        lo[a] = i;
        // The last cell's upper neighbour is point 0, which joins one tile to the next.
        hi[a] = i + 1 == dim ? 0 : i + 1;
        t[a] = g - static_cast<float>(i);
    }
    xVec3 sum = g_O3;
    for (int corner = 0; corner < 8; ++corner) {
        const int cx = corner & 1, cy = (corner >> 1) & 1, cz = (corner >> 2) & 1;
        int index = (cx ? hi[0] : lo[0]) + (cy ? hi[1] : lo[1]) * dim + (cz ? hi[2] : lo[2]) * dim * dim + base;
        // One subtraction is enough for a base of 0..249, as the sum is at most 373.
        if (index >= kFieldSize) index -= kFieldSize;
        const float dx = cx ? 1.0f - t[0] : t[0];
        const float dy = cy ? 1.0f - t[1] : t[1];
        const float dz = cz ? 1.0f - t[2] : t[2];
        // The weight falls with distance from the corner, in cells: 1 on it, about 0.13 from the
        // cell's centre, negative beyond one cell.
        const float weight = 1.0f - xsqrt(dx * dx + dy * dy + dz * dz);
        const xVec3& v = sTurbulenceField[index];
        sum.x += weight * v.x;
        sum.y += weight * v.y;
        sum.z += weight * v.z;
    }
    const float scale = mStrengthMax * dt;
    dir.x += sum.x * scale;
    dir.y += sum.y * scale;
    dir.z += sum.z * scale;
}

int Turbulence::NextFieldOffset(int current) const {
    // A step of 5 from 248 wraps to 3; an update rate of 0 leaves the offset where it is.
    return static_cast<int>((static_cast<uint32_t>(current) + TurbulenceScaledDraw(mUpdateRate)) % kFieldSize);
}

int Turbulence::RandomFieldOffset() { return static_cast<int>(TurbulenceScaledDraw(kFieldSize)); }

void Turbulence::RenewFieldVector() {
    if (!sTurbulenceField) return;
    // The index moves before the write, so 250 calls renew the whole field once.
    if (++sNextAdd >= kFieldSize) sNextAdd = 0;
    sTurbulenceField[sNextAdd] = TurbulenceRandomVector();
}

} // namespace FX::Particles::MotionSystems
