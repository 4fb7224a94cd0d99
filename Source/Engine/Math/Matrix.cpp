/*
 * Builds, inverts, multiplies and cleans up 3x4 transforms whose columns 0 to 2 are the axes and
 * whose column 3 is the position. The hint argument selects how much structure an inverse may
 * assume: unit perpendicular axes, perpendicular axes of any length, or just an invertible matrix.
 * Functions named Internal touch the 3x3 part alone, and their Matrix43 wrappers carry the
 * position across. Results are mostly gathered in locals before being stored, which lets output
 * and input be the same matrix.
 */
#include "Source/Engine/Math/Matrix.h"

#include "Source/Engine/Math/Scalar.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

namespace Math {

namespace {

constexpr float kThird = 1.0f / 3.0f;
constexpr float kHintTolerance = 0.001f;
constexpr float kHalfPi = 1.5707964f; // 0x3FC90FDB
// One unit in the last place below the float nearest 1e-8.
constexpr float kLookParallel = std::bit_cast<float>(uint32_t{0x322BCC76});

struct V3 {
    float x, y, z;
};

V3 Column(const Mtx& m, int c) { return {m[0][c], m[1][c], m[2][c]}; }
void SetColumn(Mtx& m, int c, const V3& v) {
    m[0][c] = v.x;
    m[1][c] = v.y;
    m[2][c] = v.z;
}
float Dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Cross(const V3& a, const V3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3 Scale(const V3& a, float f) { return {a.x * f, a.y * f, a.z * f}; }
V3 Normalized(const V3& a) { return Scale(a, rsqrt(Dot(a, a))); }
// The squared length times its reciprocal root is the length itself, which saves a separate square
// root.
float Length(const V3& a) {
    const float lenSqr = Dot(a, a);
    return lenSqr * rsqrt(lenSqr);
}
V3 Xyz(const Vector& v) { return {v.GetScalarX(), v.GetScalarY(), v.GetScalarZ()}; }

void CopyRotation(Mtx& o, const Mtx& a) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) o[r][c] = a[r][c];
}

// General inverse: adjugate times one reciprocal of the determinant, no determinant test.
void RefInvert(Matrix43& out, const Matrix43& in) {
    const Mtx& a = AsMtx(in);
    // These three cofactors serve twice: for the determinant and as the first column of the
    // inverse.
    const float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    const float c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    const float c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    const float det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    const float inv = 1.0f / det;
    Mtx n;
    n[0][0] = c00 * inv;
    n[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * inv;
    n[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * inv;
    n[1][0] = c01 * inv;
    n[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * inv;
    n[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * inv;
    n[2][0] = c02 * inv;
    n[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * inv;
    n[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * inv;
    const float tx = a[0][3], ty = a[1][3], tz = a[2][3];
    // The inverse position is the old one taken through the inverted 3x3 part and negated, so that
    // part has to be complete first.
    for (int r = 0; r < 3; ++r) n[r][3] = -(n[r][0] * tx + n[r][1] * ty + n[r][2] * tz);
    Mtx& o = AsMtx(out);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) o[r][c] = n[r][c];
}

} // namespace

// Lengths carry no sign, so a mirrored axis reports a positive scale.
Vector Matrix33::GetScale() const {
    const Mtx& m = AsMtx(*this);
    return Vector(Length(Column(m, 0)), Length(Column(m, 1)), Length(Column(m, 2)));
}

// An axis of length 2 gives 0.25, the factor the orthogonal Invert applies to each transposed row.
Vector Matrix33::GetRecipScaleSqr() const {
    const Mtx& m = AsMtx(*this);
    const V3 c0 = Column(m, 0), c1 = Column(m, 1), c2 = Column(m, 2);
    return Vector(1.0f / Dot(c0, c0), 1.0f / Dot(c1, c1), 1.0f / Dot(c2, c2));
}

bool Matrix33::CheckHint(HintOrthonormalEnum) const {
    const Mtx& m = AsMtx(*this);
    const V3 c[3] = {Column(m, 0), Column(m, 1), Column(m, 2)};
    float len[3], w[3];
    for (int i = 0; i < 3; ++i) {
        len[i] = Length(c[i]);
        w[i] = len[i] > 1.0f ? 1.0f / len[i] : 1.0f; // a short axis is not scaled up
    }
    // Averages how far the three axis pairs are from perpendicular. Axes longer than 1 are divided
    // by their length first, so a large scale does not inflate the result: two axes of length 2
    // have their dot product multiplied by 0.25.
    const float d = (std::fabs(w[0] * Dot(c[0], c[1]) * w[1]) + std::fabs(w[1] * Dot(c[1], c[2]) * w[2]) +
                     std::fabs(w[2] * Dot(c[2], c[0]) * w[0])) *
                    kThird;
    if (d > kHintTolerance) return false;
    // Signed deviations: shorter axes offset longer ones.
    const float n = ((len[0] - 1.0f) + (len[1] - 1.0f) + (len[2] - 1.0f)) * kThird;
    return n <= kHintTolerance;
}

// Undoes MakeEulerInternal: m[1][2] is minus the sine of pitch, and the cosine of pitch is a
// common factor in both atan2 pairs, so it drops out.
void Matrix33::GetEuler(float& yaw, float& pitch, float& roll) const {
    const Mtx& m = AsMtx(*this);
    // Rounding can push the element just past 1; asin would give NaN.
    pitch = -std::asin(std::clamp(m[1][2], -1.0f, 1.0f));
    if (pitch > -kHalfPi && pitch < kHalfPi) {
        yaw = std::atan2(m[0][2], m[2][2]);
        roll = std::atan2(m[1][0], m[1][1]);
        return;
    }
    // At pitch of plus or minus 90 degrees that common factor is 0, and yaw and roll turn about
    // the same axis. Roll is set to 0 and yaw takes the combined turn: yaw minus roll at +90, yaw
    // plus roll at -90.
    roll = 0.0f;
    const float turn = std::atan2(-m[0][1], m[0][0]);
    yaw = pitch <= -kHalfPi ? turn : -turn;
}

// The product of yaw about y, pitch about x and roll about z, in that order; a column vector is
// therefore rolled first and yawed last. GetEuler depends on this exact layout.
void Matrix33::MakeEulerInternal(float yaw, float pitch, float roll) {
    const float sy = std::sin(yaw), cy = std::cos(yaw);
    const float sp = std::sin(pitch), cp = std::cos(pitch);
    const float sr = std::sin(roll), cr = std::cos(roll);
    Mtx& m = AsMtx(*this);
    m[0][0] = cr * cy + sr * sp * sy;
    m[0][1] = cr * sp * sy - sr * cy;
    m[0][2] = cp * sy;
    m[1][0] = sr * cp;
    m[1][1] = cr * cp;
    m[1][2] = -sp;
    m[2][0] = sr * sp * cy - cr * sy;
    m[2][1] = cr * sp * cy + sr * sy;
    m[2][2] = cp * cy;
}

// Builds a right-handed frame with dir in column axis and the hint, made perpendicular to dir, in
// column hintAxis. The two indices must differ, and dir has to be of unit length already, since it
// is stored unscaled.
void Matrix33::MakeLookInternal(int axis, const Vector& dir, int hintAxis, const Vector& hint) {
    const V3 d = Xyz(dir);
    V3 c = Cross(d, Xyz(hint));
    float q = Dot(c, c);
    if (q < kLookParallel) {
        // dir and hint parallel, or one of them zero: cross dir with the axis it is least aligned to.
        const float ax = std::fabs(d.x);
        // The crosses with x and with y. The second is used when |d.x| exceeds another component,
        // so d.x is not 0 and the result cannot vanish.
        if (ax <= std::fabs(d.y) && ax <= std::fabs(d.z)) c = {0.0f, d.z, -d.y};
        else c = {-d.z, 0.0f, d.x};
        q = Dot(c, c);
    }
    // True when hintAxis follows axis in the cycle 0, 1, 2. For axis 2 and hintAxis 1 it is false,
    // so c is negated and the second cross is swapped, which keeps the frame right-handed.
    const bool cyclic = (hintAxis - axis + 3) % 3 == 1;
    float f = rsqrt(q);
    if (!cyclic) f = -f;
    c = Scale(c, f);
    const V3 b = cyclic ? Cross(c, d) : Cross(d, c);
    Mtx& m = AsMtx(*this);
    SetColumn(m, axis, d);
    SetColumn(m, hintAxis, b);
    // The exclusive-or yields the remaining column: 2 ^ 1 ^ 3 = 0, and 0 ^ 2 ^ 3 = 1.
    SetColumn(m, axis ^ hintAxis ^ 3, c);
}

// For perpendicular axes the inverse is the transpose with each row divided by that axis's squared
// length: an entry of 2 on an axis of length 2 becomes 2 * 0.25 = 0.5.
void Matrix43::Invert(HintOrthogonalEnum) {
    const Vector s = GetRecipScaleSqr();
    const float sr[3] = {s.GetScalarX(), s.GetScalarY(), s.GetScalarZ()};
    Mtx& m = AsMtx(*this);
    Mtx n;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) n[r][c] = sr[r] * m[c][r];
    const Vec t = {m[0][3], m[1][3], m[2][3]};
    Vec rt;
    // This call uses the 3x3 part alone, so column 3 of n may still be unset here.
    PSMTXMultVecSR(n, &t, &rt);
    n[0][3] = -rt.x;
    n[1][3] = -rt.y;
    n[2][3] = -rt.z;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) m[r][c] = n[r][c];
}

void Matrix43::Invert(HintOrthonormalEnum) {
    Mtx& m = AsMtx(*this);
    if (!CheckHint(HINT_ORTHONORMAL)) {
        // Not a rotation: only the translation is undone.
        SetPos(-m[0][3], -m[1][3], -m[2][3]);
        CopyRotation(m, AsMtx(_matIdentity));
        return;
    }
    const float tx = m[0][3], ty = m[1][3], tz = m[2][3];
    // Has to run before the swaps: column c of the old rotation is row c of the inverse. The
    // position was copied out because this loop overwrites it.
    for (int c = 0; c < 3; ++c) m[c][3] = -(m[0][c] * tx + m[1][c] * ty + m[2][c] * tz);
    std::swap(m[0][1], m[1][0]);
    std::swap(m[0][2], m[2][0]);
    std::swap(m[1][2], m[2][1]);
}

void Mul(Matrix43& o, const Matrix43& a, const Matrix43& b) { PSMTXConcat(AsMtx(a), AsMtx(b), AsMtx(o)); }

// Scales the columns, as if a scale were applied before a; the position stays as it was.
void Mul(Matrix43& o, MatrixOpScaleEnum, const Matrix43& a, const Vector& s) {
    const Mtx& in = AsMtx(a);
    Mtx& out = AsMtx(o);
    const float f[3] = {s.GetScalarX(), s.GetScalarY(), s.GetScalarZ()};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) out[r][c] = in[r][c] * f[c];
        out[r][3] = in[r][3];
    }
}

void MulStream(const Matrix43* a, Matrix43* o, int amount) {
    // Each a[i] goes on the right, so it acts before the transform already in o[i].
    for (int i = 0; i < amount; ++i) Mul(o[i], o[i], a[i]);
}

// Removes the position, then projects onto each axis, which equals the inverse transform without
// building it. Nothing is checked here: axes that are not of unit length scale the result.
void MulInvert(Vector& o, const Vector& v, const Matrix43& m, HintOrthonormalEnum) {
    const Mtx& a = AsMtx(m);
    const V3 d = {v.GetScalarX() - a[0][3], v.GetScalarY() - a[1][3], v.GetScalarZ() - a[2][3]};
    o.x() = Dot(Column(a, 0), d);
    o.y() = Dot(Column(a, 1), d);
    o.z() = Dot(Column(a, 2), d);
}

void Invert(Matrix43& o, const Matrix43& a, HintOrthogonalEnum) {
    // Copying first leaves a unchanged, as the member function inverts in place.
    o = a;
    o.Invert(HINT_ORTHOGONAL);
}

void Invert(Matrix43& o, const Matrix43& a, HintInvertibleEnum) { RefInvert(o, a); }

// Gives each axis unit length on its own; axes that are not perpendicular stay that way.
void Normalize(Matrix43& o, const Matrix43& a) {
    const Mtx& in = AsMtx(a);
    Mtx& out = AsMtx(o);
    for (int c = 0; c < 3; ++c) SetColumn(out, c, Normalized(Column(in, c)));
    for (int r = 0; r < 3; ++r) out[r][3] = in[r][3];
}

void OrthonormalizeInternal(Matrix33& o, const Matrix33& a) {
    const Mtx& in = AsMtx(a);
    const V3 r2 = Normalized(Column(in, 2));
    // Axis 2 keeps its direction, axis 0 becomes perpendicular to axes 1 and 2, and axis 1 is then
    // rebuilt from the two, so it is of unit length without another normalisation.
    V3 r0 = Normalized(Cross(Column(in, 1), r2));
    const V3 r1 = Cross(r2, r0);
    // Keep the side of the left axis; up is not rebuilt, so a mirrored frame stays mirrored.
    if (Dot(r0, Column(in, 0)) < 0.0f) r0 = Scale(r0, -1.0f);
    Mtx& out = AsMtx(o);
    SetColumn(out, 0, r0);
    SetColumn(out, 1, r1);
    SetColumn(out, 2, r2);
}

void Orthonormalize(Matrix43& o, const Matrix43& a) {
    // Read before anything is written, so the position survives when o and a are the same matrix.
    const Vector pos = a.GetPos();
    OrthonormalizeInternal(o, a);
    o.SetPos(pos);
}

void SafeNormalizeInternal(Matrix33& o, const Matrix33& a, const Matrix33& fallback, float eps) {
    const Mtx& in = AsMtx(a);
    const V3 c[3] = {Column(in, 0), Column(in, 1), Column(in, 2)};
    const float lenSqr[3] = {Dot(c[0], c[0]), Dot(c[1], c[1]), Dot(c[2], c[2])};
    Mtx& out = AsMtx(o);
    // One short axis replaces the whole rotation, not just that column. eps is compared with
    // squared lengths, so 0.0001 rejects axes up to 0.01 long.
    if (lenSqr[0] <= eps || lenSqr[1] <= eps || lenSqr[2] <= eps) {
        CopyRotation(out, AsMtx(fallback));
        return;
    }
    for (int i = 0; i < 3; ++i) SetColumn(out, i, Scale(c[i], rsqrt(lenSqr[i])));
}

// The position comes from a even when the rotation is taken from the fallback.
void SafeNormalize(Matrix43& o, const Matrix43& a, const Matrix33& fallback, float eps) {
    const Vector pos = a.GetPos();
    SafeNormalizeInternal(o, a, fallback, eps);
    o.SetPos(pos);
}

} // namespace Math
